/*
 * Builds and runs the modal editor for one contact's birthday record, or for a batch change of
 * several. Its input is the shared record behind rec(): the constructor creates the widgets with
 * build(), then load() fills them and picks batch, view-only, edit or add behaviour from that
 * record. Changes stay in the widgets until OK, when their values are collected into a plain form
 * and passed to the accept functions. A refusal leads back to the offending box, and any other
 * outcome closes through finish(). Calendar popups, the photo box and the SMS panel work on the
 * same widgets, and their messages go to one status label.
 */
#include "frmAddEdit.h"

#include "contact_state.h"
#include "twips.h"
#include "frmAddEditSms.h"
#include "frmConfirm.h"

#include "calendar/calendar_windows.h"
#include "core/file_dialogs.h"
#include "core/class_lists.h"
#include "core/tab_type.h"
#include "core/station.h"
#include "core/stations.h"
#include "ui/forms.h"
#include "ui/placement.h"
#include "ui/skin.h"
#include "platform/services.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QDir>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>

namespace {

const QString kGlOpt = QStringLiteral("按公历");
const QString kNlOpt = QStringLiteral("按农历");
// Both photo scroll bars run from 0 to this fixed value whatever the photo's size; scrolled()
// turns the position into pixels in proportion.
constexpr int kScrollMax = 30000;
// %1 takes the mark's colour. The :disabled rule keeps a disabled mark gray whatever colour is put
// in.
const QString kMarkStyle = QStringLiteral("QLabel { color: %1 } QLabel:disabled { color: gray }");
// Rows close enough that the editor with its SMS panel fits a 768-pixel screen.
constexpr int kRow = 360;
// Leaves 45 twips between the boxes of two rows (360 - 315).
constexpr int kH = 315;
// Columns of the form, in twips.
constexpr int kLabelA = 120, kFieldA = 1150, kChkA = 2830, kLabelB = 3550, kFieldB = 4650, kChkB = 6330;
// kWide spans both columns: 1150 + 5150 = 6300, which is also where the second column ends (4650 +
// 1650).
constexpr int kField = 1650, kWide = 5150, kDate = kDateBox;
// An 18-digit identity card number shows whole; the box ends before the
// second column's caption.
constexpr int kIdNumber = 2300;
constexpr int kPhotoX = 8300, kPhotoY = 120, kPhotoW = 2650, kPhotoH = 3900;
constexpr int kAddEditWidth = 11340;

// The record belongs to the contact state, not to the dialog, so it outlives the window. The
// caller's data and mode flags come in through it, and OK goes back the same way.
BirthEditRec& rec() { return cs().gBirthEdit; }

}  // namespace

// ---------------------------------------------------------------------------
// Building

QLineEdit* FrmAddEdit::lineEdit(const char* name, int maxLength, int x, int y, int w)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    // A maxLength of 0 leaves Qt's own limit in place. Where a limit is set, QLineEdit silently
    // cuts longer text, also text set from code.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    e->setGeometry(TwRect(x, y, w, kH));
    return e;
}

QComboBox* FrmAddEdit::combo(const char* name, bool editable, int x, int y, int w)
{
    auto* c = new QComboBox(this);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    // Combos stand 15 twips taller than line edits at top and bottom, so they stay centred on the
    // row. Two combos in adjoining rows still have 15 twips between them.
    c->setGeometry(TwRect(x, y - 15, w, kH + 30));
    return c;
}

// Starts 30 twips lower and is 30 shorter than the box, so both end at the same bottom edge. When
// an input is given, the pair goes into labelOf_, which lets enable() gray the caption together
// with its box.
QLabel* FrmAddEdit::caption(const QString& text, int x, int y, int w, QWidget* input, QWidget* parent)
{
    auto* l = new QLabel(text, parent ? parent : this);
    l->setGeometry(TwRect(x, y + 30, w, kH - 30));
    if (input)
        labelOf_.insert(input, l);
    return l;
}

// A plain label acting as a button: it has no click signal, so its clicks and its hover colour
// both come through eventFilter().
QLabel* FrmAddEdit::clearMark(const char* name, const QString& tip, int x, int y, QWidget* parent)
{
    auto* l = new QLabel(QStringLiteral("x"), parent ? parent : this);
    l->setObjectName(QLatin1String(name));
    l->setToolTip(tip);
    l->setGeometry(TwRect(x, y, 180, kH));
    l->setStyleSheet(kMarkStyle.arg(QStringLiteral("#800080")));
    l->setCursor(Qt::PointingHandCursor);
    l->installEventFilter(this);
    return l;
}

FrmAddEdit::FrmAddEdit(EditorProbes& probes, QWidget* owner) : QDialog(owner), probes_(probes)
{
    setObjectName(QStringLiteral("frmAddEdit"));
    // CustomizeWindowHint with only the title hint leaves out the close button, in line with
    // closeEvent(), which ignores every close that does not come from finish().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    // The order matters: load() writes into widgets that build() creates, and the window can be
    // centred only once build() has fixed its size.
    build();
    load();
    CentreOnScreen(this);
}

// Pairs with the end of load(), where the flag is set.
FrmAddEdit::~FrmAddEdit() { g().gAddEditOpen = false; }

