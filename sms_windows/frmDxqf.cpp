// The group-send panel: its controls, opening and closing, and what it
// enables for the state it is in.
#include "frmDxqf.h"

#include "dxqf_panel.h"
#include "dxqf_select.h"

#include "core/helpers.h"
#include "core/station.h"
#include "platform/services.h"
#include "ui/controls.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Where the panel lies in the main window, in twips.
constexpr int kTop = 6990;
// Also the base for everything aligned to the right edge. The text box, for instance, is 13650 -
// 60 - 6180 = 7410 twips wide, so changing this value moves or resizes those controls too.
constexpr int kDxqfWidth = 13650;
constexpr int kDxqfHeight = 3240;

// A caption and the count after it: the count starts where the caption's text
// ends, so a wider font never covers the caption.
QLabel* CaptionAndCount(QWidget* parent, const QString& caption, const char* captionName, const char* countName, int x,
                        int y)
{
    QLabel* c = Label(parent, caption, x, y, 0, captionName);
    // Label is given width 0 and the real width comes from sizeHint(), which reflects the font in
    // force at this moment. A font changed later would not move the count.
    c->resize(c->sizeHint().width(), c->height());
    auto* n = new QLabel(QStringLiteral("0"), parent);
    n->setObjectName(QLatin1String(countName));
    // QRect::right() is left + width - 1. A caption at pixel 10 that is 50 wide ends at 59, so the
    // count starts at 62 and two pixels stay blank. The 3 is in pixels, while 600 is in twips and
    // goes through tw().
    n->setGeometry(c->geometry().right() + 3, c->y(), tw(600), c->height());
    return n;
}

// Position and width are in twips and the height is fixed at 330. The parent owns the control, so
// the returned pointer is not to be deleted by the caller.
QLineEdit* Edit(QWidget* parent, const char* name, int x, int y, int w, const QString& tip)
{
    auto* e = Named(new QLineEdit(parent), QLatin1String(name));
    e->setGeometry(tw(x), tw(y), tw(w), tw(330));
    e->setToolTip(tip);
    return e;
}

QComboBox* Combo(QWidget* parent, const char* name, int x, int y, int w, const QString& tip)
{
    auto* c = Named(new QComboBox(parent), QLatin1String(name));
    c->setGeometry(tw(x), tw(y), tw(w), tw(330));
    c->setToolTip(tip);
    return c;
}

// The close picture: a cross, plain or highlighted.
QPixmap ClosePicture(bool lit)
{
    QPixmap pm(16, 16);
    // A new QPixmap has undefined contents, so it is filled before the painter opens on it; the
    // plain cross needs the transparent ground to let the title band show through.
    pm.fill(lit ? QColor(0xE0, 0x40, 0x40) : Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(lit ? Qt::white : QColor(0x20, 0x30, 0x60), 2));
    p.drawLine(4, 4, 12, 12);
    p.drawLine(12, 4, 4, 12);
    return pm;
}

QColor BandColour()
{
    const int v = HexToRgb(QStringLiteral("7E9BE5"));
    // Red is taken from the lowest byte and blue from the third. A value of 0x00E59B7E gives red
    // 7E, green 9B and blue E5; reading it in the usual RRGGBB order would swap red and blue.
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

}  // namespace

// The panel becomes a child of the host's window and keeps a reference to the host, which must
// therefore outlive it. build() has to come before enableControls(), which dereferences the
// controls. The closing hide() keeps the panel from appearing together with its parent when that
// is first shown.
FrmDxqf::FrmDxqf(DxqfHost& host) : QWidget(host.hostWindow()), host_(host)
{
    setObjectName(QStringLiteral("frmDxqf"));
    setGeometry(0, tw(kTop), tw(kDxqfWidth), tw(kDxqfHeight));
    build();
    enableControls(false);
    if (QAction* a = parentWidget() ? parentWidget()->findChild<QAction*>(QStringLiteral("mnuChild")) : nullptr)
        a->setEnabled(false);
    hide();
}

