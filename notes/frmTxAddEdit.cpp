/*
 * Builds the edit dialog for one reminder note and moves its values between the caller's record
 * and the widgets. The constructor lays out the controls, then fills them from the record; click
 * handlers keep the solar and lunar dates, the end date, the repeat settings and the SMS fields
 * consistent while the user works. Date texts are the shared format: the first 14 characters are
 * the date and a weekday follows, so the handlers cut at 14 before they compare or parse. OK
 * gathers the widgets into a check structure and writes the record only once the check and the
 * duplicate test pass.
 */
#include "frmTxAddEdit.h"

#include "frmCodeSelect.h"
#include "frm_js_common.h"
#include "js_date_texts.h"
#include "js_edit_check.h"
#include "js_store.h"
#include "pic_pane.h"

#include "core/date_text.h"
#include "core/helpers.h"
#include "core/lunar.h"
#include "core/station.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>

namespace {

constexpr int kTxAddEditWidth = 9000, kTxAddEditHeight = 8100;
constexpr int kBoxW = 4000, kBoxH = 1500;  // the picture box, twips

// The box is read only, so its text comes from setText alone and the fixed-column cuts made
// elsewhere, such as left(14), can rely on its layout. A click is caught by the event filter,
// which opens a picker.
QLineEdit* dateBox(QWidget* parent, const char* name, int x, int y)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setReadOnly(true);
    b->setGeometry(tw(x), tw(y), tw(2700), tw(315));
    return b;
}

// With editable false the user can only pick a listed entry, so code may turn the current index
// straight into a number. The two editable lists, time and category, take free text and are
// checked or stripped on OK.
QComboBox* combo(QWidget* parent, const char* name, int x, int y, int w, bool editable)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    c->setGeometry(tw(x), tw(y), tw(w), tw(315));
    return c;
}

// A label that works as a button: it has no click signal, so the mark acts only after build()
// installs the event filter on it.
QLabel* clearMark(QWidget* parent, const char* name, int x, int y)
{
    auto* l = JsLabel(parent, QStringLiteral("x"), x, y, 200);
    l->setObjectName(QString::fromLatin1(name));
    // Purple, black while the mouse is over it.
    l->setStyleSheet(QStringLiteral("QLabel { color: purple; } QLabel:hover { color: black; }"));
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// A date text with the weekday of its solar day after one blank.
QString withWeek(const QString& text14, const QDate& solarDay)
{
    // The weekday is always taken from the solar day, for the lunar text too, because both texts
    // name the same day. Callers pass the bare 14 characters; a text that already has its weekday
    // would get a second one.
    return text14 + QStringLiteral(" (") + WeekdayName(solarDay) + QLatin1Char(')');
}

}  // namespace

// The dialog keeps a reference to the caller's record, which must outlive it. build() has to run
// before Form_Load(), which writes to the widgets and may report a failure through the status
// panel.
FrmTxAddEdit::FrmTxAddEdit(JsTxEditRec& edit, QWidget* parent) : QDialog(parent), e_(edit)
{
    setObjectName(QStringLiteral("frmTxAddEdit"));
    setFixedSize(tw(kTxAddEditWidth), tw(kTxAddEditHeight));
    build();
    Form_Load();
}

QString FrmTxAddEdit::status() const { return panel_->text(); }
void FrmTxAddEdit::setStatus(const QString& text) { panel_->setText(text); }
bool FrmTxAddEdit::solar() const { return optIsGl_[0]->isChecked(); }
// left(14) drops the weekday and mid(2) the two leading characters before the date is parsed. The
// solar box is read even when the note runs by the lunar calendar, since both boxes are kept on
// the same day.
QDate FrmTxAddEdit::startDay() const { return GlTextToDate(txtStartGl_->text().left(14).mid(2)); }

// Handlers are tied to clicked and activated, which Qt sends for user actions only. Code can
// therefore call setChecked or setCurrentIndex while loading without starting them, and must call
// the handler itself where its effect is wanted.
void FrmTxAddEdit::build()
{
    JsLabel(this, QStringLiteral("提醒标题:"), 120, 150, 900);
    txtTitle_ = new QLineEdit(this);
    txtTitle_->setObjectName(QStringLiteral("txtTitle"));
    txtTitle_->setGeometry(tw(1020), tw(120), tw(3600), tw(315));
    txtTitle_->setMaxLength(50);
    txtTitle_->setToolTip(QStringLiteral("提醒标题不能超过50字符!"));
    JsLabel(this, QStringLiteral("类别:"), 4800, 150, 600);
    cboLeiBie_ = combo(this, "cboLeiBie", 5400, 120, 1800, true);
    cboLeiBie_->lineEdit()->setMaxLength(10);
    cboLeiBie_->setToolTip(QStringLiteral("记事类别最多10个字符"));

    const char16_t* opts[2] = {u"按公历提醒", u"按农历提醒"};
    // Index 0 is the solar choice and index 1 the lunar one; solar() looks at index 0 alone. Both
    // buttons share the dialog as parent, so checking one clears the other.
    for (int i = 0; i < 2; ++i) {
        optIsGl_[size_t(i)] = new QRadioButton(QString::fromUtf16(opts[i]), this);
        optIsGl_[size_t(i)]->setObjectName(QStringLiteral("optIsGl_%1").arg(i));
        optIsGl_[size_t(i)]->setGeometry(tw(120 + i * 1700), tw(520), tw(1600), tw(315));
        connect(optIsGl_[size_t(i)], &QRadioButton::clicked, this, [this] { optIsGl_Click(); });
    }

    JsLabel(this, QStringLiteral("起始日期:"), 120, 930, 900);
    txtStartGl_ = dateBox(this, "txtStartGl", 1230, 900);
    JsLabel(this, QStringLiteral("(公历)"), 3970, 930, 620);
    txtStartNl_ = dateBox(this, "txtStartNl", 4610, 900);
    JsLabel(this, QStringLiteral("(农历)"), 7350, 930, 620);

    chkIsEnd_ = new QCheckBox(QStringLiteral("截止日期:"), this);
    chkIsEnd_->setObjectName(QStringLiteral("chkIsEnd"));
    chkIsEnd_->setGeometry(tw(120), tw(1300), tw(1100), tw(315));
    txtEndGl_ = dateBox(this, "txtEndGl", 1230, 1300);
    lblEndGl_ = JsLabel(this, QStringLiteral("(公历)"), 3970, 1330, 620);
    txtEndNl_ = dateBox(this, "txtEndNl", 4610, 1300);
    lblEndNl_ = JsLabel(this, QStringLiteral("(农历)"), 7350, 1330, 620);
    connect(chkIsEnd_, &QCheckBox::clicked, this, [this] { chkIsEnd_Click(); });

    JsLabel(this, QStringLiteral("提醒时间:"), 120, 1730, 900);
    cboTime_ = combo(this, "cboTime", 1020, 1700, 1100, true);
    cboTime_->setToolTip(QStringLiteral("注意格式,比如10:30"));
    JsLabel(this, QStringLiteral("处理日期:"), 2400, 1730, 900);
    txtProcDate_ = dateBox(this, "txtProcDate", 3300, 1700);
    lblProcDateDel_ = clearMark(this, "lblProcDateDel", 6050, 1730);

    JsLabel(this, QStringLiteral("循环方式:"), 120, 2130, 900);
    cboStyle_ = combo(this, "cboStyle", 1020, 2100, 1100, false);
    cboStyle_->addItems({QStringLiteral("单次"), QStringLiteral("按天"), QStringLiteral("按周"), QStringLiteral("按月")});
    connect(cboStyle_, &QComboBox::activated, this, [this] { cboStyle_Click(); });
    buildRepeat();
    buildSms();
    buildPages();

    auto* ok = JsButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 6300, 7320);
    auto* no = JsButton(this, "cmdNo", QStringLiteral("取消(&N)"), 7560, 7320);
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(no, &QPushButton::clicked, this, [this] {
        e_.OK = false;
        reject();
    });
    panel_ = JsStatusBar(this, kTxAddEditWidth, kTxAddEditHeight);

    // These widgets have no click signal that fits, so eventFilter() watches them for mouse
    // presses. A new clickable label or date box must be added here as well as in the filter.
    for (QWidget* w : {static_cast<QWidget*>(txtStartGl_), static_cast<QWidget*>(txtStartNl_),
                       static_cast<QWidget*>(txtEndGl_), static_cast<QWidget*>(txtEndNl_),
                       static_cast<QWidget*>(txtProcDate_), static_cast<QWidget*>(lblProcDateDel_),
                       static_cast<QWidget*>(lblZpDel_), static_cast<QWidget*>(imgZhaopian_)})
        w->installEventFilter(this);
    for (QLabel* l : lblNameCz_)
        l->installEventFilter(this);
}