// Lays the form out from top to bottom with y as a running position in twips, so a row inserted
// here pushes down everything that follows. The batch check boxes and the photo box have their own
// fixed positions and do not follow y. Tab order follows the order in which the widgets are
// created.
void FrmAddEdit::build()
{
    int y = 120;
    txtAbout = lineEdit("txtAbout", 16, kFieldA, y, kField);
    caption(QStringLiteral("姓名:"), kLabelA, y, 1000, txtAbout);
    txtNichen = lineEdit("txtNichen", 16, kFieldB, y, kField);
    caption(QStringLiteral("昵称:"), kLabelB, y, 1000, txtNichen);

    y += kRow;
    cboSex = combo("cboSex", false, kFieldA, y, kField);
    caption(QStringLiteral("性别:"), kLabelA, y, 1000, cboSex);
    cboChenhu = combo("cboChenhu", true, kFieldB, y, kField);
    caption(QStringLiteral("称谓:"), kLabelB, y, 1000, cboChenhu);

    y += kRow;
    cboType = combo("cboType", false, kFieldA, y, kField);
    caption(QStringLiteral("类别:"), kLabelA, y, 1000, cboType);
    cboClass = combo("cboClass", true, kFieldB, y, kField);
    caption(QStringLiteral("部门/类型:"), kLabelB, y, 1100, cboClass);

    y += kRow;
    cboNums = combo("cboNums", false, kFieldA, y, kField);
    cboNums->setToolTip(QStringLiteral("提醒天数是指提前多少天开始提醒,网络短信时也作为预约天数"));
    caption(QStringLiteral("提醒天数:"), kLabelA, y, 1000, cboNums);
    cboDuanXin = combo("cboDuanXin", false, kFieldB, y, kField);
    cboDuanXin->setToolTip(QStringLiteral("选\"是\",允许这条生日记录的生日/婚日/满月/百天/半岁/附加/成长祝福短信"));
    caption(QStringLiteral("短信祝福:"), kLabelB, y, 1100, cboDuanXin);

    // Makes the check boxes that unlock one field each in batch mode. They start hidden and only
    // loadBatch() shows them. The clicked signal does not fire for setChecked(), so resetting them
    // from code does not run chkClicked().
    const auto chk = [this](const char* name, int x, int yy) {
        auto* c = new QCheckBox(QStringLiteral("修改"), this);
        c->setObjectName(QLatin1String(name));
        c->setGeometry(TwRect(x, yy, 700, kH));
        c->hide();
        connect(c, &QCheckBox::clicked, this, [this, c] { chkClicked(c); });
        return c;
    };
    // The y values repeat the rows above by hand: 120 + 2 * 360 = 840 is the type and class row,
    // 120 + 3 * 360 = 1200 the reminder and SMS row. Adding a row above them means changing these
    // too.
    chkP_Type = chk("chkP_Type", kChkA, 120 + 2 * kRow);
    chkP_Class = chk("chkP_Class", kChkB, 120 + 2 * kRow);
    chkP_TxNums = chk("chkP_TxNums", kChkA, 120 + 3 * kRow);
    chkP_DuanXin = chk("chkP_DuanXin", kChkB, 120 + 3 * kRow);

    y += kRow;
    txtTel = lineEdit("txtTel", 11, kFieldA, y, kField);
    caption(QStringLiteral("移动电话:"), kLabelA, y, 1000, txtTel);
    txtgdTel = lineEdit("txtgdTel", 20, kFieldB, y, kField);
    txtgdTel->setToolTip(QStringLiteral("其他电话不能超过20个字符,不能出现\"-\"符号"));
    caption(QStringLiteral("其他电话:"), kLabelB, y, 1100, txtgdTel);

    // Builds one date row: a solar and a lunar box, a month-and-day button for each, and the pair
    // of radio buttons that picks the calendar. The boxes are read-only and are filled by the
    // pickers, which set both calendars together, so typing cannot make the two disagree. Only the
    // solar box is tied to the caption.
    const auto dateRow = [this](int yy, const char* gl, const char* nl, const char* bgl, const char* bnl,
                                std::array<QRadioButton*, 2>& opt, const char* optName, const QString& label,
                                const QString& what) {
        QLineEdit* g1 = lineEdit(gl, 0, kFieldA, yy, kDate);
        QLineEdit* n1 = lineEdit(nl, 0, 3600, yy, kDate);
        for (QLineEdit* b : {g1, n1}) {
            b->setReadOnly(true);
            b->installEventFilter(this);
        }
        caption(label, kLabelA, yy, 1000, g1);
        auto* bg = new QPushButton(QStringLiteral("…"), this);
        bg->setObjectName(QLatin1String(bgl));
        bg->setGeometry(TwRect(3260, yy, 300, kH));
        bg->setToolTip(QStringLiteral("只有月日的公历") + what + QStringLiteral("输入"));
        auto* bn = new QPushButton(QStringLiteral("…"), this);
        bn->setObjectName(QLatin1String(bnl));
        bn->setGeometry(TwRect(5710, yy, 300, kH));
        bn->setToolTip(QStringLiteral("只有月日的农历") + what + QStringLiteral("输入"));
        for (QPushButton* b : {bg, bn})
            connect(b, &QPushButton::clicked, this, [this, b] { monthDayClicked(b); });
        // Radio buttons exclude each other among the children of one parent. Without a frame of
        // their own, the birth and wedding pairs would form a single group and only one of the
        // four could be checked.
        auto* frame = new QWidget(this);
        frame->setGeometry(TwRect(6050, yy, 2000, kH));
        for (int i = 0; i < 2; ++i) {
            opt[size_t(i)] = new QRadioButton(i == 0 ? kGlOpt : kNlOpt, frame);
            opt[size_t(i)]->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(optName)).arg(i));
            opt[size_t(i)]->setGeometry(TwRect(i * 1000, 0, 1000, kH));
            connect(opt[size_t(i)], &QRadioButton::clicked, this, [this] { enableDateOptions(); });
        }
        return std::make_tuple(g1, n1, bg, bn);
    };
    y += kRow;
    // The tuple comes back as solar box, lunar box, solar button, lunar button; the targets must
    // keep that order, because the types alone would not reveal a swap.
    std::tie(txtSr_GL, txtSr_NL, cmdSr_GL, cmdSr_NL) =
        dateRow(y, "txtSr_GL", "txtSr_NL", "cmdSr_GL", "cmdSr_NL", OptSr, "OptSr", QStringLiteral("出生日期:"),
                QStringLiteral("生日"));
    lblSrDel = clearMark("lblSrDel", QStringLiteral("清空出生日期"), 8060, y);
    y += kRow;
    std::tie(txtHr_GL, txtHr_NL, cmdHr_GL, cmdHr_NL) =
        dateRow(y, "txtHr_GL", "txtHr_NL", "cmdHr_GL", "cmdHr_NL", OptHr, "OptHr", QStringLiteral("结婚日期:"),
                QStringLiteral("婚日"));
    lblHrDel = clearMark("lblHrDel", QStringLiteral("清空结婚日期"), 8060, y);

    y += kRow;
    txtHfr_GL = lineEdit("txtHfr_GL", 0, kFieldA, y, kDate);
    txtHfr_GL->setReadOnly(true);
    txtHfr_GL->installEventFilter(this);
    caption(QStringLiteral("回访日期:"), kLabelA, y, 1000, txtHfr_GL);
    lblHfDel = clearMark("lblHfDel", QStringLiteral("清空回访日期"), 3260, y);
    txtQQ_MSN = lineEdit("txtQQ_MSN", 20, kFieldB, y, kField);
    caption(QStringLiteral("QQ/MSN:"), kLabelB, y, 1000, txtQQ_MSN);

    y += kRow;
    txtCompany = lineEdit("txtCompany", 60, kFieldA, y, kWide);
    caption(QStringLiteral("公司名称:"), kLabelA, y, 1000, txtCompany);
    y += kRow;
    txtAddress = lineEdit("txtAddress", 80, kFieldA, y, kWide);
    caption(QStringLiteral("地址:"), kLabelA, y, 1000, txtAddress);
    y += kRow;
    txtSfzNo = lineEdit("txtSfzNo", 18, kFieldA, y, kIdNumber);
    caption(QStringLiteral("(身份)证号:"), kLabelA, y, 1050, txtSfzNo);
    txtNo = lineEdit("txtNo", 12, kFieldB, y, kField);
    txtNo->setToolTip(QStringLiteral("工号/卡号最多12个数字"));
    caption(QStringLiteral("卡号:"), kLabelB, y, 1000, txtNo);
    y += kRow;
    cboNoType = combo("cboNoType", false, kFieldA, y, kField);
    caption(QStringLiteral("卡型:"), kLabelA, y, 1000, cboNoType);
    txtJifen = lineEdit("txtJifen", 8, kFieldB, y, kField);
    caption(QStringLiteral("积分/金额:"), kLabelB, y, 1100, txtJifen);
    y += kRow;
    txtjsNo = lineEdit("txtjsNo", 12, kFieldA, y, kField);
    txtjsNo->setToolTip(QStringLiteral("工号/卡号最多12个数字"));
    caption(QStringLiteral("介绍卡号:"), kLabelA, y, 1000, txtjsNo);
    txtstrPic = lineEdit("txtstrPic", kPicPathMax, kFieldB, y, 8040 - kFieldB);
    txtstrPic->setToolTip(QStringLiteral("照片路径长度不能超过%1个字符").arg(kPicPathMax));
    caption(QStringLiteral("照片路径:"), kLabelB, y, 1100, txtstrPic);
    lblZpDel = clearMark("lblZpDel", QStringLiteral("清空照片"), 8060, y);
    // Card data and the photo path are shown but cannot be typed. The path changes only through
    // the browse button and the clear mark. Using setEnabled() instead of enable() leaves the
    // captions ungrayed.
    for (QWidget* w : {static_cast<QWidget*>(txtNo), static_cast<QWidget*>(cboNoType),
                       static_cast<QWidget*>(txtJifen), static_cast<QWidget*>(txtjsNo),
                       static_cast<QWidget*>(txtstrPic)})
        w->setEnabled(false);

    // The photo box.
    picZhaopian = new QFrame(this);
    picZhaopian->setObjectName(QStringLiteral("picZhaopian"));
    picZhaopian->setFrameShape(QFrame::Box);
    picZhaopian->setGeometry(TwRect(kPhotoX, kPhotoY, kPhotoW, kPhotoH));
    imgZhaopian = new QLabel(picZhaopian);
    imgZhaopian->setObjectName(QStringLiteral("imgZhaopian"));
    // The pixmap is stretched to the label's size, so setting the label's geometry is all it takes
    // to scale the photo. As a child of the frame, the label is clipped by it when the photo is
    // larger.
    imgZhaopian->setScaledContents(true);
    imgZhaopian->installEventFilter(this);
    vscrZhaopian = new QScrollBar(Qt::Vertical, this);
    vscrZhaopian->setObjectName(QStringLiteral("vscrZhaopian"));
    vscrZhaopian->setGeometry(TwRect(kPhotoX + kPhotoW, kPhotoY, 255, kPhotoH));
    hscrZhaopian = new QScrollBar(Qt::Horizontal, this);
    hscrZhaopian->setObjectName(QStringLiteral("hscrZhaopian"));
    hscrZhaopian->setGeometry(TwRect(kPhotoX, kPhotoY + kPhotoH, kPhotoW, 255));
    for (QScrollBar* b : {vscrZhaopian, hscrZhaopian}) {
        b->setRange(0, kScrollMax);
        b->setEnabled(false);
        b->hide();
        connect(b, &QScrollBar::valueChanged, this, [this] { scrolled(); });
    }
    const auto photoButton = [this](const char* name, const QString& text, const QString& tip, int x) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setGeometry(TwRect(x, kPhotoY + kPhotoH + 360, 860, 400));
        return b;
    };
    cmdView = photoButton("cmdView", QStringLiteral("浏览(&B)"), QStringLiteral("指定照片文件"), kPhotoX);
    cmdRefresh = photoButton("cmdRefresh", QStringLiteral("刷新(&R)"), QStringLiteral("重新显示原始照片"), kPhotoX + 900);
    cmdAll = photoButton("cmdAll", QStringLiteral("原图(&A)"), QStringLiteral("按照片原始大小显示"), kPhotoX + 1800);
    cmdRefresh->setEnabled(false);
    cmdAll->setEnabled(false);
    connect(cmdView, &QPushButton::clicked, this, &FrmAddEdit::cmdView_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &FrmAddEdit::cmdRefresh_Click);
    connect(cmdAll, &QPushButton::clicked, this, &FrmAddEdit::cmdAll_Click);

    // The remark.
    y += kRow;
    txtBeizhu = TextBox(this);
    txtBeizhu->setObjectName(QStringLiteral("txtBeizhu"));
    txtBeizhu->setToolTip(QStringLiteral("生日备注长度不限,不能出现\">>\"或\">>>\"这类组合字符!"));
    txtBeizhu->setGeometry(TwRect(kFieldA, y, kAddEditWidth - kFieldA - 120, 900));
    caption(QStringLiteral("备注:"), kLabelA, y, 1000, txtBeizhu);

    // The extra dates.
    y += 1000;
    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    for (int i = 1; i <= 8; ++i)
        TabStrip1->addTab(QStringLiteral("附加提醒%1").arg(i));
    TabStrip1->setGeometry(TwRect(kLabelA, y, kAddEditWidth - 240, 360));
    // tabBarClicked gives -1 for a click beside the tabs. Qt counts tabs from 0 while
    // TabStrip1_Click() counts from 1, so the third tab arrives as 2 and goes on as 3.
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0)
            TabStrip1_Click(i + 1);
    });
    y += 380;
    auto* fjPanel = new QFrame(this);
    fjPanel->setObjectName(QStringLiteral("fjPanel"));
    fjPanel->setFrameShape(QFrame::StyledPanel);
    fjPanel->setGeometry(TwRect(kLabelA, y, kAddEditWidth - 240, 520));
    const int fy = 100;
    auto* nameLabel = new QLabel(QStringLiteral("提醒名称:"), fjPanel);
    nameLabel->setGeometry(TwRect(100, fy + 30, 950, kH - 30));
    auto* dateLabel = new QLabel(QStringLiteral("提醒日期:"), fjPanel);
    dateLabel->setGeometry(TwRect(2750, fy + 30, 950, kH - 30));
    // All eight reminders are stacked at the same place, and TabStrip1_Click() shows one of them
    // at a time.
    for (int i = 0; i < 8; ++i) {
        txtFjAbout[i] = new QLineEdit(fjPanel);
        txtFjAbout[i]->setObjectName(QStringLiteral("txtFjAbout_%1").arg(i));
        txtFjAbout[i]->setMaxLength(16);
        txtFjAbout[i]->setGeometry(TwRect(1050, fy, kField, kH));
        // The eight name boxes share one caption, and so do the eight solar date boxes. After
        // enable() on several of them, the last call decides whether the caption is gray.
        labelOf_.insert(txtFjAbout[i], nameLabel);
        txtFjSr_GL[i] = new QLineEdit(fjPanel);
        txtFjSr_GL[i]->setObjectName(QStringLiteral("txtFjSr_GL_%1").arg(i));
        txtFjSr_GL[i]->setGeometry(TwRect(3700, fy, kDate, kH));
        labelOf_.insert(txtFjSr_GL[i], dateLabel);
        txtFjSr_NL[i] = new QLineEdit(fjPanel);
        txtFjSr_NL[i]->setObjectName(QStringLiteral("txtFjSr_NL_%1").arg(i));
        txtFjSr_NL[i]->setGeometry(TwRect(6150, fy, kDate, kH));
        for (QLineEdit* b : {txtFjSr_GL[i], txtFjSr_NL[i]}) {
            b->setReadOnly(true);
            b->installEventFilter(this);
        }
        // One frame per reminder, again to keep each pair of radio buttons a group of its own; it
        // also lets the pair be hidden in one go.
        frameFj[i] = new QFrame(fjPanel);
        frameFj[i]->setObjectName(QStringLiteral("frameFj_%1").arg(i));
        frameFj[i]->setGeometry(TwRect(8600, fy, 2000, kH));
        OptFj1[i] = new QRadioButton(kGlOpt, frameFj[i]);
        OptFj1[i]->setObjectName(QStringLiteral("OptFj1_%1").arg(i));
        OptFj1[i]->setGeometry(TwRect(0, 0, 1000, kH));
        OptFj2[i] = new QRadioButton(kNlOpt, frameFj[i]);
        OptFj2[i]->setObjectName(QStringLiteral("OptFj2_%1").arg(i));
        OptFj2[i]->setGeometry(TwRect(1000, 0, 1000, kH));
        for (QRadioButton* r : {OptFj1[i], OptFj2[i]})
            connect(r, &QRadioButton::clicked, this, [this] { enableDateOptions(); });
    }
    // One pair of buttons serves all eight reminders, so its target and its enabled state depend
    // on fjShown_.
    cmdFjSr_GL = new QPushButton(QStringLiteral("…"), fjPanel);
    cmdFjSr_GL->setObjectName(QStringLiteral("cmdFjSr_GL"));
    cmdFjSr_GL->setGeometry(TwRect(5810, fy, 300, kH));
    cmdFjSr_GL->setToolTip(QStringLiteral("只有月日的公历日期输入"));
    cmdFjSr_NL = new QPushButton(QStringLiteral("…"), fjPanel);
    cmdFjSr_NL->setObjectName(QStringLiteral("cmdFjSr_NL"));
    cmdFjSr_NL->setGeometry(TwRect(8260, fy, 300, kH));
    cmdFjSr_NL->setToolTip(QStringLiteral("只有月日的农历日期输入"));
    for (QPushButton* b : {cmdFjSr_GL, cmdFjSr_NL})
        connect(b, &QPushButton::clicked, this, [this, b] { monthDayClicked(b); });
    lblFjDel = clearMark("lblFjDel", QStringLiteral("清空提醒日期"), 10650, fy, fjPanel);

    // The SMS panel, then the buttons and the status bar.
    y += 620;
    // The panel works directly on these boxes and reports through the callback. The callback
    // writes to panel1, which is created further down, so it must not be called before build() has
    // got that far.
    sms_ = new FrmAddEditSms({txtAbout, cboType, txtTel, txtNichen, cboChenhu,
                              [this](const QString& text) { setPanelText(text); }},
                             this);
    sms_->move(sms_->x(), tw(y));
    y += FrmAddEditSms::panelHeight() + 100;
    cmdOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(TwRect(kAddEditWidth - 3240, y, 1400, 400));
    cmdNo = new QPushButton(QStringLiteral("取消(&N)"), this);
    cmdNo->setObjectName(QStringLiteral("cmdNo"));
    cmdNo->setGeometry(TwRect(kAddEditWidth - 1640, y, 1400, 400));
    // Keeps Enter from treating either button as the dialog's default; keyPressEvent() swallows
    // Enter for the same reason.
    for (QPushButton* b : {cmdOK, cmdNo})
        b->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &FrmAddEdit::cmdOK_Click);
    connect(cmdNo, &QPushButton::clicked, this, &FrmAddEdit::cmdNo_Click);
    y += 500;
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(TwRect(0, y, kAddEditWidth, 330));
    panel1 = new QLabel(StatusBar1);
    panel1->setObjectName(QStringLiteral("panel1"));
    StatusBar1->addWidget(panel1, 1);
    // The window ends where the 330-twip status bar ends.
    setFixedSize(TwSize(kAddEditWidth, y + 330));

    // The activated signal fires only for a choice made by the user. With currentIndexChanged,
    // filling the form in loadContact() would already rewrite the salutation and the class list.
    connect(cboSex, &QComboBox::activated, this, [this] { cboSex_Click(); });
    connect(cboType, &QComboBox::activated, this, [this] { cboType_Click(); });
    setMouseTracking(true);
}