// Creates the controls in layout order and connects them last, when the starting values are
// already in place. Handlers therefore don't run against a half-built panel.
void FrmDxqf::build()
{
    // The title band.
    auto* Shape3 = Named(new QLabel(this), QStringLiteral("Shape3"));
    Shape3->setGeometry(0, 0, tw(kDxqfWidth), tw(300));
    Shape3->setAutoFillBackground(true);
    QPalette band = Shape3->palette();
    band.setColor(QPalette::Window, BandColour());
    Shape3->setPalette(band);
    auto* Label2 = Label(this, QStringLiteral("[短信群发]"), 120, 0, 1500, "Label2");
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    // Both pictures get the same rectangle: it starts at 13650 - 420 = 13230 twips and ends 180
    // short of the right edge. Image3 is created second and so lies on top; eventFilter shows it
    // only while the pointer is over the cross.
    for (QLabel** img : {&Image2, &Image3}) {
        *img = Named(new QLabel(this), img == &Image2 ? QStringLiteral("Image2") : QStringLiteral("Image3"));
        (*img)->setGeometry(tw(kDxqfWidth - 420), tw(30), tw(240), tw(240));
        (*img)->setPixmap(ClosePicture(img == &Image3));
        (*img)->setToolTip(QStringLiteral("关闭短信群发窗口"));
        (*img)->installEventFilter(this);
    }
    Image3->hide();

    // The recipients.
    auto* Frame1 = Named(new QGroupBox(QStringLiteral("接收短信号码:"), this), QStringLiteral("Frame1"));
    Frame1->setGeometry(tw(60), tw(330), tw(6000), tw(2880));
    lblTelNums = Label(Frame1, QStringLiteral("0"), 1250, 0, 800, "lblTelNums");
    lblTelNums->setStyleSheet(QStringLiteral("color:#C00000"));
    cboClass = Combo(Frame1, "cboClass", 120, 300, 1800, QStringLiteral("当前生日类别中按积分或部门/类型来选择短信接受号码"));
    txtJfTmp = Edit(Frame1, "txtJfTmp", 1980, 300, 700, QStringLiteral("积分/金额"));
    txtJfTmp->hide();
    cmdSel = MakeButton(Frame1, "cmdSel", QStringLiteral("选择"), 2740, 285, 650, 360);
    cmdUnsel = MakeButton(Frame1, "cmdUnsel", QStringLiteral("不选"), 3450, 285, 650, 360);
    cmdMdbCls = MakeButton(Frame1, "cmdMdbCls", QStringLiteral("清空生日库中所选"), 4160, 285, 1750, 360);
    lblSelNums = CaptionAndCount(Frame1, QStringLiteral("生日库选中号码数:"), "lblSelNums1", "lblSelNums", 120, 750);
    lblTmpNums = CaptionAndCount(Frame1, QStringLiteral("临时接收的号码数:"), "lblTmpNums1", "lblTmpNums", 2580, 750);
    txtTmp = Edit(Frame1, "txtTmp", 120, 1110, 2100, QStringLiteral("编辑临时手机号码"));
    cmdTmpAdd = MakeButton(Frame1, "cmdTmpAdd", QStringLiteral("添加号码"), 2280, 1095, 1000, 360);
    cmdTmpDel = MakeButton(Frame1, "cmdTmpDel", QStringLiteral("删除号码"), 3340, 1095, 1000, 360);
    cmdTmpDel->setToolTip(QStringLiteral("删除当前所选的临时号码"));
    lstTmp = Named(new QListWidget(Frame1), QStringLiteral("lstTmp"));
    lstTmp->setGeometry(tw(120), tw(1530), tw(2100), tw(1230));
    cmdTmpFAdd = MakeButton(Frame1, "cmdTmpFAdd", QStringLiteral("文本导入"), 2280, 1530, 1000, 360);
    cmdTmpFAdd->setToolTip(QStringLiteral("从外部文本文件(每行一个手机号码)中导入手机号码"));
    cmdTmpCls = MakeButton(Frame1, "cmdTmpCls", QStringLiteral("清空号码"), 3340, 1530, 1000, 360);
    cmdTmpCls->setToolTip(QStringLiteral("清除所有临时的手机号码"));

    // The text.
    constexpr int x = 6180;
    Label(this, QStringLiteral("短信内容:"), x, 360, 900, "Label4");
    lblZfNums = CaptionAndCount(this, QStringLiteral("短信内容字符数:"), "lblZfNums1", "lblZfNums", x + 900, 360);
    // Narrower than the 600 twips CaptionAndCount gives, which leaves more room before the first
    // name label at 9030.
    lblZfNums->resize(tw(450), lblZfNums->height());
    // These are narrow literals decoded with fromUtf8 below, so the compiler must store them as
    // UTF-8 or the captions come out garbled. The position in the table is the index
    // lblName1_Click receives: 0 is the first caption, 4 the last.
    const char* const names[5] = {"姓名", "昵称", "称谓", "会员卡号", "累计积分"};
    const int nameX[5] = {9030, 9540, 10050, 10560, 11430};
    const int nameW[5] = {480, 480, 480, 840, 840};
    for (int k = 0; k < 5; ++k) {
        lblName1[k] = Label(this, QStringLiteral("<u>%1</u>").arg(QString::fromUtf8(names[k])), nameX[k], 360, nameW[k]);
        lblName1[k]->setObjectName(QStringLiteral("lblName1_%1").arg(k));
        lblName1[k]->setCursor(Qt::PointingHandCursor);
        // A QLabel has no clicked signal; the filter turns a left-button release into a call of
        // lblName1_Click.
        lblName1[k]->installEventFilter(this);
    }
    auto* Label7 = Label(this, QStringLiteral("<u>违规关键字</u>"), 12330, 360, 1200, "Label7");
    Label7->setStyleSheet(QStringLiteral("color:#FF0000"));
    Label7->setCursor(Qt::PointingHandCursor);
    // The pointer is local to build(), so eventFilter recognises this label by its object name.
    // Renaming it here alone would leave the label dead to clicks.
    Label7->installEventFilter(this);
    txtContent = Named(TextBox(this), QStringLiteral("txtContent"));
    txtContent->setGeometry(tw(x), tw(660), tw(kDxqfWidth - 60 - x), tw(900));
    txtContent->setToolTip(QStringLiteral("连同【】的短信尾部签名会计算到短信内容长度里,1条短信最多70字符,否则分多条发送"));
    auto* Label8 = Label(this, QStringLiteral("连同【】的短信签名会计算到短信内容长度里,1条短信最多70字符,否则分多条发送."), x, 1590,
                         kDxqfWidth - 60 - x, "Label8");
    Label8->setStyleSheet(QStringLiteral("color:#606060"));

    // The schedule and the commands.
    const QString yyTip = QStringLiteral("(预约时间必须在当前时间的15分钟之后和半年之内)");
    Label(this, QStringLiteral("预约时间:"), x, 1995, 900, "Label6");
    // Wide enough for a whole date text, a leap month's lunar one included.
    txtYyGL = Edit(this, "txtYyGL", x + 900, 1950, 2130, QStringLiteral("公历预约日期") + yyTip);
    txtYyNl = Edit(this, "txtYyNl", x + 3090, 1950, 2250, QStringLiteral("农历预约日期") + yyTip);
    // The date boxes can't be typed in; a click on one reaches txtYy_Click through the event
    // filter.
    for (QLineEdit* e : {txtYyGL, txtYyNl}) {
        e->setReadOnly(true);
        e->installEventFilter(this);
    }
    const QString hmTip = QStringLiteral("预约时间必须在当前时间的15分钟之后和半年之内");
    cboYyHour = Combo(this, "cboYyHour", x + 5400, 1950, 700, hmTip);
    Label(this, QStringLiteral("时"), x + 6130, 1995, 250, "Label10");
    cboYyMin = Combo(this, "cboYyMin", x + 6400, 1950, 700, hmTip);
    Label(this, QStringLiteral("分"), x + 7130, 1995, 250, "Label11");
    // Items are padded to two digits in rising order, so the index equals the value: hour 5 is
    // item 5 with the text "05". The defaults set below, 8 and 30, therefore read 08:30, and
    // ProcTelSelect takes those texts.
    for (int h = 0; h < 24; ++h)
        cboYyHour->addItem(QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')));
    for (int m = 0; m < 60; ++m)
        cboYyMin->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
    cboYyHour->setCurrentIndex(8);
    cboYyMin->setCurrentIndex(30);
    cmdSend[0] = MakeButton(this, "cmdSend_0", QStringLiteral("即时发送(&Q)"), x, 2460, 1260, 420);
    cmdSend[1] = MakeButton(this, "cmdSend_1", QStringLiteral("预约发送(&Y)"), x + 1320, 2460, 1260, 420);
    cmdHistory = MakeButton(this, "cmdHistory", QStringLiteral("短信记录(&H)"), x + 2640, 2460, 1260, 420);
    cmdHistory->setToolTip(QStringLiteral("查看所有短信发送记录"));

    // The account, beside the commands.
    constexpr int frameX = x + 3960;
    auto* Frame2 = Named(new QGroupBox(QStringLiteral("账号信息:"), this), QStringLiteral("Frame2"));
    // With frameX at 6180 + 3960 = 10140, the frame is 13650 - 60 - 10140 = 3450 twips wide. The
    // settings button then starts at 2145 inside it, which leaves 1305 up to the frame's edge.
    Frame2->setGeometry(tw(frameX), tw(2280), tw(kDxqfWidth - 60 - frameX), tw(930));
    QLabel* Label1 = Label(Frame2, QStringLiteral("短信账号"), 90, 390, 0, "Label1");
    Label1->resize(Label1->sizeHint().width(), Label1->height());
    auto* cmdDxSet = MakeButton(Frame2, "cmdDxSet", QStringLiteral("短信设置(&X)"), kDxqfWidth - 60 - frameX - 90 - 1215, 330);
    cmdDxSet->setToolTip(QStringLiteral("短信帐号注册,祝福短信内容设置"));
    auto* lblDxUser = Named(new QLabel(Frame2), QStringLiteral("lblDxUser"));
    // The account text takes what is left between its caption and the button, in pixels, so both
    // must have their final place before this is worked out.
    const int userX = Label1->geometry().right() + 7;
    lblDxUser->setGeometry(userX, Label1->y(), cmdDxSet->x() - 4 - userX, Label1->height());

    connect(cboClass, &QComboBox::activated, this, [this](int) { cboClass_Click(); });
    connect(txtJfTmp, &QLineEdit::returnPressed, this, [this] { txtJfTmp_KeyEnter(); });
    connect(cmdSel, &QPushButton::clicked, this, [this] { cmdSel_Click(true); });
    connect(cmdUnsel, &QPushButton::clicked, this, [this] { cmdSel_Click(false); });
    connect(cmdMdbCls, &QPushButton::clicked, this, [this] { cmdMdbCls_Click(); });
    connect(txtTmp, &QLineEdit::returnPressed, this, [this] { cmdTmpAdd_Click(); });
    connect(cmdTmpAdd, &QPushButton::clicked, this, [this] { cmdTmpAdd_Click(); });
    connect(lstTmp, &QListWidget::itemSelectionChanged, this, [this] { lstTmp_Click(); });
    connect(cmdTmpDel, &QPushButton::clicked, this, [this] { cmdTmpDel_Click(); });
    connect(cmdTmpCls, &QPushButton::clicked, this, [this] { cmdTmpCls_Click(); });
    connect(cmdTmpFAdd, &QPushButton::clicked, this, [this] { cmdTmpFAdd_Click(); });
    connect(txtContent, &QPlainTextEdit::textChanged, this, [this] { txtContent_Change(); });
    // activated fires only when the user picks an item, so setting the index from code does not
    // re-evaluate the panel; such code has to call ProcTelSelect itself.
    connect(cboYyHour, &QComboBox::activated, this, [this](int) { ProcTelSelect(); });
    connect(cboYyMin, &QComboBox::activated, this, [this](int) { ProcTelSelect(); });
    connect(cmdHistory, &QPushButton::clicked, this, [this] { cmdHistory_Click(); });
    connect(cmdDxSet, &QPushButton::clicked, this, [this] { cmdDxSet_Click(); });
    // The index is captured by value because the lambda outlives the loop: 0 is the immediate
    // send, 1 the scheduled one.
    for (int i = 0; i < 2; ++i)
        connect(cmdSend[i], &QPushButton::clicked, this, [this, i] { cmdSend_Click(i); });
}

// The open state is the shared station flag, not the widget's visibility, so showing or hiding the
// panel without setting the flag would leave the two out of step.
bool FrmDxqf::isOpen() const { return g().gDxqfOpen; }

// Returns the temporary numbers in list order, with duplicates left in; an empty list gives an
// empty result.
QStringList FrmDxqf::extraNumbers() const
{
    QStringList n;
    for (int i = 0; i < lstTmp->count(); ++i)
        n << lstTmp->item(i)->text();
    return n;
}

// ---------------------------------------------------------------------------
// Opening and closing.

void FrmDxqf::cmdDuanxin_Click()
{
    if (isOpen())
        closePanel(QStringLiteral("短信群发(▼)"), true);
    else
        openPanel();
}

// Unlike the toggle button, the close picture leaves the main window's title as it is and puts a
// different caption on the button.
void FrmDxqf::Image2_Click()
{
    if (isOpen())
        closePanel(QStringLiteral("短信窗口(▼)"), false);
}

// Each opening starts with an empty temporary list and zero counts, while the message text and the
// schedule keep their values.
void FrmDxqf::openPanel()
{
    host_.showPanelArea(true);
    show();
    raise();
    host_.setCheckBoxes(true);
    for (QLabel* l : {lblTelNums, lblSelNums, lblTmpNums})
        l->setText(QStringLiteral("0"));
    lstTmp->clear();
    txtTmp->clear();
    host_.setDuanxinCaption(QStringLiteral("生日管理(▲)"));
    if (QWidget* w = host_.hostWindow())
        w->setWindowTitle(DxqfWindowCaption(true));
    // Must be set before the two calls below: ProcTelSelect counts ticked rows and allows the
    // child filter only when isOpen() is true.
    g().gDxqfOpen = true;
    host_.ProcCmd();
    ProcTelSelect();
}

// Undoes openPanel, except that the temporary numbers stay in the list until the next opening
// clears them. The flag drops before ProcCmd and enableControls, so both run with the panel
// counted as closed.
void FrmDxqf::closePanel(const QString& buttonCaption, bool caption)
{
    host_.showPanelArea(false);
    hide();
    panelTexts_.withdraw();
    host_.setCheckBoxes(false);
    host_.setDuanxinCaption(buttonCaption);
    if (caption)
        if (QWidget* w = host_.hostWindow())
            w->setWindowTitle(DxqfWindowCaption(false));
    g().gDxqfOpen = false;
    host_.ProcCmd();
    enableControls(false);
}

// Switches the input controls as one group. The history and settings buttons are not in the list
// and stay usable. The send buttons are only ever turned off here; turning them on is left to
// ProcTelSelect, which decides on each one separately.
void FrmDxqf::enableControls(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{cboClass, txtJfTmp, cmdSel, cmdUnsel, txtTmp, lstTmp, cmdMdbCls,
                                                      cmdTmpAdd, cmdTmpFAdd, cmdTmpDel, cmdTmpCls, txtContent, txtYyGL,
                                                      txtYyNl, cboYyHour, cboYyMin})
        w->setEnabled(on);
    for (QLabel* l : lblName1)
        l->setEnabled(on);
    // The child filter ticks rows only the open panel shows and counts.
    if (QAction* a = parentWidget() ? parentWidget()->findChild<QAction*>(QStringLiteral("mnuChild")) : nullptr)
        a->setEnabled(on && isOpen());
    if (!on)
        for (QPushButton* b : cmdSend)
            b->setEnabled(false);
}