void FrmTxAddEdit::buildRepeat()
{
    for (int i = 0; i < 3; ++i) {
        frmXhfs_[size_t(i)] = new QFrame(this);
        frmXhfs_[size_t(i)]->setObjectName(QStringLiteral("frmXhfs_%1").arg(i));
        frmXhfs_[size_t(i)]->setFrameShape(QFrame::StyledPanel);
        frmXhfs_[size_t(i)]->setGeometry(tw(120), tw(2480), tw(8760), tw(660));
    }
    QFrame* f = frmXhfs_[0];
    // The button's parent is the frame, not the dialog. Qt groups radio buttons by parent, so
    // choosing between a day count and workdays leaves the solar or lunar choice alone.
    optDay_ = new QRadioButton(QStringLiteral("每"), f);
    optDay_->setObjectName(QStringLiteral("optDay"));
    optDay_->setGeometry(tw(60), tw(160), tw(500), tw(315));
    cboDay_ = combo(f, "cboDay", 600, 160, 900, false);
    // Entry i stands at index i - 1, so a stored count of 10 is shown by index 9. Form_Load relies
    // on this shift.
    for (int i = 1; i <= 365; ++i)
        cboDay_->addItem(QString::number(i));
    JsLabel(f, QStringLiteral("天"), 1560, 190, 300);
    optWorkday_ = new QRadioButton(QStringLiteral("每个工作日"), f);
    optWorkday_->setObjectName(QStringLiteral("optWorkday"));
    optWorkday_->setGeometry(tw(2100), tw(160), tw(1800), tw(315));

    f = frmXhfs_[1];
    JsLabel(f, QStringLiteral("每"), 60, 30, 250);
    cboWeek_ = combo(f, "cboWeek", 320, 0, 800, false);
    for (int i = 1; i <= 48; ++i)
        cboWeek_->addItem(QString::number(i));
    JsLabel(f, QStringLiteral("星期的"), 1180, 30, 700);
    // Box 0 is Sunday: Qt numbers Monday 1 to Sunday 7, and the code matches days by dayOfWeek() %
    // 7, which turns 7 into 0. The same index is the bit number in the stored week mask.
    for (int i = 0; i < 7; ++i) {
        chkWeek_[size_t(i)] = new QCheckBox(WeekdayNames().at(i), f);
        chkWeek_[size_t(i)]->setObjectName(QStringLiteral("chkWeek_%1").arg(i));
        chkWeek_[size_t(i)]->setGeometry(tw(60 + i * 1230), tw(340), tw(1200), tw(300));
    }

    f = frmXhfs_[2];
    JsLabel(f, QStringLiteral("每"), 60, 190, 250);
    cboMonth1_ = combo(f, "cboMonth1", 320, 160, 800, false);
    for (int i = 1; i <= 12; ++i)
        cboMonth1_->addItem(QString::number(i));
    JsLabel(f, QStringLiteral("个月的第"), 1180, 190, 900);
    cboMonth2_ = combo(f, "cboMonth2", 2100, 160, 900, false);
    for (int i = 1; i <= 31; ++i)
        cboMonth2_->addItem(QString::number(i));
    // Month end is the 32nd entry, index 31, and is stored as day 32. Code that handles real days
    // has to treat that index apart.
    cboMonth2_->addItem(QStringLiteral("月末"));
    JsLabel(f, QStringLiteral("天"), 3060, 190, 300);
    connect(cboMonth2_, &QComboBox::activated, this, [this] { cboMonth2_Click(); });
}