// ---------------------------------------------------------------------------
// Loading

void FrmAddEdit::enable(QWidget* w, bool on)
{
    w->setEnabled(on);
    if (QLabel* l = labelOf_.value(w))
        l->setEnabled(on);
}

void FrmAddEdit::load()
{
    const BirthEditRec& e = rec();
    ApplySkin(this);
    // The reminder can start 0 to 14 days ahead. The combo is not editable, so a stored number
    // outside that range finds no entry and leaves the selection as it was.
    for (int i = 0; i <= 14; ++i)
        cboNums->addItem(QString::number(i));
    cboDuanXin->addItems({QStringLiteral("否"), QStringLiteral("是")});
    // Entries 1 to 8 of the row are used; index 0 is left out.
    for (int n = 1; n <= 8; ++n)
        cboType->addItem(g().gTabType[1][size_t(n)]);

    if (e.Batch)
        loadBatch();
    else
        loadContact();
    // Comes after the filling, so its status text is the one that stays. Batch wins when both
    // flags are set.
    if (e.ViewOnly && !e.Batch)
        setViewOnly();
    // Needs the radio buttons already set by loadContact(), because it enables the month-and-day
    // buttons according to the shown reminder's calendar.
    if (!e.Batch)
        TabStrip1_Click(1);

    // An empty name in the record is what marks an addition; there is no separate flag for it.
    if (e.Batch)
        setWindowTitle(QStringLiteral("多个生日修改"));
    else if (e.ViewOnly)
        setWindowTitle(QStringLiteral("生日查看"));
    else if (!e.About.isEmpty())
        setWindowTitle(QStringLiteral("生日修改"));
    else
        setWindowTitle(QStringLiteral("生日添加"));
    // The type can be changed only for an existing contact opened for editing. In batch mode its
    // check box may unlock it later.
    if (e.About.isEmpty() || e.ViewOnly || e.Batch)
        enable(cboType, false);
    sms_->arrange(!e.Batch && !e.About.isEmpty(), {cmdOK, cmdNo, StatusBar1}, this);
    g().gAddEditOpen = true;
}