// Gathers the panel's state into one input, lets DxqfPanelFor decide, and applies the answer. Call
// it after a change to the ticks, the temporary numbers, the text or the schedule, or the counts
// and send buttons go stale.
void FrmDxqf::ProcTelSelect()
{
    const Station& s = g();
    DxqfPanelInput in;
    in.dxUser = host_.dxUserCaption();
    // The host's rows are counted only while the panel is open; closed, the count is 0 whatever is
    // ticked there.
    in.ticked = isOpen() ? DxqfTickedCount(host_) : 0;
    in.extra = lstTmp->count();
    in.text = txtContent->toPlainText();
    // Only the presence of a value counts: the port text itself is not passed on.
    in.modem = !TrimBlanks(s.gDxSetup.DxUserCom.str()).isEmpty();
    // Of the two date boxes only the Gregorian one feeds the decision.
    in.glText = txtYyGL->text();
    in.hour = cboYyHour->currentText();
    in.minute = cboYyMin->currentText();
    const DxqfPanelState st = DxqfPanelFor(in, svc().clock->now());
    // Comes before the send buttons are set, because enableControls(false) turns both off and
    // would otherwise overwrite the result.
    enableControls(st.controls);
    lblTelNums->setText(QString::number(st.total));
    lblSelNums->setText(QString::number(st.ticked));
    lblTmpNums->setText(QString::number(st.extra));
    cmdSend[0]->setEnabled(st.sendNow);
    cmdSend[1]->setEnabled(st.sendLater);
}