void FrmTxAddEdit::buildSms()
{
    chkOpt_ = new QCheckBox(QStringLiteral("短信通知"), this);
    chkOpt_->setObjectName(QStringLiteral("chkOpt"));
    chkOpt_->setGeometry(tw(120), tw(3240), tw(1300), tw(315));
    connect(chkOpt_, &QCheckBox::clicked, this, [this] { chkOpt_Click(); });
    lblContent_ = JsLabel(this, QStringLiteral("短信内容:"), 120, 3630, 900);
    txtContent_ = new QLineEdit(this);
    txtContent_->setObjectName(QStringLiteral("txtContent"));
    txtContent_->setGeometry(tw(1020), tw(3600), tw(5000), tw(315));
    txtContent_->setMaxLength(100);
    txtContent_->setToolTip(
        QStringLiteral("连同【】的短信尾部签名会计算到短信内容长度里,1条短信最多70字符,否则分多条发送"));
    // The order must match the codes array in lblNameCz_Click, because only the index is passed on
    // when a label is clicked.
    const char16_t* codes[3] = {u"姓名", u"昵称", u"称谓"};
    for (int i = 0; i < 3; ++i) {
        lblNameCz_[size_t(i)] = JsLabel(this, QString::fromUtf16(codes[i]), 6150 + i * 700, 3630, 600);
        lblNameCz_[size_t(i)]->setObjectName(QStringLiteral("lblNameCz_%1").arg(i));
        lblNameCz_[size_t(i)]->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
        lblNameCz_[size_t(i)]->setCursor(Qt::PointingHandCursor);
    }
    lblOpt_ = JsLabel(this, QStringLiteral("接收号码:"), 120, 4030, 900);
    lstOpt_ = new QListWidget(this);
    lstOpt_->setObjectName(QStringLiteral("lstOpt"));
    lstOpt_->setGeometry(tw(1020), tw(4000), tw(5000), tw(900));
    lstOpt_->setToolTip(QStringLiteral("接收短信号码最多输入5个,请点'重新选择'输入接收号码"));
    cmdOpt_ = JsButton(this, "cmdOpt", QStringLiteral("重新选择(&S)"), 6150, 4000, 1400);
    connect(cmdOpt_, &QPushButton::clicked, this, [this] { cmdOpt_Click(); });
}