// Starts with every input locked, so an OK without any tick finds no field switched on. The four
// check boxes then unlock type, class, reminder days and SMS greeting one by one through
// chkClicked().
void FrmAddEdit::loadBatch()
{
    const BirthEditRec& e = rec();
    for (QCheckBox* c : {chkP_Type, chkP_Class, chkP_TxNums, chkP_DuanXin}) {
        c->show();
        c->setChecked(false);
    }
    for (QLabel* m : {lblSrDel, lblHrDel, lblHfDel, lblFjDel, lblZpDel})
        m->setEnabled(false);
    GetInitClass(e.Type);
    cboClass->setEditText(QString());
    enable(cboClass, false);
    cboType->setCurrentText(e.Type);
    enable(cboType, false);
    // Starting values only: batchForm() also passes on whether each box is enabled, and both of
    // these stay disabled until ticked.
    cboNums->setCurrentText(QStringLiteral("7"));
    enable(cboNums, false);
    cboDuanXin->setCurrentText(QStringLiteral("否"));
    enable(cboDuanXin, false);
    for (QWidget* w : QList<QWidget*>{txtAbout, txtNichen, cboSex, cboChenhu, txtTel, txtgdTel, txtSr_GL, txtSr_NL,
                                      txtHr_GL, txtHr_NL, txtHfr_GL, txtQQ_MSN, txtCompany, txtAddress, txtSfzNo,
                                      txtBeizhu, OptSr[0], OptSr[1], OptHr[0], OptHr[1], cmdSr_GL, cmdSr_NL, cmdHr_GL,
                                      cmdHr_NL, cmdView, TabStrip1, cmdFjSr_GL, cmdFjSr_NL, txtNo, cboNoType,
                                      txtJifen, txtjsNo, txtstrPic})
        enable(w, false);
    for (int i = 0; i < 8; ++i)
        for (QWidget* w : QList<QWidget*>{txtFjAbout[i], txtFjSr_GL[i], txtFjSr_NL[i], OptFj1[i], OptFj2[i]})
            enable(w, false);
    OptSr[0]->setChecked(true);
    OptHr[0]->setChecked(true);
}