// ---------------------------------------------------------------------------

bool FrmDxqf::eventFilter(QObject* o, QEvent* e)
{
    const QEvent::Type t = e->type();
    // Showing the lit picture covers the plain one, so the pointer's departure is reported to
    // Image3 and not to Image2. That is why the two tests below watch different labels.
    if (o == Image2 && t == QEvent::Enter) {
        Image3->show();
        Image3->raise();
    } else if (o == Image3 && t == QEvent::Leave) {
        Image3->hide();
    }
    // The type test must stay first: the cast to QMouseEvent is valid only once the event is known
    // to be a mouse release. The hover events above also leave through here, unconsumed.
    if (t != QEvent::MouseButtonRelease || static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton)
        return QWidget::eventFilter(o, e);
    if (o == Image2 || o == Image3) {
        // Hidden by hand because the panel closes under the pointer; a lit cross left showing
        // would still be there at the next opening.
        Image3->hide();
        Image2_Click();
        return true;
    }
    if (o == txtYyGL || o == txtYyNl) {
        // An event filter sees the mouse event before the widget does, even a disabled one, so the
        // state is tested here. The release is consumed in both cases.
        if (static_cast<QWidget*>(o)->isEnabled())
            txtYy_Click(o == txtYyNl);
        return true;
    }
    if (o->objectName() == QLatin1String("Label7")) {
        Label7_Click();
        return true;
    }
    // The labels are matched by pointer, and the position found is the index handed to the
    // handler. A release on any other watched object goes on to the base class.
    for (int k = 0; k < 5; ++k)
        if (o == lblName1[k]) {
            lblName1_Click(k);
            return true;
        }
    return QWidget::eventFilter(o, e);
}