void FrmTxAddEdit::buildPages()
{
    TabStrip1_ = new QTabBar(this);
    TabStrip1_->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1_->setGeometry(tw(120), tw(5000), tw(8760), tw(360));
    TabStrip1_->addTab(QStringLiteral("备注"));
    TabStrip1_->addTab(QStringLiteral("标志"));
    TabStrip1_->addTab(QStringLiteral("附图"));
    connect(TabStrip1_, &QTabBar::currentChanged, this, [this](int i) { TabStrip1_Click(i); });
    // The three pages lie on the same rectangle, and TabStrip1_Click shows one and hides the
    // others. Until it has run they overlap.
    const QRect page(tw(120), tw(5360), tw(8760), tw(1860));

    txtBeizhu_ = TextBox(this);
    txtBeizhu_->setObjectName(QStringLiteral("txtBeizhu"));
    txtBeizhu_->setGeometry(page);

    frameFlag_ = new QFrame(this);
    frameFlag_->setObjectName(QStringLiteral("frameFlag"));
    frameFlag_->setGeometry(page);
    cboFlag_ = combo(frameFlag_, "cboFlag", 120, 200, 1200, false);
    cboFlag_->addItems({QStringLiteral(" "), QStringLiteral("未收"), QStringLiteral("未收清"), QStringLiteral("已收")});
    auto* legend = JsLabel(frameFlag_,
                           QStringLiteral("(可以用来标识应收帐款的未收/未收清/已收状态,提醒标题分别用<font "
                                          "color=red>红色</font><font color=magenta>洋红色</font><font "
                                          "color=green>绿色</font>表示)"),
                           1440, 200, 7200, 600);
    legend->setWordWrap(true);

    framePic_ = new QFrame(this);
    framePic_->setObjectName(QStringLiteral("framePic"));
    framePic_->setGeometry(page);
    JsLabel(framePic_, QStringLiteral("附图:"), 60, 90, 600);
    txtstrPic_ = new QLineEdit(framePic_);
    txtstrPic_->setObjectName(QStringLiteral("txtstrPic"));
    txtstrPic_->setReadOnly(true);
    txtstrPic_->setGeometry(tw(660), tw(60), tw(3000), tw(315));
    lblZpDel_ = clearMark(framePic_, "lblZpDel", 3700, 90);
    lblZpDel_->setToolTip(QStringLiteral("清空附图"));
    cmdView_ = JsButton(framePic_, "cmdView", QStringLiteral("浏览(&B)"), 660, 480, 1000);
    cmdView_->setToolTip(QStringLiteral("指定附图文件,文件路径长度不超过%1字符").arg(kPicPathWidth));
    cmdRefresh_ = JsButton(framePic_, "cmdRefresh", QStringLiteral("刷新(&R)"), 1700, 480, 1000);
    cmdRefresh_->setToolTip(QStringLiteral("重新显示原始附图"));
    // Refresh and original size need a picture, so both start disabled; Form_Load enables refresh
    // when the record names one.
    cmdRefresh_->setEnabled(false);
    cmdAll_ = JsButton(framePic_, "cmdAll", QStringLiteral("原图(&A)"), 2740, 480, 1000);
    cmdAll_->setToolTip(QStringLiteral("按照片原始大小显示"));
    cmdAll_->setEnabled(false);
    connect(cmdView_, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(cmdRefresh_, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(cmdAll_, &QPushButton::clicked, this, [this] { cmdAll_Click(); });

    picZhaopian_ = new QFrame(framePic_);
    picZhaopian_->setObjectName(QStringLiteral("picZhaopian"));
    picZhaopian_->setGeometry(tw(4200), tw(60), tw(kBoxW), tw(kBoxH));
    // The label is a child of the frame, which clips it, so a picture larger than the box can be
    // moved about behind it. With scaled contents the pixmap fills the label, and the label's size
    // sets the size shown.
    imgZhaopian_ = new QLabel(picZhaopian_);
    imgZhaopian_->setObjectName(QStringLiteral("imgZhaopian"));
    imgZhaopian_->setScaledContents(true);
    vscrZhaopian_ = new QScrollBar(Qt::Vertical, framePic_);
    vscrZhaopian_->setObjectName(QStringLiteral("vscrZhaopian"));
    vscrZhaopian_->setGeometry(tw(4200 + kBoxW), tw(60), tw(240), tw(kBoxH));
    hscrZhaopian_ = new QScrollBar(Qt::Horizontal, framePic_);
    hscrZhaopian_->setObjectName(QStringLiteral("hscrZhaopian"));
    hscrZhaopian_->setGeometry(tw(4200), tw(60 + kBoxH), tw(kBoxW), tw(240));
    // Both bars run over the same fixed range whatever the picture's size; PicScrollOffset turns a
    // bar value into a pixel position from the picture and box lengths.
    for (QScrollBar* b : {vscrZhaopian_, hscrZhaopian_})
        b->setRange(0, kPicScrollMax);
    // Each bar moves the label along its own axis and keeps the other coordinate. Dragging the
    // picture ends up here too, because it only changes the bar values.
    connect(vscrZhaopian_, &QScrollBar::valueChanged, this, [this](int v) {
        imgZhaopian_->move(imgZhaopian_->x(), PicScrollOffset(v, imgZhaopian_->height(), picZhaopian_->height()));
    });
    connect(hscrZhaopian_, &QScrollBar::valueChanged, this, [this](int v) {
        imgZhaopian_->move(PicScrollOffset(v, imgZhaopian_->width(), picZhaopian_->width()), imgZhaopian_->y());
    });
    resetScrollBars();
}

void FrmTxAddEdit::Form_Load()
{
    loading_ = true;
    const Station& s = g();
    // 1. Lists.
    for (int h = 0; h < 24; ++h)
        for (const char* m : {":00", ":30"})
            cboTime_->addItem(QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')) + QLatin1String(m));
    // The category text is set after the list is filled, as adding entries to an empty combo box
    // selects the first one and would replace the text.
    GetInitTxLeiBie();
    cboLeiBie_->setEditText(e_.strLeiBie);
    // An empty stored title marks a new note. The test uses strTitle and not PresetTitle, so a new
    // note with a suggested title still gets the heading for adding.
    setWindowTitle(e_.strTitle.isEmpty() ? QStringLiteral("增加记事提醒") : QStringLiteral("修改记事提醒"));

    // 2. Defaults of the repeat frames from the solar start date.
    const QDate start = GlTextToDate(e_.GlStart.left(14).mid(2));
    // Defaults are set for the three repeat frames, hidden ones included, so a later change of
    // style shows sensible values. The branch for the stored style below then overwrites its own
    // frame. A start on Wednesday the 15th ticks box 3 and selects index 14 in the month-day list.
    optDay_->setChecked(true);
    cboDay_->setCurrentIndex(0);
    cboWeek_->setCurrentIndex(0);
    for (int i = 0; i < 7; ++i)
        chkWeek_[size_t(i)]->setChecked(start.isValid() && start.dayOfWeek() % 7 == i);
    cboMonth1_->setCurrentIndex(0);
    cboMonth2_->setCurrentIndex(start.isValid() ? start.day() - 1 : 0);

    // 3. Title.
    txtTitle_->setText(e_.PresetTitle.isEmpty() ? e_.strTitle : e_.PresetTitle);
    if (!e_.PresetTitle.isEmpty())
        txtTitle_->selectAll();
    // 4. Start and calendar.
    txtStartGl_->setText(e_.GlStart);
    txtStartNl_->setText(e_.NlStart);
    // Anything but the word for no counts as solar, so an empty field in a new record gives the
    // solar calendar.
    optIsGl_[0]->setChecked(e_.strIsGl != QStringLiteral("否"));
    optIsGl_[1]->setChecked(e_.strIsGl == QStringLiteral("否"));
    // Only the boxes of the calendar in use are enabled, and the event filter opens a picker only
    // for an enabled box. The other calendar's boxes still show the same day.
    txtStartGl_->setEnabled(solar());
    txtEndGl_->setEnabled(solar());
    txtStartNl_->setEnabled(!solar());
    txtEndNl_->setEnabled(!solar());
    // 5. End.
    chkIsEnd_->setChecked(e_.strIsEnd == QStringLiteral("是"));
    txtEndGl_->setText(e_.GlEnd);
    txtEndNl_->setText(e_.NlEnd);
    showEnd(chkIsEnd_->isChecked());
    // 6. Time and style.
    cboTime_->setEditText(e_.strTime);
    // findText gives -1 for an unknown or empty style, and max turns that into index 0, the single
    // note.
    cboStyle_->setCurrentIndex(std::max(0, cboStyle_->findText(e_.strStyle)));
    for (QFrame* f : frmXhfs_)
        f->hide();
    if (e_.strStyle == QStringLiteral("按天")) {
        frmXhfs_[0]->show();
        // For a daily note a count of 0 means each workday; any other value is the number of days
        // between reminders, held to 1 to 365 so the index stays in the list.
        if (e_.intNum1 != 0) {
            optDay_->setChecked(true);
            cboDay_->setCurrentIndex(std::clamp<int>(e_.intNum1, 1, 365) - 1);
        } else {
            optWorkday_->setChecked(true);
            cboDay_->setCurrentIndex(0);
        }
    } else if (e_.strStyle == QStringLiteral("按周")) {
        frmXhfs_[1]->show();
        // A note brought in from a file may repeat every 49 or 50 weeks.
        if (cboWeek_->findText(QString::number(e_.intNum1)) < 0 && e_.intNum1 > 0)
            cboWeek_->addItem(QString::number(e_.intNum1));
        // A positive count is in the list by now. Zero or a negative number is not found and falls
        // back to the first entry, one week.
        cboWeek_->setCurrentIndex(std::max(0, cboWeek_->findText(QString::number(e_.intNum1))));
        // Bit i of the mask ticks box i: a mask of 10 is 2 + 8, bits 1 and 3, so Monday and
        // Wednesday. The defaults set from the start date are fully replaced.
        for (int i = 0; i < 7; ++i)
            chkWeek_[size_t(i)]->setChecked(e_.intNum2 & (1 << i));
    } else if (e_.strStyle == QStringLiteral("按月")) {
        frmXhfs_[2]->show();
        // Clamping comes before the shift to an index, so a stored 0 selects the first entry
        // rather than none. Day 32 becomes index 31, the month-end entry.
        cboMonth1_->setCurrentIndex(std::clamp<int>(e_.intNum1, 1, 12) - 1);
        cboMonth2_->setCurrentIndex(std::clamp<int>(e_.intNum2, 1, 32) - 1);
    }
    // 7. SMS.
    chkOpt_->setChecked(e_.Opt != QStringLiteral("否"));
    txtContent_->setText(e_.strContent);
    if (e_.Opt != QStringLiteral("否")) {
        QStringList parts;
        SplitBlank(e_.Opt, parts);
        // The recipients are one run of fields split at blanks, six to a recipient, and each six
        // become one row. Twelve fields give two rows; with thirteen the last one is left out,
        // since a row needs six.
        for (qsizetype i = 0; i + 6 <= parts.size(); i += 6)
            lstOpt_->addItem(parts.mid(i, 6).join(QLatin1Char(' ')));
    }
    showSms(chkOpt_->isChecked());
    // Disabling comes after filling, so the stored SMS values stay in the widgets and OK writes
    // them back with the rest.
    if (s.gSetup.strC_S.str() == QLatin1String("C") && !s.gOnLine)
        for (QWidget* w : {static_cast<QWidget*>(chkOpt_), static_cast<QWidget*>(lblContent_),
                           static_cast<QWidget*>(lblOpt_), static_cast<QWidget*>(txtContent_),
                           static_cast<QWidget*>(lstOpt_), static_cast<QWidget*>(lblNameCz_[0]),
                           static_cast<QWidget*>(lblNameCz_[1]), static_cast<QWidget*>(lblNameCz_[2]),
                           static_cast<QWidget*>(cmdOpt_)})
            w->setEnabled(false);
    // 8. Mark, remark, processed date, picture.
    cboFlag_->setCurrentIndex(std::max(0, cboFlag_->findText(e_.strFlag)));
    // A stored remark is a single line in which >> stands for a line break. Raw breaks are removed
    // first, so only the marks make new lines: a>>b shows as two lines.
    QString remark = e_.strBeizhu;
    remark.remove(QLatin1Char('\r'));
    remark.remove(QLatin1Char('\n'));
    txtBeizhu_->setPlainText(remark.replace(QStringLiteral(">>"), QStringLiteral("\n")));
    txtProcDate_->setText(e_.strProcDate);
    txtstrPic_->setText(e_.strPic);
    txtstrPic_->setToolTip(e_.strPic);
    if (!e_.strPic.isEmpty()) {
        resetScrollBars();
        imgZhaopian_->setToolTip(QStringLiteral("双击启动关联程序编辑照片"));
        cmdRefresh_->setEnabled(true);
        loadPicture(e_.strPic);
    }
    // 9. The first page.
    TabStrip1_->setCurrentIndex(0);
    // The tab bar is already at index 0, so setCurrentIndex sends no signal. This direct call is
    // what hides the mark and picture pages at the start.
    TabStrip1_Click(0);
    JsApplySkin(this);
    loading_ = false;
}

// Whatever names were read are added even when reading reports a failure; the failure only shows
// in the status bar, and the user can still type a category.
void FrmTxAddEdit::GetInitTxLeiBie()
{
    QStringList l;
    const bool ok = ReadJsLeiBie(l);
    cboLeiBie_->addItems(l);
    if (!ok)
        setStatus(JsLeiBieReadFailure());
}

// Only visibility changes. The end texts stay in the hidden boxes, so other code must ask
// chkIsEnd_, not the texts, whether an end date applies.
void FrmTxAddEdit::showEnd(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(txtEndGl_), static_cast<QWidget*>(txtEndNl_),
                       static_cast<QWidget*>(lblEndGl_), static_cast<QWidget*>(lblEndNl_)})
        w->setVisible(on);
}

void FrmTxAddEdit::showSms(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(lblContent_), static_cast<QWidget*>(lblOpt_),
                       static_cast<QWidget*>(txtContent_), static_cast<QWidget*>(lstOpt_),
                       static_cast<QWidget*>(lblNameCz_[0]), static_cast<QWidget*>(lblNameCz_[1]),
                       static_cast<QWidget*>(lblNameCz_[2]), static_cast<QWidget*>(cmdOpt_)})
        w->setVisible(on);
}