// Copies the record into the widgets. Most setters used here raise no handler, so dependent states
// are settled by the explicit call at the end.
void FrmAddEdit::loadContact()
{
    const BirthEditRec& e = rec();
    cboSex->addItems({QStringLiteral(" "), QStringLiteral("男"), QStringLiteral("女")});
    cboNoType->addItems({QStringLiteral("积分卡"), QStringLiteral("储值卡")});
    // The SMS lists first: what says that they were read never hides that
    // the lists of the boxes could not be.
    if (!e.Tel.isEmpty() && StationSyncs())
        sms_->readLists(e.Tel);
    GetInitClass(e.Type);
    GetInitChenhu();
    txtAbout->setText(e.About);
    txtNichen->setText(e.Nichen);
    // On a combo that is not editable, setCurrentText() does nothing when no entry matches. An
    // empty sex in the record, for example, leaves the first entry, a single space, selected.
    cboType->setCurrentText(e.Type);
    cboSex->setCurrentText(e.Sex);
    cboChenhu->setEditText(e.Chenhu);
    txtTel->setText(e.Tel);
    txtgdTel->setText(e.gdTel);
    txtBeizhu->setPlainText(RemarkToBox(e.Beizhu));
    txtSr_GL->setText(e.SrGl);
    txtSr_NL->setText(e.SrNl);
    OptSr[0]->setChecked(e.SrIsGl);
    OptSr[1]->setChecked(!e.SrIsGl);
    txtHr_GL->setText(e.HrGl);
    txtHr_NL->setText(e.HrNl);
    OptHr[0]->setChecked(e.HrIsGl);
    OptHr[1]->setChecked(!e.HrIsGl);
    txtHfr_GL->setText(e.strHfr);
    cboNums->setCurrentText(QString::number(e.intNums));
    cboDuanXin->setCurrentText(e.Duanxin);
    cboClass->setEditText(e.Class);
    txtQQ_MSN->setText(e.QQ_MSN);
    txtCompany->setText(e.Company);
    txtAddress->setText(e.Address);
    txtSfzNo->setText(e.SfzNo);
    txtstrPic->setText(e.strPic);
    // A stored path may be longer than the box is wide, so the tooltip shows it whole. Without a
    // photo the tip about the length limit stays.
    txtstrPic->setToolTip(e.strPic.isEmpty() ? txtstrPic->toolTip() : e.strPic);
    if (!e.strPic.isEmpty() && !FitPhoto())
        photoError();
    txtNo->setText(e.No);
    // findText() gives -1 for an unknown card type, which leaves the combo blank instead of
    // showing a wrong type.
    cboNoType->setCurrentIndex(cboNoType->findText(e.NoType));
    txtJifen->setText(QString::number(e.Jifen));
    txtjsNo->setText(e.jsNo);
    for (int i = 0; i < 8; ++i) {
        txtFjAbout[i]->setText(e.AboutFj[i]);
        txtFjSr_GL[i]->setText(e.SrFjGl[i]);
        txtFjSr_NL[i]->setText(e.SrFjNl[i]);
        OptFj1[i]->setChecked(e.SrFjIsGl[i]);
        OptFj2[i]->setChecked(!e.SrFjIsGl[i]);
    }
    // setChecked() does not emit clicked, so the boxes and buttons have to be matched to the
    // loaded calendar choices here.
    enableDateOptions();
}

// Locks the inputs and OK but leaves the tab strip, the cancel button and the photo's refresh and
// full-size buttons out of the list, so a reader can still browse the reminders and look at the
// photo.
void FrmAddEdit::setViewOnly()
{
    const QList<QWidget*> inputs{txtAbout, txtNichen, cboSex, cboChenhu, cboType, cboClass, cboNums, cboDuanXin,
                                 txtTel, txtgdTel, txtSr_GL, txtSr_NL, OptSr[0], OptSr[1], txtHr_GL, txtHr_NL,
                                 OptHr[0], OptHr[1], txtHfr_GL, txtQQ_MSN, txtCompany, txtAddress, txtSfzNo,
                                 cmdSr_GL, cmdSr_NL, cmdHr_GL, cmdHr_NL, cmdFjSr_GL, cmdFjSr_NL, lblSrDel,
                                 lblHrDel, lblHfDel, lblFjDel, lblZpDel, cmdView, cmdOK, txtNo, cboNoType,
                                 txtJifen, txtjsNo, txtstrPic};
    for (QWidget* w : inputs)
        enable(w, false);
    for (int i = 0; i < 8; ++i)
        for (QWidget* w : QList<QWidget*>{txtFjAbout[i], txtFjSr_GL[i], txtFjSr_NL[i], OptFj1[i], OptFj2[i]})
            enable(w, false);
    // Read-only instead of disabled, so a long remark can still be scrolled and copied.
    txtBeizhu->setReadOnly(true);
    setPanelText(QStringLiteral("双击生日记录、离线从站时查看生日记录!"));
}

// Leaves usable only the box and button of the calendar chosen for each date; the other box still
// shows the matching date. It calls setEnabled() and not enable(), because the caption is tied to
// the solar box and would turn gray whenever the lunar calendar is chosen.
void FrmAddEdit::enableDateOptions()
{
    // In these modes the date inputs are locked as a whole, and going on would unlock half of them
    // again.
    if (rec().Batch || rec().ViewOnly)
        return;
    const bool sr = OptSr[0]->isChecked(), hr = OptHr[0]->isChecked();
    txtSr_GL->setEnabled(sr);
    cmdSr_GL->setEnabled(sr);
    txtSr_NL->setEnabled(!sr);
    cmdSr_NL->setEnabled(!sr);
    txtHr_GL->setEnabled(hr);
    cmdHr_GL->setEnabled(hr);
    txtHr_NL->setEnabled(!hr);
    cmdHr_NL->setEnabled(!hr);
    for (int i = 0; i < 8; ++i) {
        txtFjSr_GL[i]->setEnabled(OptFj1[i]->isChecked());
        txtFjSr_NL[i]->setEnabled(!OptFj1[i]->isChecked());
    }
    cmdFjSr_GL->setEnabled(OptFj1[fjShown_]->isChecked());
    cmdFjSr_NL->setEnabled(!OptFj1[fjShown_]->isChecked());
}

// A failed read is only reported in the status bar; the box is editable, so a salutation can still
// be typed.
void FrmAddEdit::GetInitChenhu()
{
    QStringList names;
    const bool ok = ReadChenhuList(names);
    // Adding entries to an empty combo makes Qt select the first one and overwrite the edit text.
    // Saving and restoring the text prevents that.
    const QString typed = cboChenhu->currentText();
    cboChenhu->addItems(names);
    cboChenhu->setEditText(typed);
    if (!ok)
        setPanelText(ChenhuListFailure(QStringLiteral("提取称谓出错!")));
}

// Adds the classes of the given type to the list and keeps the text in the box. It does not clear
// first, so a caller that refills the list has to do so, or the old type's entries stay.
void FrmAddEdit::GetInitClass(const QString& caption)
{
    QStringList classes;
    const int k = GetTypeIndex(caption);
    const bool ok = ReadClassList(k, classes);
    const QString typed = cboClass->currentText();
    cboClass->addItems(classes);
    cboClass->setEditText(typed);
    if (!ok)
        setPanelText(ClassListFailure(k, QStringLiteral("提取部门/类型出错!")));
}

QString FrmAddEdit::panelText() const { return panel1->text(); }
void FrmAddEdit::setPanelText(const QString& text) { panel1->setText(text); }

// ---------------------------------------------------------------------------
// The form's values

AddEditForm FrmAddEdit::form() const
{
    AddEditForm f;
    f.About = txtAbout->text();
    f.Nichen = txtNichen->text();
    f.Type = cboType->currentText();
    f.Sex = cboSex->currentText();
    f.Chenhu = cboChenhu->currentText();
    f.Tel = txtTel->text();
    f.gdTel = txtgdTel->text();
    f.SrGl = txtSr_GL->text();
    f.SrNl = txtSr_NL->text();
    f.SrIsGl = OptSr[0]->isChecked();
    f.HrGl = txtHr_GL->text();
    f.HrNl = txtHr_NL->text();
    f.HrIsGl = OptHr[0]->isChecked();
    f.Hfr = txtHfr_GL->text();
    f.Nums = cboNums->currentText();
    f.Duanxin = cboDuanXin->currentText();
    f.Class = cboClass->currentText();
    f.Beizhu = txtBeizhu->toPlainText();
    f.QQ_MSN = txtQQ_MSN->text();
    f.Company = txtCompany->text();
    f.Address = txtAddress->text();
    f.SfzNo = txtSfzNo->text();
    f.Pic = txtstrPic->text();
    for (int i = 0; i < 8; ++i) {
        f.FjAbout[i] = txtFjAbout[i]->text();
        f.FjGl[i] = txtFjSr_GL[i]->text();
        f.FjNl[i] = txtFjSr_NL[i]->text();
        // The two radio buttons exclude each other, so the first one alone tells the calendar.
        f.FjIsGl[i] = OptFj1[i]->isChecked();
    }
    return f;
}