void FrmTxAddEdit::TabStrip1_Click(int tab)
{
    txtBeizhu_->setVisible(tab == 0);
    frameFlag_->setVisible(tab == 1);
    framePic_->setVisible(tab == 2);
    if (tab == 2) {
        // Both bars show on the page; a disabled one greyed.
        vscrZhaopian_->show();
        hscrZhaopian_->show();
    }
}

// ---- dates -------------------------------------------------------------------

void FrmTxAddEdit::setStart(const QString& gl, const QString& nl)
{
    // Takes bare 14-character texts for one and the same day. Both start boxes are written first,
    // because the end date and the month day below are taken from them.
    const QDate day = GlTextToDate(gl.mid(2));
    txtStartGl_->setText(withWeek(gl, day));
    txtStartNl_->setText(withWeek(nl, day));
    // An end date that now lies before the new start is moved to the start, so the range never
    // runs backwards. A later end is left as it is.
    if (chkIsEnd_->isChecked()) {
        const QDate end = GlTextToDate(txtEndGl_->text().left(14).mid(2));
        if (end.isValid() && end < day)
            setEnds(txtStartGl_->text(), txtStartNl_->text());
    }
    // The weekly boxes are reset to the new start's weekday, which discards days ticked before. A
    // start on Sunday ticks box 0 only.
    for (int i = 0; i < 7; ++i)
        chkWeek_[size_t(i)]->setChecked(day.dayOfWeek() % 7 == i);
    // The day of the month follows the calendar in use; for the lunar one it is read from
    // characters 11 and 12 of the text. If these are not digits, toInt gives 0 and the list keeps
    // its entry.
    const int dd = solar() ? day.day() : txtStartNl_->text().mid(11, 2).toInt();
    if (dd >= 1 && dd <= 31)
        cboMonth2_->setCurrentIndex(dd - 1);
}

// Texts are written unchanged, so callers pass them complete with the weekday, or empty to clear
// both.
void FrmTxAddEdit::setEnds(const QString& gl, const QString& nl)
{
    txtEndGl_->setText(gl);
    txtEndNl_->setText(nl);
}

// The picker changes gl and nl in place, and unchanged texts mean there is nothing to apply. Its
// position is given in twips at 15 to a pixel: with the window at 100 and the box at 80 pixels,
// the left edge is (100 + 80) * 15 + 150 = 2850.
void FrmTxAddEdit::txtStartGl_Click()
{
    QString gl = txtStartGl_->text().left(14), nl = txtStartNl_->text().left(14);
    const QPoint at = txtStartGl_->mapTo(this, QPoint(0, txtStartGl_->height()));
    JsPickSolar(this, x() * 15 + at.x() * 15 + 150, y() * 15 + at.y() * 15 + 350, gl, nl);
    if (gl != txtStartGl_->text().left(14) || nl != txtStartNl_->text().left(14))
        setStart(gl, nl);
}

void FrmTxAddEdit::txtStartNl_Click()
{
    QString gl = txtStartGl_->text().left(14), nl = txtStartNl_->text().left(14);
    const QPoint at = txtStartNl_->mapTo(this, QPoint(0, txtStartNl_->height()));
    JsPickLunar(this, x() * 15 + at.x() * 15 + 150, y() * 15 + at.y() * 15 + 350, gl, nl);
    if (gl != txtStartGl_->text().left(14) || nl != txtStartNl_->text().left(14))
        setStart(gl, nl);
}

// Two lower limits apply in turn, today and then the start. With today the 10th and a pick of the
// 8th, the end becomes the 10th; if the start is the 12th, it then becomes the 12th and the second
// message replaces the first.
void FrmTxAddEdit::txtEndGl_Click()
{
    QString gl = txtEndGl_->text().left(14), nl = txtEndNl_->text().left(14);
    const QPoint at = txtEndGl_->mapTo(this, QPoint(0, txtEndGl_->height()));
    JsPickSolar(this, x() * 15 + at.x() * 15 + 150, y() * 15 + at.y() * 15 + 350, gl, nl);
    if (gl == txtEndGl_->text().left(14) && nl == txtEndNl_->text().left(14))
        return;
    QDate end = GlTextToDate(gl.mid(2));
    if (end < ClockToday()) {
        end = ClockToday();
        setEnds(JsDateWeekText(end, false, false), JsDateWeekText(end, true, false));
        setStatus(QStringLiteral("截止日期不能早于今天日期!"));
    }
    if (end < startDay()) {
        setEnds(txtStartGl_->text(), txtStartNl_->text());
        setStatus(QStringLiteral("截止日期不能早于提醒起始日期!"));
        return;
    }
    // Runs only when the pick was not raised to today. Otherwise the boxes already hold today's
    // texts, and writing gl and nl would bring the refused date back.
    if (end == GlTextToDate(gl.mid(2)))
        setEnds(withWeek(gl, end), withWeek(nl, end));
}

// The lunar picker also returns the solar text, and the comparison with the start is made on that
// solar day. A pick before the start is replaced by the start's own two texts.
void FrmTxAddEdit::txtEndNl_Click()
{
    QString gl = txtEndGl_->text().left(14), nl = txtEndNl_->text().left(14);
    const QPoint at = txtEndNl_->mapTo(this, QPoint(0, txtEndNl_->height()));
    JsPickLunar(this, x() * 15 + at.x() * 15 + 150, y() * 15 + at.y() * 15 + 350, gl, nl);
    if (gl == txtEndGl_->text().left(14) && nl == txtEndNl_->text().left(14))
        return;
    const QDate end = GlTextToDate(gl.mid(2));
    if (end < startDay()) {
        setEnds(txtStartGl_->text(), txtStartNl_->text());
        setStatus(QStringLiteral("截止日期不能早于提醒起始日期!"));
        return;
    }
    setEnds(withWeek(gl, end), withWeek(nl, end));
}

// A processed date must lie between the start and today, both included: with a start on the 5th
// and today the 10th, the 5th and the 10th pass. A date outside leaves the old text in place. The
// text is stored without a weekday, so it is compared whole.
void FrmTxAddEdit::txtProcDate_Click()
{
    QString gl = txtProcDate_->text(), nl;
    const QPoint at = txtProcDate_->mapTo(this, QPoint(0, 0));
    const int before = g().gModal;
    // The difference between frame and client height adds the title bar, as this picker is placed
    // from the top of the box and not from its lower edge.
    JsPickSolar(this, x() * 15 + at.x() * 15 + 100, y() * 15 + (frameGeometry().height() - height()) * 15 + at.y() * 15 + 100, gl,
                nl);
    g().gModal = before;  // this picker leaves gModal as it was
    if (gl == txtProcDate_->text())
        return;
    const QDate d = GlTextToDate(gl.mid(2));
    if (d.isValid() && d >= startDay() && d <= ClockToday())
        txtProcDate_->setText(gl);
    else
        setStatus(QStringLiteral("处理日期应该处于提醒起始日期和当天之间!"));
}

// Ticking the box proposes the later of start and today as the end: a start on the 5th with today
// the 10th gives the 10th, a start on the 12th gives the 12th.
void FrmTxAddEdit::chkIsEnd_Click()
{
    const bool on = chkIsEnd_->isChecked();
    showEnd(on);
    if (!on)
        return;
    if (startDay() < ClockToday())
        setEnds(JsDateWeekText(ClockToday(), false, false), JsDateWeekText(ClockToday(), true, false));
    else
        setEnds(txtStartGl_->text(), txtStartNl_->text());
}

// ---- repeat ------------------------------------------------------------------

void FrmTxAddEdit::cboStyle_Click()
{
    // The frames share one place, so all are hidden before the one for the new style is shown. A
    // single note has no frame and no end date, and its end texts are cleared.
    const QString st = cboStyle_->currentText();
    for (QFrame* f : frmXhfs_)
        f->hide();
    if (st == QStringLiteral("单次")) {
        chkIsEnd_->setChecked(false);
        showEnd(false);
        setEnds(QString(), QString());
    } else if (st == QStringLiteral("按天")) {
        frmXhfs_[0]->show();
    } else if (st == QStringLiteral("按周")) {
        frmXhfs_[1]->show();
    } else if (st == QStringLiteral("按月")) {
        frmXhfs_[2]->show();
        // setChecked does not send clicked, so the handler is called by hand to switch the enabled
        // date boxes and the month day to the solar calendar.
        optIsGl_[0]->setChecked(true);
        optIsGl_Click();
    }
}

// Besides switching the date boxes, this resets the month day to the start's day in the chosen
// calendar, replacing a day picked earlier.
void FrmTxAddEdit::optIsGl_Click()
{
    // A monthly note is always solar.
    if (cboStyle_->currentText() == QStringLiteral("按月"))
        optIsGl_[0]->setChecked(true);
    const bool gl = solar();
    txtStartGl_->setEnabled(gl);
    txtEndGl_->setEnabled(gl);
    txtStartNl_->setEnabled(!gl);
    txtEndNl_->setEnabled(!gl);
    const int dd = gl ? startDay().day() : txtStartNl_->text().mid(11, 2).toInt();
    if (dd >= 1 && dd <= 31)
        cboMonth2_->setCurrentIndex(dd - 1);
}