// Writes the form back after the accept step may have changed its text. Boxes whose text is
// unchanged are left alone, because setting text moves the cursor and drops the undo history.
void FrmAddEdit::showForm(const AddEditForm& f)
{
    // Only the boxes the cleaning touches.
    const auto set = [](QLineEdit* e, const QString& t) {
        if (e->text() != t)
            e->setText(t);
    };
    set(txtAbout, f.About);
    set(txtNichen, f.Nichen);
    set(txtQQ_MSN, f.QQ_MSN);
    set(txtCompany, f.Company);
    set(txtAddress, f.Address);
    set(txtgdTel, f.gdTel);
    set(txtSfzNo, f.SfzNo);
    if (txtBeizhu->toPlainText() != f.Beizhu)
        txtBeizhu->setPlainText(f.Beizhu);
    if (cboClass->currentText() != f.Class)
        cboClass->setEditText(f.Class);
    if (cboChenhu->currentText() != f.Chenhu)
        cboChenhu->setEditText(f.Chenhu);
    for (int i = 0; i < 8; ++i)
        set(txtFjAbout[i], f.FjAbout[i]);
}

// The enabled state carries the meaning here: chkClicked() enables a box when its check box is
// ticked, so an enabled box means that the field is to be changed. Disabling one of these four for
// another reason would drop its change.
BatchForm FrmAddEdit::batchForm() const
{
    BatchForm f;
    f.typeOn = cboType->isEnabled();
    f.classOn = cboClass->isEnabled();
    f.numsOn = cboNums->isEnabled();
    f.duanxinOn = cboDuanXin->isEnabled();
    f.type = cboType->currentText();
    f.cls = cboClass->currentText();
    f.nums = cboNums->currentText();
    f.duanxin = cboDuanXin->currentText();
    return f;
}

// Shows why the input was refused and puts the cursor there. An empty message leaves the status
// text standing. A negative selLength selects the whole line, 0 leaves the selection alone, and a
// positive one selects that many characters from selStart.
void FrmAddEdit::showCheck(const EditCheck& c)
{
    if (!c.message.isEmpty())
        setPanelText(c.message);
    QWidget* box = nullptr;
    QLineEdit* line = nullptr;
    switch (c.box) {
    case EditBox::None:
        return;
    case EditBox::About:
        line = txtAbout;
        break;
    case EditBox::Tel:
        line = txtTel;
        break;
    case EditBox::gdTel:
        line = txtgdTel;
        break;
    case EditBox::Class:
        // The combo takes the focus while the selection is made in its inner line edit, which
        // exists because the combo is editable.
        line = cboClass->lineEdit();
        box = cboClass;
        break;
    case EditBox::FjAbout:
        // Only the shown reminder's box is visible, so its tab must come forward first. fj counts
        // from 0 and the click handler from 1: fj 2 opens tab 3.
        TabStrip1->setCurrentIndex(c.fj);
        TabStrip1_Click(c.fj + 1);
        line = txtFjAbout[size_t(c.fj)];
        break;
    case EditBox::Beizhu: {
        txtBeizhu->setFocus();
        QTextCursor cur = txtBeizhu->textCursor();
        // The first call sets the anchor, the second moves the cursor and keeps the anchor, so the
        // text between them is selected.
        cur.setPosition(c.selStart);
        cur.setPosition(c.selStart + c.selLength, QTextCursor::KeepAnchor);
        txtBeizhu->setTextCursor(cur);
        return;
    }
    }
    (box ? box : line)->setFocus();
    if (c.selLength < 0)
        line->selectAll();
    else if (c.selLength > 0)
        line->setSelection(c.selStart, c.selLength);
}

// The one way out for both OK and cancel. closing_ goes up before done(), so that closeEvent() no
// longer refuses. ViewOnly is cleared because the record outlives the window and the flag would
// otherwise still be set at the next opening.
void FrmAddEdit::finish(int result)
{
    closing_ = true;
    rec().ViewOnly = false;
    done(result);
}

// ---------------------------------------------------------------------------
// 确定 and 取消

void FrmAddEdit::cmdOK_Click()
{
    BirthEditRec& e = rec();
    if (e.ViewOnly)
        return;
    // Passed on as a function, so the accept code decides whether and when to ask, and this window
    // only supplies the parent.
    const auto confirm = [this] { return RunConfirm(this); };
    OkResult r;
    if (e.Batch) {
        QString status;
        r = AcceptBatch(batchForm(), probes_.batchRows(), e, probes_, confirm, status);
        if (!status.isEmpty())
            setPanelText(status);
    } else {
        AddEditForm f = form();
        r = AcceptSingle(f, e, probes_, confirm);
        // Written back before the outcome is looked at, so the user sees the changed text after a
        // refusal too. It must stay ahead of showCheck(), since setting text afterwards would wipe
        // the selection made there.
        showForm(f);
    }
    if (r.outcome == OkOutcome::Refused) {
        showCheck(r.check);
        return;
    }
    // Not being refused does not yet mean accepted: the record's OK flag decides which result the
    // dialog returns.
    finish(e.OK ? QDialog::Accepted : QDialog::Rejected);
}

// Asks first when CancelAsks() finds reason to in the form and the record, with No as the default
// button. Any answer but Yes keeps the editor open with the input untouched.
void FrmAddEdit::cmdNo_Click()
{
    BirthEditRec& e = rec();
    if (CancelAsks(form(), e) &&
        svc().prompter->msgBox(QStringLiteral("生日记录您已经做了修改，您确认取消吗？"), QStringLiteral("生日修改"),
                               MsgIcon::Question, MsgButtons::YesNo, MsgNo) != MsgYes)
        return;
    e.OK = false;
    finish(QDialog::Rejected);
}