// A month day before the start's day is raised to it: with a start on the 15th, picking 10 gives
// index 9, and 10 < 15 moves it to index 14. Month end, index 31, is exempt.
void FrmTxAddEdit::cboMonth2_Click()
{
    const int i = cboMonth2_->currentIndex();
    if (i < 31 && i + 1 < startDay().day())
        cboMonth2_->setCurrentIndex(startDay().day() - 1);
}

// ---- SMS -----------------------------------------------------------------------

void FrmTxAddEdit::chkOpt_Click()
{
    // Switching on replaces the SMS text with the current title; switching off drops both text and
    // recipients, so ticking the box again does not bring them back.
    const bool on = chkOpt_->isChecked();
    showSms(on);
    if (on) {
        txtContent_->setText(txtTitle_->text());
    } else {
        txtContent_->clear();
        lstOpt_->clear();
    }
}

// insert() replaces selected text, so the place to test is the start of the selection, or the
// cursor when nothing is selected. Each code may stand in the text only once.
void FrmTxAddEdit::lblNameCz_Click(int index)
{
    static const char16_t* const codes[3] = {u"{姓名}", u"{昵称}", u"{称谓}"};
    const QString code = QString::fromUtf16(codes[index]);
    const QString text = txtContent_->text();
    const int caret = txtContent_->hasSelectedText() ? txtContent_->selectionStart() : txtContent_->cursorPosition();
    if (!CanInsertCode(text, caret) || text.contains(code))
        return;
    txtContent_->insert(code);
}

void FrmTxAddEdit::cmdOpt_Click()
{
    NotesState& st = js();
    // The picker hands back its choice through this shared text. It is cleared first, so that an
    // empty text afterwards means no choice was made and the present list is kept.
    st.gCodeSelect.clear();
    FrmCodeSelect picker(this);
    const int before = g().gModal;
    RunPicker(&picker);
    // The picker run may change gModal, so the value from before is put back for this dialog,
    // which is still open.
    g().gModal = before;
    if (st.gCodeSelect.isEmpty())
        return;
    lstOpt_->clear();
    QStringList parts;
    SplitBlank(st.gCodeSelect, parts);
    for (qsizetype i = 0; i + 6 <= parts.size(); i += 6)
        lstOpt_->addItem(parts.mid(i, 6).join(QLatin1Char(' ')));
}

// ---- OK --------------------------------------------------------------------------

void FrmTxAddEdit::cmdOK_Click()
{
    // The widgets are copied into one plain structure, so the check works without knowing the
    // form. The week mask is built here as Form_Load reads it: Monday and Wednesday give 2 + 8 =
    // 10.
    JsEditInput in;
    in.title = txtTitle_->text();
    in.remark = txtBeizhu_->toPlainText();
    in.category = cboLeiBie_->currentText();
    in.time = cboTime_->currentText();
    in.style = cboStyle_->currentText();
    in.procDate = txtProcDate_->text();
    in.start = startDay();
    in.isEnd = chkIsEnd_->isChecked();
    in.end = GlTextToDate(txtEndGl_->text().left(14).mid(2));
    in.sms = chkOpt_->isChecked();
    in.smsText = txtContent_->text();
    in.recipients = lstOpt_->count();
    in.workday = optWorkday_->isChecked();
    in.weeks = cboWeek_->currentText().toInt();
    in.mask = 0;
    for (int i = 0; i < 7; ++i)
        if (chkWeek_[size_t(i)]->isChecked())
            in.mask |= 1 << i;
    in.months = cboMonth1_->currentText().toInt();
    in.monthDay = cboMonth2_->currentIndex() + 1;
    in.today = ClockToday();

    // The check may alter its input as well as judge it: title, remark and the end switch can come
    // back changed, and the code below reads them from the structure again.
    const JsEditCheck r = ChkJsTxInput(in);
    // Changed texts go back to the widgets even when the check failed, and before any focus is
    // set, because setPlainText would lose the selection made further down.
    if (txtTitle_->text() != in.title)
        txtTitle_->setText(in.title);
    if (txtBeizhu_->toPlainText() != in.remark)
        txtBeizhu_->setPlainText(in.remark);
    if (!in.isEnd && chkIsEnd_->isChecked()) {
        chkIsEnd_->setChecked(false);
        showEnd(false);
    }
    if (!r.ok) {
        if (!r.message.isEmpty())
            setStatus(r.message);
        switch (r.focus) {
        case JsEditCheck::Title: txtTitle_->setFocus(); break;
        case JsEditCheck::Remark: {
            // The remark page has to be in front first, since a hidden editor cannot take the
            // focus. Changing the tab sends the signal that shows it.
            TabStrip1_->setCurrentIndex(0);
            QTextCursor c = txtBeizhu_->textCursor();
            // The cursor is set at the start and then moved with the anchor kept, which selects
            // the stretch: start 4 and length 3 mark characters 4 to 6.
            c.setPosition(r.selStart);
            c.setPosition(r.selStart + r.selLength, QTextCursor::KeepAnchor);
            txtBeizhu_->setTextCursor(c);
            txtBeizhu_->setFocus();
            break;
        }
        case JsEditCheck::Category:
            cboLeiBie_->lineEdit()->selectAll();
            cboLeiBie_->setFocus();
            break;
        case JsEditCheck::Time: cboTime_->setFocus(); break;
        case JsEditCheck::SmsText: txtContent_->setFocus(); break;
        case JsEditCheck::CmdOpt: cmdOpt_->setFocus(); break;
        case JsEditCheck::None: break;
        }
        return;
    }

    // A second note of the same title, start, time and style is refused; an
    // edit that keeps all four is never compared with itself.
    const QString title = in.title.trimmed(), time = in.time.trimmed(), style = in.style;
    // Dates are compared by their first 14 characters, so a difference in the weekday part does
    // not count as a change.
    if (title != e_.strTitle || txtStartGl_->text().left(14) != e_.GlStart.left(14) || time != e_.strTime ||
        style != e_.strStyle) {
        // Only the result 1 refuses the note; any other value lets saving go on.
        if (MyJsAboutHave(title, in.start, time, style) == 1) {
            setStatus(QStringLiteral("提醒标题，提醒起始日期，提醒时间，循环方式相同的记事提醒已经存在！"));
            return;
        }
    }

    // From here on the record is written. The returns above leave it untouched, and the comparison
    // with its old values had to come first.
    e_.strTitle = title;
    e_.strIsGl = solar() ? QStringLiteral("是") : QStringLiteral("否");
    e_.GlStart = txtStartGl_->text();
    e_.NlStart = txtStartNl_->text();
    e_.strIsEnd = in.isEnd ? QStringLiteral("是") : QStringLiteral("否");
    // Without an end date the end fields repeat the start instead of staying empty.
    e_.GlEnd = in.isEnd ? txtEndGl_->text() : txtStartGl_->text();
    e_.NlEnd = in.isEnd ? txtEndNl_->text() : txtStartNl_->text();
    e_.strTime = time;
    e_.strStyle = style;
    // The meaning of the two numbers depends on the style, and a single note keeps both at 0.
    // Every 2 weeks on Monday and Wednesday gives 2 and 10; every 3 months at month end gives 3
    // and 32.
    e_.intNum1 = 0;
    e_.intNum2 = 0;
    if (style == QStringLiteral("按天")) {
        e_.intNum1 = int16_t(in.workday ? 0 : cboDay_->currentText().toInt());
    } else if (style == QStringLiteral("按周")) {
        e_.intNum1 = int16_t(in.weeks);
        e_.intNum2 = uint8_t(in.mask);
    } else if (style == QStringLiteral("按月")) {
        e_.intNum1 = int16_t(in.months);
        e_.intNum2 = uint8_t(in.monthDay);
    }
    // Rows are joined by one blank into the flat run of fields that Form_Load splits again in
    // sixes, so a row must keep exactly six fields.
    if (in.sms) {
        QStringList lines;
        for (int i = 0; i < lstOpt_->count(); ++i)
            lines << lstOpt_->item(i)->text();
        e_.Opt = lines.join(QLatin1Char(' '));
        e_.strContent = in.smsText.trimmed();
    } else {
        e_.Opt = QStringLiteral("否");
        e_.strContent.clear();
    }
    e_.strFlag = cboFlag_->currentText().trimmed();
    e_.strPic = txtstrPic_->text();
    // Line breaks become >> so that the remark is stored as one line. Only blanks at the very end
    // are cut; leading ones stay, and a closing line break, now >>, stops the cut.
    QString remark = in.remark;
    remark.replace(QStringLiteral("\r\n"), QStringLiteral(">>"));
    remark.replace(QLatin1Char('\n'), QStringLiteral(">>"));
    qsizetype n = remark.size();
    while (n > 0 && remark.at(n - 1) == QLatin1Char(' '))
        --n;
    remark.truncate(n);
    remark.remove(QLatin1Char('\r'));
    e_.strBeizhu = remark;
    e_.strProcDate = txtProcDate_->text();

    // Blanks are taken out inside the name too, not just at its ends, and the stripped name is
    // shown in the box again.
    QString cat = cboLeiBie_->currentText();
    for (QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(u'\t'), QChar(u' '), QChar(u',')})
        cat.remove(c);
    cboLeiBie_->setEditText(cat);
    // No category is stored as a single blank. That blank is stripped on the next save, so the
    // value stays the same, and it is not added to the category list.
    e_.strLeiBie = cat.trimmed().isEmpty() ? QStringLiteral(" ") : cat.trimmed();
    if (!cat.trimmed().isEmpty())
        AddJsLeiBieToMdb(cat.trimmed());
    // Set before accept(), so the caller finds the flag and the filled record together when the
    // dialog returns.
    e_.OK = true;
    accept();
}

// Handles the mouse for widgets that have no suitable signal of their own. Events are then passed
// to the base class instead of being swallowed here.
bool FrmTxAddEdit::eventFilter(QObject* o, QEvent* ev)
{
    if (ev->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(ev);
        // The filter also sees presses on disabled boxes, so it asks for the state itself;
        // otherwise the boxes of the unused calendar would open their picker. The processed date
        // has one box for both calendars and needs no such test.
        if (o == txtStartGl_ && txtStartGl_->isEnabled())
            txtStartGl_Click();
        else if (o == txtStartNl_ && txtStartNl_->isEnabled())
            txtStartNl_Click();
        else if (o == txtEndGl_ && txtEndGl_->isEnabled())
            txtEndGl_Click();
        else if (o == txtEndNl_ && txtEndNl_->isEnabled())
            txtEndNl_Click();
        else if (o == txtProcDate_)
            txtProcDate_Click();
        else if (o == lblProcDateDel_)
            txtProcDate_->clear();
        else if (o == lblZpDel_)
            lblZpDel_Click();
        else if (o == imgZhaopian_ && me->button() == Qt::LeftButton &&
                 (vscrZhaopian_->isEnabled() || hscrZhaopian_->isEnabled())) {
            // Dragging starts with the left button and only while at least one bar is enabled. The
            // press position becomes the base for the first move.
            dragging_ = true;
            imgZhaopian_->setCursor(Qt::SizeAllCursor);
            lastMouse_ = me->position().toPoint();
        } else {
            for (int i = 0; i < 3; ++i)
                if (o == lblNameCz_[size_t(i)])
                    lblNameCz_Click(i);
        }
    } else if (ev->type() == QEvent::MouseMove && o == imgZhaopian_ && dragging_) {
        // A move is turned into new bar values, and the bars' own signals then shift the picture,
        // so bars and picture cannot drift apart. A disabled bar keeps its axis fixed.
        const QPoint p = static_cast<QMouseEvent*>(ev)->position().toPoint();
        if (hscrZhaopian_->isEnabled())
            hscrZhaopian_->setValue(PicDragValue(hscrZhaopian_->value(), hscrZhaopian_->singleStep(), p.x(), lastMouse_.x()));
        if (vscrZhaopian_->isEnabled())
            vscrZhaopian_->setValue(PicDragValue(vscrZhaopian_->value(), vscrZhaopian_->singleStep(), p.y(), lastMouse_.y()));
        // The base moves along with the mouse, so each step counts only the way since the previous
        // event.
        lastMouse_ = p;
    } else if (ev->type() == QEvent::MouseButtonRelease && o == imgZhaopian_ && dragging_) {
        dragging_ = false;
        imgZhaopian_->setCursor(Qt::ArrowCursor);
    } else if (ev->type() == QEvent::MouseButtonDblClick && o == imgZhaopian_) {
        imgZhaopian_DblClick();
    }
    return QDialog::eventFilter(o, ev);
}