// QDialog would turn Esc into reject() and leave without going through finish(). Keys arrive here
// only when the focused widget has not used them, so Enter still starts a new line in the remark.
void FrmAddEdit::keyPressEvent(QKeyEvent* e)
{
    // Esc belongs to the SMS panel's send button; the window has no default
    // button and closes only through 确定 and 取消.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        if (e->key() == Qt::Key_Escape && sms_->sendEnabled())
            sms_->cmdSend_Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Refuses closes from elsewhere, such as Alt+F4, because they would skip the question about
// unsaved input and the reset of the record.
void FrmAddEdit::closeEvent(QCloseEvent* e)
{
    if (!closing_)
        e->ignore();
}

// ---------------------------------------------------------------------------
// Handlers of the form

void FrmAddEdit::cboSex_Click()
{
    // The salutation is worked out from the sex, the solar birth date, today's date and the
    // present text, and is written only when it differs.
    const QString s = SalutationFor(cboSex->currentText(), txtSr_GL->text(), ClockToday(),
                                    cboChenhu->currentText());
    if (s != cboChenhu->currentText())
        cboChenhu->setEditText(s);
}

void FrmAddEdit::cboType_Click()
{
    cboClass->clear();
    // GetInitClass() keeps the text it finds, so without this the class of the former type would
    // survive under the new one.
    cboClass->setEditText(QString());
    GetInitClass(cboType->currentText());
}

// Ticking unlocks a field, unticking locks it again. For the type, unticking also restores the
// record's type and refills the class list to match; for the class, it empties both list and text.
void FrmAddEdit::chkClicked(QCheckBox* box)
{
    const bool on = box->isChecked();
    if (box == chkP_Type) {
        if (on) {
            enable(cboType, true);
        } else {
            cboType->setCurrentText(rec().Type);
            cboClass->clear();
            GetInitClass(rec().Type);
            enable(cboType, false);
        }
    } else if (box == chkP_Class) {
        cboClass->clear();
        cboClass->setEditText(QString());
        if (on)
            GetInitClass(cboType->currentText());
        enable(cboClass, on);
    } else if (box == chkP_TxNums) {
        enable(cboNums, on);
    } else if (box == chkP_DuanXin) {
        enable(cboDuanXin, on);
    }
}

// Takes a tab number from 1 and clamps it, so 0 shows the first reminder and 9 the eighth.
// fjShown_ holds the index from 0, which the shared buttons, the clear mark and the date picker
// use.
void FrmAddEdit::TabStrip1_Click(int tab)
{
    fjShown_ = qBound(1, tab, 8) - 1;
    if (TabStrip1->currentIndex() != fjShown_)
        TabStrip1->setCurrentIndex(fjShown_);
    for (int i = 0; i < 8; ++i) {
        const bool shown = i == fjShown_;
        TabStrip1->setTabIcon(i, shown ? style()->standardIcon(QStyle::SP_ArrowRight) : QIcon());
        txtFjAbout[i]->setVisible(shown);
        txtFjSr_GL[i]->setVisible(shown);
        txtFjSr_NL[i]->setVisible(shown);
        frameFj[i]->setVisible(shown);
    }
    txtFjAbout[fjShown_]->raise();
    // In the other modes the two buttons must stay locked while the user moves between tabs.
    if (!rec().ViewOnly && !rec().Batch) {
        cmdFjSr_GL->setEnabled(OptFj1[fjShown_]->isChecked());
        cmdFjSr_NL->setEnabled(!OptFj1[fjShown_]->isChecked());
    }
}

// Just below a box: 150 twips right of its left edge, 350 below its bottom,
// as a screen position in twips.
QPoint FrmAddEdit::pickerAt(QWidget* box) const
{
    const QPoint p = box->mapToGlobal(QPoint(tw(150), box->height() + tw(350)));
    // 15 twips to a pixel, that is 1440 per inch at 96 dpi: the pixel position (400, 300) becomes
    // (6000, 4500).
    return p * 15;
}

// Opens the full-date calendar for a clicked box, with the box's present dates as the starting
// point. The pair is found from the box; the return visit has only a solar date, so gl and nl stay
// null for it. The lunar box opens the lunar variant, and either variant hands back both dates.
void FrmAddEdit::dateBoxClicked(QLineEdit* box)
{
    if (rec().Batch || !box->isEnabled())
        return;
    QLineEdit *gl = nullptr, *nl = nullptr;
    bool birth = false;
    if (box == txtSr_GL || box == txtSr_NL) {
        gl = txtSr_GL;
        nl = txtSr_NL;
        birth = true;
    } else if (box == txtHr_GL || box == txtHr_NL) {
        gl = txtHr_GL;
        nl = txtHr_NL;
    } else if (box == txtFjSr_GL[fjShown_] || box == txtFjSr_NL[fjShown_]) {
        gl = txtFjSr_GL[fjShown_];
        nl = txtFjSr_NL[fjShown_];
    } else if (box != txtHfr_GL) {
        return;
    }
    const QPoint at = pickerAt(box);
    QString dGl = gl ? gl->text() : box->text(), dNl = nl ? nl->text() : QString();
    // gModal is 2 only while the calendar call runs. A return put between here and the reset to 1
    // would leave it at 2.
    g().gModal = 2;
    if (box == nl)
        calendarWindows().showInDate1(this, at.x(), at.y(), dGl, dNl);
    else
        calendarWindows().showInDate(this, at.x(), at.y(), dGl, dNl);
    g().gModal = 1;
    if (!gl) {
        box->setText(dGl);  // the return visit: a solar date only
        return;
    }
    // Covers a calendar closed without a change, so the boxes are not rewritten.
    if (dGl == gl->text() && dNl == nl->text())
        return;
    // Only the birth date may not lie after today. A later one empties both boxes instead of
    // keeping the previous date.
    if (birth && BirthDateAfter(dGl, ClockToday())) {
        gl->clear();
        nl->clear();
        setPanelText(QStringLiteral("出生日期应该不超过今天日期!"));
        return;
    }
    gl->setText(dGl);
    nl->setText(dNl);
}

// Enters a date without a year into the pair that belongs to the button. View-only mode needs no
// test here, since its buttons are disabled and stay so. The boxes change only when the picker
// reports ok, so giving up keeps the old dates.
void FrmAddEdit::monthDayClicked(QPushButton* button)
{
    if (rec().Batch)
        return;
    QLineEdit *gl = nullptr, *nl = nullptr;
    if (button == cmdSr_GL || button == cmdSr_NL) {
        gl = txtSr_GL;
        nl = txtSr_NL;
    } else if (button == cmdHr_GL || button == cmdHr_NL) {
        gl = txtHr_GL;
        nl = txtHr_NL;
    } else {
        gl = txtFjSr_GL[fjShown_];
        nl = txtFjSr_NL[fjShown_];
    }
    const bool solar = button == cmdSr_GL || button == cmdHr_GL || button == cmdFjSr_GL;
    // Placed under the box the date goes into, not under the small button.
    const QPoint at = pickerAt(solar ? gl : nl);
    QString dGl, dNl;
    bool ok = false;
    g().gModal = 2;
    calendarWindows().showMonthDay(this, at.x(), at.y(), solar, dGl, dNl, ok);
    g().gModal = 1;
    if (ok) {
        gl->setText(dGl);
        nl->setText(dNl);
    }
}

void FrmAddEdit::clearMarkClicked(QLabel* mark)
{
    // The event filter passes on clicks without looking at the enabled state, so a locked mark has
    // to be stopped here.
    if (!mark->isEnabled())
        return;
    if (mark == lblSrDel) {
        txtSr_GL->clear();
        txtSr_NL->clear();
    } else if (mark == lblHrDel) {
        txtHr_GL->clear();
        txtHr_NL->clear();
    } else if (mark == lblHfDel) {
        txtHfr_GL->clear();
    } else if (mark == lblFjDel) {
        txtFjSr_GL[fjShown_]->clear();
        txtFjSr_NL[fjShown_]->clear();
    } else if (mark == lblZpDel) {
        // Clearing the path alone would leave the picture on screen. The bars go back to 0 so that
        // the next photo starts at its top left corner, and both photo buttons are locked because
        // there is nothing left to load.
        txtstrPic->clear();
        photo_ = QPixmap();
        imgZhaopian->clear();
        setPanelText(QString());
        for (QScrollBar* b : {hscrZhaopian, vscrZhaopian}) {
            b->setValue(0);
            b->setEnabled(false);
        }
        cmdRefresh->setEnabled(false);
        cmdAll->setEnabled(false);
    }
}

// ---------------------------------------------------------------------------
// The photo box

bool FrmAddEdit::loadPicture(const QString& path)
{
    // The old photo is replaced only after the new file has been decoded. On failure nothing
    // changes here, and the caller decides whether to call photoError().
    QImageReader reader(path);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    photo_ = QPixmap::fromImage(image);
    imgZhaopian->setPixmap(photo_);
    return true;
}

// Drops the picture and reports it but leaves the path in its box, so refresh can try the same
// file again.
void FrmAddEdit::photoError()
{
    photo_ = QPixmap();
    imgZhaopian->clear();
    setPanelText(QStringLiteral("照片文件无效!"));
}

// Shows the photo of the current path scaled into the box and ends full-size viewing. Returns
// false when the file cannot be read; the callers then call photoError().
bool FrmAddEdit::FitPhoto()
{
    for (QScrollBar* b : {hscrZhaopian, vscrZhaopian}) {
        b->setValue(0);
        b->setEnabled(false);
        b->hide();
    }
    imgZhaopian->setToolTip(QStringLiteral("双击启动关联程序编辑照片"));
    // Before the load, so that a file unreadable now can be tried again later.
    cmdRefresh->setEnabled(true);
    if (!loadPicture(txtstrPic->text()))
        return false;
    bool fits = false;
    const QRectF r = FitPhotoRect(picZhaopian->width(), picZhaopian->height(), photo_.width(), photo_.height(), fits);
    // Full size is offered only when the photo had to be shrunk.
    cmdAll->setEnabled(!fits);
    imgZhaopian->setGeometry(r.toRect());
    return true;
}

void FrmAddEdit::cmdView_Click()
{
    const QString cur = txtstrPic->text();
    const qsizetype slash = cur.lastIndexOf(QLatin1Char('/'));
    // Opens the dialog in the folder of the present photo: "D:/photos/a.jpg" gives "D:/photos".
    // Without a slash it falls back to the current directory.
    const QString folder = slash < 0 ? QDir::currentPath() : cur.left(slash);
    const QString path = MyOpenFileDlg(this, 4, QStringLiteral("指定照片路径"), folder);
    if (path.isEmpty())
        return;
    // The path box has this same limit and would cut a longer path silently, leaving one that
    // points nowhere.
    if (path.size() > kPicPathMax) {
        setPanelText(PicPathTooLongText());
        return;
    }
    cmdRefresh->setEnabled(true);
    // The file is tested before the path box is touched. After an unreadable choice the old path
    // is still there, and refresh brings its photo back.
    QImageReader probe(path);
    if (!probe.canRead()) {
        photoError();
        return;
    }
    txtstrPic->setText(path);
    txtstrPic->setToolTip(path);
    if (!FitPhoto())
        photoError();
}

void FrmAddEdit::cmdRefresh_Click()
{
    if (!txtstrPic->text().isEmpty() && !FitPhoto())
        photoError();
}

void FrmAddEdit::cmdAll_Click()
{
    // Full size is already showing after this click; FitPhoto() enables the button again. Since
    // FitPhoto() also puts both bars back to 0, the full-size view starts at the top left corner.
    cmdAll->setEnabled(false);
    if (txtstrPic->text().isEmpty())
        return;
    imgZhaopian->clear();
    if (!loadPicture(txtstrPic->text())) {
        photoError();
        return;
    }
    // These are pixels, not twips: the label gets exactly the photo's size, so the pixmap is drawn
    // unscaled.
    imgZhaopian->setGeometry(0, 0, photo_.width(), photo_.height());
    const QString tip = QStringLiteral("按下鼠标左键后拖动鼠标滚动照片,双击启动关联程序编辑照片");
    if (photo_.height() > picZhaopian->height()) {
        vscrZhaopian->show();
        vscrZhaopian->setEnabled(true);
        // 30000 / 80 = 375 for a small step and 750 for a page, so 80 small steps cover the hidden
        // part whatever the photo's size.
        vscrZhaopian->setSingleStep(kScrollMax / 80);
        vscrZhaopian->setPageStep(kScrollMax / 40);
        imgZhaopian->setToolTip(tip);
    }
    if (photo_.width() > picZhaopian->width()) {
        hscrZhaopian->show();
        hscrZhaopian->setEnabled(true);
        hscrZhaopian->setSingleStep(kScrollMax / 80);
        hscrZhaopian->setPageStep(kScrollMax / 40);
        imgZhaopian->setToolTip(tip);
    }
}

// Moves the photo under the frame, from 0 at the start of a bar to the full overhang at its end.
// With a photo 800 pixels wide in a frame of 200, the value 15000 gives -(0.5 * 600) = -300. A
// direction whose bar is disabled keeps its position.
void FrmAddEdit::scrolled()
{
    QPoint at = imgZhaopian->pos();
    if (hscrZhaopian->isEnabled())
        at.setX(-qRound(double(hscrZhaopian->value()) / kScrollMax * (photo_.width() - picZhaopian->width())));
    if (vscrZhaopian->isEnabled())
        at.setY(-qRound(double(vscrZhaopian->value()) / kScrollMax * (photo_.height() - picZhaopian->height())));
    imgZhaopian->move(at);
}

void FrmAddEdit::picPress(const QPoint& pos)
{
    // An enabled bar means that the photo overhangs the frame at full size; otherwise there is
    // nothing to drag.
    if (!hscrZhaopian->isEnabled() && !vscrZhaopian->isEnabled())
        return;
    dragging_ = true;
    dragPos_ = pos;
    imgZhaopian->setCursor(Qt::SizeAllCursor);
}

// Each move event shifts an enabled bar by one small step, however far the pointer went. Changing
// the bar's value triggers scrolled(), which moves the photo, so bar and picture stay together.
void FrmAddEdit::picMove(const QPoint& pos)
{
    if (!dragging_)
        return;
    const auto step = [](QScrollBar* b, bool up) {
        if (b->isEnabled())
            b->setValue(qBound(0, b->value() + (up ? b->singleStep() : -b->singleStep()), kScrollMax));
    };
    step(hscrZhaopian, pos.x() > dragPos_.x());
    step(vscrZhaopian, pos.y() > dragPos_.y());
    dragPos_ = pos;
}

void FrmAddEdit::picRelease()
{
    dragging_ = false;
    imgZhaopian->setCursor(Qt::ArrowCursor);
}

void FrmAddEdit::picDoubleClick()
{
    if (!txtstrPic->text().isEmpty())
        svc().shell->openDocument(txtstrPic->text());
}

// Takes the mouse events of three kinds of widget: the photo, the clear marks and the read-only
// date boxes. Returning true consumes the event, false lets the widget handle it as well.
bool FrmAddEdit::eventFilter(QObject* o, QEvent* e)
{
    // Must come before the test for labels: the photo is a QLabel too and would otherwise be
    // treated as a clear mark.
    if (o == imgZhaopian) {
        const QEvent::Type t = e->type();
        if (t == QEvent::MouseButtonDblClick) {
            picDoubleClick();
            return true;
        }
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
            return false;
        const auto* m = static_cast<QMouseEvent*>(e);
        // Tested before the buttons, because a move event reports no button of its own. Screen
        // positions are used since the label itself moves during the drag, which would shift
        // positions measured inside it.
        if (t == QEvent::MouseMove)
            picMove(m->globalPosition().toPoint());
        else if (m->button() == Qt::LeftButton && t == QEvent::MouseButtonPress)
            picPress(m->globalPosition().toPoint());
        else if (m->button() == Qt::LeftButton)
            picRelease();
        return false;
    }
    if (auto* mark = qobject_cast<QLabel*>(o)) {
        if (e->type() == QEvent::MouseButtonRelease) {
            clearMarkClicked(mark);
            return true;
        }
        // Hover: the mark turns black under the pointer.
        if (e->type() == QEvent::Enter && !rec().Batch)
            mark->setStyleSheet(kMarkStyle.arg(QStringLiteral("#000000")));
        else if (e->type() == QEvent::Leave)
            mark->setStyleSheet(kMarkStyle.arg(QStringLiteral("#800080")));
        return false;
    }
    if (auto* box = qobject_cast<QLineEdit*>(o)) {
        if (e->type() == QEvent::MouseButtonRelease) {
            dateBoxClicked(box);
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---------------------------------------------------------------------------

void ShowAddEdit(QWidget* owner, EditorProbes& probes)
{
    // The shared record must be filled before this line, because the constructor already reads it.
    // The dialog lives on the stack, so its destructor clears the open flag on return, and the
    // caller finds the outcome in the record.
    FrmAddEdit dlg(probes, owner);
    RunInside(&dlg);
}
