/*
 * Builds the SMS settings window, fills it from the shared station record and writes it back on
 * OK. Twenty-six numbered SMS slots share parallel arrays (chk_, txt_, count_, and days_ for the
 * first 22), so showing and reading are plain loops. The commands are free functions that receive
 * the dialog as a DxSetupPort and reach its controls by object name, which makes those names part
 * of the contract. The constructor builds the controls, then loads and shows the settings, then
 * installs event filters on the finished children. unloaded() clears the shared state when the
 * window ends.
 */
#include "frmDxSetup.h"

#include "cz_dx_edit.h"
#include "deregister.h"
#include "detection.h"
#include "frmCzDx.h"
#include "gateway_account.h"
#include "sms_windows.h"

#include "calendar/calendar_windows.h"
#include "core/cz_dx.h"
#include "core/database.h"
#include "core/dx_setup.h"
#include "core/helpers.h"
#include "core/station.h"
#include "core/stations.h"
#include "platform/services.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/key_preview.h"
#include "ui/placement.h"
#include "ui/skin.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr int kDxSetupWidth = 15120;
constexpr int kDxSetupHeight = 10620;
// Two columns of this width stand at x 120 and 7560: 120 + 7320 leaves a gap of 120 before the
// second, which ends at 14880, inside the window's 15120.
constexpr int kColW = 7320;
// Three template frames are stacked from y 4320, at 4320, 6300 and 8280. The last ends at 10260,
// just above the status bar at 10620 - 330 = 10290, so a taller frame would run under the bar.
constexpr int kTplH = 1980;
// The longest text a slot may hold, in QString characters; contentChanged cuts whatever exceeds
// it.
constexpr int kDxSetupContentMax = 128;
constexpr int kLabelsX = 2300;
const char* const kTplTip = "连同【】的短信尾部签名会计算到短信内容长度里,1条短信最多70字符,否则分多条发送";

// A QLabel emits linkActivated only for link text, so the caption is wrapped in a dummy link.
// lblName_Click strips the tags again to recover the caption, which therefore must not contain
// markup of its own.
QString LinkText(const QString& caption)
{
    return QStringLiteral("<a href=\"x\" style=\"color:#800080\">") + caption + QStringLiteral("</a>");
}

// A box the user types in.
bool editsText(const QWidget* w)
{
    // Only the type counts, so a read-only line edit such as txtStart_ passes too. A null pointer
    // gives false.
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w);
}

// Editors draw with the Text role and labels with WindowText, so setting both lets one function
// serve the slot texts and their counters.
void SetBlue(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, Qt::blue);
    p.setColor(QPalette::WindowText, Qt::blue);
    w->setPalette(p);
}

}  // namespace

// The order matters: the three build methods create the controls that everything after them looks
// up by name or by slot, and the event filters go in last because they reach only children that
// exist at that moment.
FrmDxSetup::FrmDxSetup(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmDxSetup"));
    setWindowTitle(QStringLiteral("短信设置"));
    setFixedSize(tw(kDxSetupWidth), tw(kDxSetupHeight));

    buildChannel();
    buildTemplates();
    buildOther();

    auto* ok = MakeButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 11400, 9600);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(MakeButton(this, "cmdNo", QStringLiteral("取消(&N)"), 12840, 9600), &QPushButton::clicked, this,
            [this] { cmdNo_Click(); });

    auto* bar = Named(new QStatusBar(this), QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->setGeometry(0, tw(kDxSetupHeight) - tw(330), tw(kDxSetupWidth), tw(330));
    panel_ = Named(new QLabel(bar), QStringLiteral("Panel1"));
    bar->addPermanentWidget(panel_, 1);

    // Makes a named timer that is not yet running. The commands start and stop it through
    // setTimer, which finds it by this name.
    auto timer = [this](const char* name, int ms, auto handler) {
        auto* t = Named(new QTimer(this), QLatin1String(name));
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, handler);
        return t;
    };
    TimerZhuXiao_ = timer("TimerZhuXiao", 1000, [this] { TimerZhuXiao_Timer(*this); });
    TimerAutoSense_ = timer("TimerAutoSense", 100, [this] { TimerAutoSense_Timer(*this); });
    // This timer and the next drive the shared gAutoSense() object and not the window, so
    // unloaded() has to stop a detection that is still running when the window goes.
    TimerApp_ = timer("TimerApp_0", 80, [] { gAutoSense().dialogue(); });
    TimerComm_ = timer("TimerComm_0", 20, [] { gAutoSense().pump(); });

    // Load.
    Station& s = g();
    ApplySkin(this);
    for (size_t k = 0; k < 26; ++k) {
        SetBlue(txt_[k]);
        SetBlue(count_[k]);
    }
    SetBlue(txtDxTail_);
    // Disabling a group box disables its children as well, so while intManyue is 0 the user cannot
    // edit slots 16 to 18 or the growth SMS, although their values are still shown and read.
    for (auto* f : {"Frame7", "Frame4"})
        if (s.gSetup.intManyue == 0)
            findChild<QGroupBox*>(QLatin1String(f))->setEnabled(false);
    // A non-empty result does not prevent the opening: the window is filled first and the message
    // then goes to the status panel.
    const QString damage = ReloadDxSettings();
    smsWindows().ProcTelSelect();
    MyDisplayDxSet();
    MyDisplayCzDx();
    if (!damage.isEmpty())
        setPanel(damage);
    // The read-only date boxes and the small "x" label have no clicked signal, so their clicks are
    // caught in eventFilter. A widget added after this loop would need the filter installed
    // separately.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // Delete deletes the selected growth SMS from anywhere in the window, and
    // still reaches the box it was typed in; from any other control the list
    // takes the focus first.
    new KeyPreview(this, [this](const QKeyEvent& e, QWidget* receiver) {
        if (e.key() == Qt::Key_Delete) {
            if (!editsText(receiver))
                focusCzList();
            cmdCzDel_Click(*this);
        }
        return false;
    });
    setMouseTracking(true);
    CentreOnOwner(this, owner);
    s.gDxSetupOpen = true;
}

// Covers a window deleted without done(). Inside this body the port overrides and the child timers
// still exist, which StopAutoSense and the timer check depend on.
FrmDxSetup::~FrmDxSetup() { unloaded(); }

// Accepting and rejecting both arrive here. The destructor calls unloaded() again later, so that
// method has to tolerate a second run.
void FrmDxSetup::done(int r)
{
    QDialog::done(r);
    unloaded();
}

void FrmDxSetup::unloaded()
{
    Station& s = g();
    s.gDxSetupOpen = false;
    mainPanel_.withdraw();
    // A detection or a deregistration cut short by a close from code leaves no
    // port open, no timer running and the dispatcher free.
    if (gAutoSense().running())
        StopAutoSense(*this);
    // gSjExit is cleared only when this window's own deregistration was still counting; otherwise
    // the flag is left as it is. On a second call the timer is already stopped and nothing
    // happens.
    if (TimerZhuXiao_->isActive()) {
        TimerZhuXiao_->stop();
        s.gSjExit = false;
    }
}

// The object names given here are looked up by applyChannel, focusSelect, setText and text(), so
// renaming a control means changing those callers too.
void FrmDxSetup::buildChannel()
{
    QGroupBox* f = Frame(this, "frameDxZh", QStringLiteral("短信账号设置"), 120, 60, kColW, 4200);
    // Index 0 is the gateway and 1 the modems, the order applyChannel and chooseGateway rely on.
    // The two buttons exclude each other because they share the frame as parent.
    for (int i = 0; i < 2; ++i) {
        opt_[i] = Named(new QRadioButton(i == 0 ? QStringLiteral("网络短信") : QStringLiteral("手机/短信猫卡发短信"), f),
                        QStringLiteral("optDxZh_%1").arg(i));
        opt_[i]->setGeometry(tw(i == 0 ? 120 : 3720), tw(270), tw(i == 0 ? 1500 : 2400), tw(300));
        // clicked comes from the user and not from setChecked, so applyChannel can check a button
        // without coming back into optDxZh_Click.
        connect(opt_[i], &QRadioButton::clicked, this, [this, i] { optDxZh_Click(i); });
    }
    Label(f, QStringLiteral("账号"), 120, 660, 500, "Label1");
    txtUser_ = Named(new QLineEdit(f), QStringLiteral("txtUser"));
    txtUser_->setGeometry(tw(600), tw(630), tw(1500), tw(330));
    Label(f, QStringLiteral("密码"), 120, 1080, 500, "Label2");
    txtPwd_ = Named(new QLineEdit(f), QStringLiteral("txtPwd"));
    txtPwd_->setGeometry(tw(600), tw(1050), tw(1500), tw(330));
    txtPwd_->setEchoMode(QLineEdit::Password);
    // 42 is the character code of the asterisk, drawn in place of each password character.
    txtPwd_->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    txtPwd_->setMaxLength(10);
    struct Cmd {
        const char* name;
        const char* caption;
        const char* tip;
        int x, y;
        // Each command is a free function that takes the port; the dialog passes itself, so the
        // table needs no member pointers.
        void (*run)(DxSetupPort&);
    } const cmds[] = {
        {"cmdZhuCe", "注册", "注册为网络短信帐号", 2220, 630, cmdZhuCe_Click},
        {"cmdZhuXiao", "注销", "注销网络短信帐号", 2220, 1050, cmdZhuXiao_Click},
        {"cmdBalance", "帐户余额", nullptr, 120, 1470, cmdBalance_Click},
        {"cmdPrice", "短信单价", nullptr, 1400, 1470, cmdPrice_Click},
        {"cmdSjAutoSense", "自动检测", "检测手机/短信猫,请确保电脑上安装有蓝牙模块并已连接上手机或者安装有短信猫!", 3720,
         1890, cmdSjAutoSense_Click},
        {"cmdSjZhuXiao", "注销", "注销手机/短信猫设备", 5040, 1890, cmdSjZhuXiao_Click},
    };
    for (const Cmd& c : cmds) {
        QPushButton* b = MakeButton(f, c.name, QString::fromUtf8(c.caption), c.x, c.y, 1200, 360);
        if (c.tip)
            b->setToolTip(QString::fromUtf8(c.tip));
        // The function pointer is copied because the table is local: a lambda holding a reference
        // to c would outlive it.
        auto run = c.run;
        connect(b, &QPushButton::clicked, this, [this, run] { run(*this); });
    }
    lstSj_ = Named(new QListWidget(f), QStringLiteral("lstSj"));
    lstSj_->setGeometry(tw(3720), tw(630), tw(3480), tw(900));
    lstSj_->setToolTip(QStringLiteral("手机卡序号 卡名称 串口号 设备类型"));
    lblAutoSense_ = Label(f, QString(), 3720, 1560, 3480, "lblAutoSense");

    int y = 2340;
    Label(f, QStringLiteral("短信首部签名:【"), 120, y + 30, 1500, "Label23");
    txtDxTail_ = Named(new QLineEdit(f), QStringLiteral("txtDxTail"));
    txtDxTail_->setGeometry(tw(1560), tw(y), tw(1500), tw(330));
    txtDxTail_->setMaxLength(10);
    txtDxTail_->setToolTip(QStringLiteral("签名最多10个字符,请特别注意,连同【】的短信首部签名会计算到短信内容长度里去"));
    Label(f, QStringLiteral("】"), 3090, y + 30, 300, "Label9");
    y = 2760;
    Label(f, QStringLiteral("假期"), 120, y + 30, 450, "lblJiaqi1");
    txtStart_ = Named(new QLineEdit(f), QStringLiteral("txtStart"));
    txtStart_->setGeometry(tw(570), tw(y), tw(2200), tw(330));
    Label(f, QStringLiteral("-"), 2800, y + 30, 150, "Label3");
    txtEnd_ = Named(new QLineEdit(f), QStringLiteral("txtEnd"));
    txtEnd_->setGeometry(tw(2920), tw(y), tw(2200), tw(330));
    // The dates enter only through the calendar in holidayClick, so their format needs no check
    // for typing errors.
    for (QLineEdit* e : {txtStart_, txtEnd_})
        e->setReadOnly(true);
    lblSrDel_ = Label(f, QStringLiteral("x"), 5170, y + 30, 200, "lblSrDel");
    lblSrDel_->setToolTip(QStringLiteral("清空假期设置"));
    lblSrDel_->setStyleSheet(QStringLiteral("color: #800080;"));
    // A widget without mouse tracking gets move events only while a button is held, and the hover
    // colour set in eventFilter needs them without one.
    lblSrDel_->setMouseTracking(true);
    Label(f, QStringLiteral("前一天提前发送假期里祝福短信"), 570, y + 450, 4000, "lblJiaqi2");
    y = 3600;
    Label(f, QStringLiteral("呼叫转移号码:"), 120, y + 30, 1280, "lblHjzy");
    txtHjzy_ = Named(new QLineEdit(f), QStringLiteral("txtHjzy"));
    txtHjzy_->setGeometry(tw(1400), tw(y), tw(1240), tw(330));
    txtHjzy_->setMaxLength(11);
    Label(f, QStringLiteral("每卡每天短信限量:"), 2700, y + 30, 1700, "lblSjDayLim");
    txtSjDayLim_ = Named(new QLineEdit(f), QStringLiteral("txtSjDayLim"));
    txtSjDayLim_->setGeometry(tw(4420), tw(y), tw(700), tw(330));
    // Five characters are enough for 29999, the top of the range named in the tooltip.
    txtSjDayLim_->setMaxLength(5);
    txtSjDayLim_->setToolTip(QStringLiteral("请用户结合本地移动/联通的规定自行设定,可选范围:1-29999"));
    chkDxTq_ = Named(new QCheckBox(QStringLiteral("周五发送双休日祝福短信"), f), QStringLiteral("chkDxTq"));
    chkDxTq_->setGeometry(tw(120), tw(1890), tw(2800), tw(300));
    y = 2340;
    Label(f, QStringLiteral("补发"), 3720, y + 30, 400, "lblDxBf1");
    cboDxBf_ = Named(new QComboBox(f), QStringLiteral("cboDxBf"));
    cboDxBf_->setGeometry(tw(4120), tw(y), tw(560), tw(330));
    // The items run from 0 upward, so the index is the number of days itself and readForm and
    // showForm can use it directly.
    for (int i = 0; i <= 7; ++i)
        cboDxBf_->addItem(QString::number(i));
    Label(f, QStringLiteral("天内漏发的祝福短信"), 4720, y + 30, 2500, "lblDxBf2");
}

// Creates the controls of slot k and enters them in the parallel arrays, then adds the page to the
// stack. Pages must be added in slot order within a stack, because TabStrip_Click picks the page
// by tab index. A negative daysMax means the slot has no lead time.
QWidget* FrmDxSetup::slotPage(QStackedWidget* stack, int k, int daysMax)
{
    auto* page = new QWidget(stack);
    page->setObjectName(QStringLiteral("slot_%1").arg(k));
    chk_[size_t(k)] = Named(new QCheckBox(QStringLiteral("启用"), page), QStringLiteral("chkDxTxFlags_%1").arg(k));
    chk_[size_t(k)]->setGeometry(0, 0, tw(800), tw(300));
    auto* days = Named(new QComboBox(page), QStringLiteral("cboDxTxTqDays_%1").arg(k));
    // Slots 22 to 25 have no entry in days_: their combo box is created but stays empty, is hidden
    // below, and is skipped by the loops that test k < 22.
    if (k < 22) {
        days_[size_t(k)] = days;
        for (int i = 0; i <= daysMax; ++i)
            days->addItem(QString::number(i));
        Label(page, QStringLiteral("提前"), 840, 15, 420);
        days->setGeometry(tw(1260), 0, tw(620), tw(300));
        Label(page, QStringLiteral("天"), 1900, 15, 300);
    }
    if (daysMax < 0)
        days->hide();
    auto* t = Named(TextBox(page), QStringLiteral("txtDxTxContent_%1").arg(k));
    txt_[size_t(k)] = t;
    t->setGeometry(0, tw(360), tw(kColW - 1500), tw(kTplH - 1100));
    t->setToolTip(QString::fromUtf8(kTplTip));
    t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // k is captured by value, so the one handler knows which box and counter belong together.
    connect(t, &QPlainTextEdit::textChanged, this, [this, k] { contentChanged(k); });
    Label(page, QStringLiteral("字符数"), kColW - 1440, 420, 620);
    count_[size_t(k)] = Label(page, QStringLiteral("0"), kColW - 800, 420, 500);
    count_[size_t(k)]->setObjectName(QStringLiteral("lblZfNums_%1").arg(k));
    if (stack)
        stack->addWidget(page);
    return page;
}

// Lays a row of clickable captions and names each one from its frame number and position, which is
// how lblName_Click finds it again. Its own names table must list the same prefixes in the same
// order as this one.
void FrmDxSetup::placeholders(QWidget* frame, int frameNo, const QStringList& captions, int y)
{
    static const char* const names[] = {"", "lblName1", "lblNameHr", "lblNameBs", "lblNameFj", "lblNameHuiyuan"};
    int x = kLabelsX;
    for (int i = 0; i < captions.size(); ++i) {
        auto* l = new QLabel(LinkText(captions[i]), frame);
        l->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(names[frameNo])).arg(i));
        // Width grows with the caption: two characters take 2 * 150 + 60 = 360, and with the gap
        // of 60 the next label starts 420 further on, at 2720 after 2300.
        const int width = int(captions[i].size()) * 150 + 60;
        l->setGeometry(tw(x), tw(y), tw(width), tw(270));
        x += width + 60;
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 0.85);
        l->setFont(f);
        connect(l, &QLabel::linkActivated, this, [this, frameNo, i] { lblName_Click(frameNo, i); });
        if (frameNo == 4 && i == 4)
            l->setToolTip(QStringLiteral("提醒日期和提醒月日只能输入其中一个"));
        if (frameNo == 4 && i == 5)
            l->setToolTip(QStringLiteral("提醒日期(不带年份)"));
        if (frameNo == 4 && i == 6)
            l->setToolTip(QStringLiteral("周年"));
        // The member-card labels are kept in order because TabStrip_Click rewrites and moves them
        // when the tab changes.
        if (frameNo == 5)
            huiyuan_ << l;
    }
}

// Assigns the slot numbers used everywhere else: 0 to 7 birthday, 8 to 15 wedding, 16 to 18 child
// care, 19 growth, 20 attached reminder, 21 note reminder and 22 to 25 member card. frontSlot
// repeats these starting points, so a change here must be made there as well.
void FrmDxSetup::buildTemplates()
{
    const QStringList base{QStringLiteral("姓名"), QStringLiteral("昵称"), QStringLiteral("称谓")};
    struct Tabbed {
        int strip;
        const char* frame;
        const char* caption;
        int x, y;
        int first, count, daysMax;
        QStringList tabs, labels;
    };
    const Tabbed frames[] = {
        {1, "Frame2", "生日祝福短信", 120, 4320, 0, 8, 9, {}, base + QStringList{QStringLiteral("岁")}},
        {2, "Frame3", "婚日祝福短信", 120, 4320 + kTplH, 8, 8, 9, {}, base + QStringList{QStringLiteral("年")}},
        {3, "Frame7", "儿童关怀短信", 120, 4320 + 2 * kTplH, 16, 3, 9,
         {QStringLiteral("满月祝福"), QStringLiteral("百天祝福"), QStringLiteral("半岁祝福")}, base},
        {4, "Frame8", "会员卡短信", 7560, 60, 22, 4, -1,
         {QStringLiteral("增加积分"), QStringLiteral("减少积分"), QStringLiteral("充值金额"), QStringLiteral("减值金额")},
         base + QStringList{QStringLiteral("会员卡号"), QStringLiteral("消费金额"), QStringLiteral("增加积分"),
                            QStringLiteral("累计积分")}},
    };
    for (const Tabbed& t : frames) {
        QGroupBox* f = Frame(this, t.frame, QString::fromUtf8(t.caption), t.x, t.y, kColW, kTplH);
        // The tab strip stands below the frame's caption; what lies under the
        // strip moves down with it, and the slots' text boxes give up as much.
        const int down = BelowCaption(f, 240);
        auto* bar = Named(new QTabBar(f), QStringLiteral("TabStrip%1").arg(t.strip));
        // As tall as a tab is drawn, so its caption is not cut.
        bar->setGeometry(tw(120), tw(240) + down, tw(kColW - 240), tw(420));
        bar->setExpanding(false);
        // The first two rows of the table list no tab captions, so value(i) yields an empty string
        // for them; MyDisplayDxSet supplies the names later.
        for (int i = 0; i < t.count; ++i)
            bar->addTab(t.tabs.value(i));
        auto* stack = Named(new QStackedWidget(f), QStringLiteral("stack%1").arg(t.strip));
        stack->setGeometry(tw(120), tw(680) + down, tw(kColW - 240), tw(kTplH - 740) - down);
        for (int i = 0; i < t.count; ++i) {
            slotPage(stack, t.first + i, t.daysMax);
            QPlainTextEdit* text = txt_[size_t(t.first + i)];
            text->resize(text->width(), text->height() - down);
        }
        // Frame number 4 belongs to the attached reminder built below, so the fourth strip uses 5.
        placeholders(f, t.strip == 4 ? 5 : t.strip, t.labels, 695);
        // Only the placeholder labels lie directly on the frame. Those inside the slot pages
        // already moved with the stack and would shift twice without this option.
        for (QLabel* l : f->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            l->move(l->x(), l->y() + down);
        tabs_[size_t(t.strip)] = bar;
        stacks_[size_t(t.strip)] = stack;
        const int strip = t.strip;
        // Connected last on purpose: adding the first tab makes it current and emits
        // currentChanged, at which time the stack and tabs_ entry were not yet in place.
        connect(bar, &QTabBar::currentChanged, this, [this, strip](int) { TabStrip_Click(strip); });
    }

    QGroupBox* fj = Frame(this, "Frame1", QStringLiteral("附加提醒短信"), 7560, 60 + kTplH, kColW, kTplH);
    auto* fjStack = Named(new QStackedWidget(fj), QStringLiteral("stackFj"));
    fjStack->setGeometry(tw(120), tw(300), tw(kColW - 240), tw(kTplH - 360));
    slotPage(fjStack, 20, 9);
    placeholders(fj, 4,
                 base + QStringList{QStringLiteral("提醒名称"), QStringLiteral("提醒日期"), QStringLiteral("提醒月日"),
                                    QStringLiteral("年"), QStringLiteral("剩下天数")},
                 0);
    // These labels are created after the stack and so lie above it, on the same line as the slot's
    // switch. Only y changes; the x positions from placeholders are kept.
    for (int i = 0; i < 8; ++i) {
        QLabel* l = fj->findChild<QLabel*>(QStringLiteral("lblNameFj_%1").arg(i));
        l->move(l->x(), tw(315));
    }

    // The note SMS: switch and days only; the growth SMS: switch, commands and the list.
    QGroupBox* js = Frame(this, "Frame6", QStringLiteral("记事提醒短信"), 7560, 60 + 2 * kTplH, kColW, 720);
    auto* jsStack = new QStackedWidget(js);
    jsStack->setGeometry(tw(120), tw(300), tw(kColW - 240), tw(360));
    slotPage(jsStack, 21, 14);
    // The two captions from slotPage are recognised by their text, so rewording them there would
    // leave them unchanged here.
    for (QLabel* l : jsStack->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("提前"))
            l->setText(QStringLiteral("网络短信时预约")), l->setGeometry(tw(840), tw(15), tw(1400), tw(300));
        else if (l->text() == QStringLiteral("天"))
            l->setText(QStringLiteral("天发送")), l->setGeometry(tw(2900), tw(15), tw(700), tw(300));
    // Moved right to make room for the longer caption: that label ends at 840 + 1400 = 2240, the
    // box spans 2260 to 2880, and the last label begins at 2900.
    days_[21]->setGeometry(tw(2260), 0, tw(620), tw(300));
    // Hidden but not removed: the loops over all 26 slots still read and write these widgets.
    txt_[21]->hide();
    count_[21]->hide();

    QGroupBox* cz = Frame(this, "Frame4", QStringLiteral("儿童成长短信"), 7560, 60 + 2 * kTplH + 780, kColW, 2640);
    auto* czStack = new QStackedWidget(cz);
    czStack->setGeometry(tw(120), tw(300), tw(900), tw(330));
    // Only the switch of this slot is used. Its other controls are created so that the arrays have
    // no null entry, then hidden.
    slotPage(czStack, 19, 9);
    days_[19]->hide();
    txt_[19]->hide();
    count_[19]->hide();
    for (QLabel* l : czStack->findChildren<QLabel*>())
        l->hide();
    struct Cmd {
        const char* name;
        const char* caption;
        int x;
        void (*run)(DxSetupPort&);
    } const cmds[] = {{"cmdCzDxAdd", "新增成长短信(&A)", 1080, cmdCzDxAdd_Click},
                      {"cmdCzEdit", "修改成长短信(&X)", 3060, cmdCzEdit_Click},
                      {"cmdCzDel", "删除成长短信(&D)", 5040, cmdCzDel_Click}};
    for (const Cmd& c : cmds) {
        auto run = c.run;
        connect(MakeButton(cz, c.name, QString::fromUtf8(c.caption), c.x, 270, 1920, 360), &QPushButton::clicked,
                this, [this, run] { run(*this); });
    }
    ListView1_ = Named(new QTreeWidget(cz), QStringLiteral("ListView1"));
    ListView1_->setGeometry(tw(120), tw(720), tw(kColW - 240), tw(1800));
    ListView1_->setRootIsDecorated(false);
    // Several rows may be selected at once, which is why selectedCzRows returns a list.
    ListView1_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1_->setHeaderLabels({QStringLiteral("出生后第几天发送"), QStringLiteral("成长短信内容")});
    ListView1_->header()->resizeSection(0, tw(1700));
    connect(ListView1_, &QTreeWidget::itemDoubleClicked, this, [this] { ListView1_DblClick(*this); });
}

void FrmDxSetup::buildOther()
{
    QGroupBox* f = Frame(this, "Frame5", QStringLiteral("其他短信设置"), 7560, 60 + 2 * kTplH + 3480, kColW, 1140);
    Label(f, QStringLiteral("除记事提醒/群发短信外,所有祝福提醒短信发送时刻"), 120, 300, 4800, "Label17");
    cboDxSendTime_ = Named(new QComboBox(f), QStringLiteral("cboDxSendTime"));
    cboDxSendTime_->setGeometry(tw(5000), tw(270), tw(1000), tw(330));
    // Produces 06:00 to 22:00. showForm finds the entry by its text, so the two-digit padding is
    // part of the match.
    for (int h = 6; h <= 22; ++h)
        cboDxSendTime_->addItem(QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')));
    Label(f, QStringLiteral("短信历史记录保留时间"), 120, 720, 2000, "Label10");
    cboDxTxRetryNums_ = Named(new QComboBox(f), QStringLiteral("cboDxTxRetryNums"));
    cboDxTxRetryNums_->setGeometry(tw(2140), tw(690), tw(1250), tw(330));
    // The position in this list is the value that readForm returns, so reordering the entries
    // would change the meaning of a saved setting.
    cboDxTxRetryNums_->addItems({QStringLiteral("长期有效"), QStringLiteral("保留1年"), QStringLiteral("保留半年"),
                                 QStringLiteral("保留3月"), QStringLiteral("保留1月")});
    Label(f, QStringLiteral("手机短信堆栈保留时间"), 3480, 720, 2000, "Label28");
    cboSjStackKeep_ = Named(new QComboBox(f), QStringLiteral("cboSjStackKeep"));
    cboSjStackKeep_->setGeometry(tw(5500), tw(690), tw(650), tw(330));
    for (int i = 1; i <= 15; ++i)
        cboSjStackKeep_->addItem(QString::number(i));
    Label(f, QStringLiteral("天"), 6200, 720, 300, "Label29");
}

// ---- showing ------------------------------------------------------------------

void FrmDxSetup::MyDisplayDxSet()
{
    // Fills the whole window from the shared record: tab names, then the channel with its account
    // or cards, then the slots and options. The tab refresh comes last, once the texts are in
    // place.
    Station& s = g();
    for (int j = 1; j <= 8; ++j) {
        // Birthday and wedding tabs show the same eight names. The name list is read from index 1,
        // while tabs count from 0.
        tabs_[1]->setTabText(j - 1, s.gTabType[1][size_t(j)]);
        tabs_[2]->setTabText(j - 1, s.gTabType[1][size_t(j)]);
    }
    const Channel c = ChannelOf(s.gDxSetup);
    applyChannel(ChannelControlsFor(c, s.isMaster()));
    if (c == Channel::Gateway) {
        txtUser_->setText(TrimBlanks(s.gDxSetup.DxUser.str()));
        // The password box is emptied and never filled from the record.
        txtPwd_->clear();
    }
    if (c == Channel::Modems)
        MyDispDxUser_Com();
    else
        lstSj_->clear();
    showForm(FormFromDxSetup(s.gDxSetup, readForm()));
    // Called directly because currentChanged is not emitted while the front tab stays the same, so
    // the marks and the member-card labels would not be set on opening.
    for (int strip = 1; strip <= 4; ++strip)
        TabStrip_Click(strip);
}

void FrmDxSetup::MyDispDxUser_Com()
{
    const DxSetupRec& d = g().gDxSetup;
    setCardRows(CardListRows(d.DxUser.str(), d.DxUserCom.str(), d.DxUserSjErr.str()));
}

void FrmDxSetup::MyDisplayCzDx()
{
    const Station& s = g();
    ListView1_->clearSelection();
    ListView1_->clear();
    // The list was cleared above, so without growth SMS it stays empty.
    if (!s.gCzDxHave)
        return;
    for (const CzDxRec& r : s.gCzDx) {
        auto* item = new QTreeWidgetItem(ListView1_, {QString::number(r.CzDxDay), TrimBlanks(r.CzDxContent.str())});
        // The record ID is kept as a text key: ID 12 becomes "R12". selectedCzRows drops the first
        // character to get 12 back, and selectCzRow compares the whole key.
        item->setData(0, Qt::UserRole, QString(QStringLiteral("R") + QString::number(r.ID)));
    }
}

void FrmDxSetup::applyChannel(const ChannelControls& c)
{
    opt_[c.gateway ? 0 : 1]->setChecked(true);
    for (QRadioButton* o : opt_)
        o->setEnabled(c.optDxZh);
    const std::pair<const char*, bool> states[] = {
        {"txtUser", c.txtUser},       {"txtPwd", c.txtPwd},         {"cmdZhuCe", c.cmdZhuCe},
        {"cmdZhuXiao", c.cmdZhuXiao}, {"cmdBalance", c.cmdBalance}, {"cmdPrice", c.cmdPrice},
        {"cmdSjAutoSense", c.cmdSjAutoSense}, {"cmdSjZhuXiao", c.cmdSjZhuXiao}};
    // Goes through the port's own setEnabled, which looks the control up by name and ignores a
    // name it does not find.
    for (const auto& [name, on] : states)
        setEnabled(QLatin1String(name), on);
}

DxSetupForm FrmDxSetup::readForm() const
{
    DxSetupForm f;
    for (size_t k = 0; k < 26; ++k) {
        f.flags[k] = chk_[k]->isChecked();
        f.content[k] = txt_[k]->toPlainText();
        // An empty or unselected combo box has index -1, which is stored as 0.
        if (k < 22)
            f.days[k] = std::max(0, days_[k]->currentIndex());
    }
    f.chkDxTq = chkDxTq_->isChecked();
    f.txtHjzy = txtHjzy_->text();
    f.txtStart = txtStart_->text();
    f.txtEnd = txtEnd_->text();
    f.txtDxTail = txtDxTail_->text();
    f.cboDxBf = std::max(0, cboDxBf_->currentIndex());
    f.txtSjDayLim = txtSjDayLim_->text();
    f.cboDxTxRetryNums = std::max(0, cboDxTxRetryNums_->currentIndex());
    f.cboDxSendTime = cboDxSendTime_->currentText();
    // The list starts at 1, so index 4 means 5 days; no selection gives 0.
    f.cboSjStackKeep = cboSjStackKeep_->currentIndex() + 1;
    return f;
}

// The counterpart of readForm. For the days, the history time, the sending time and the stack
// time, a value that is not in the list leaves the current choice alone.
void FrmDxSetup::showForm(const DxSetupForm& f)
{
    for (size_t k = 0; k < 26; ++k) {
        chk_[k]->setChecked(f.flags[k]);
        // Fires contentChanged, which removes line breaks, shortens an overlong text and sets the
        // counter, so the counters need no separate update.
        txt_[k]->setPlainText(f.content[k]);
        if (k < 22 && f.days[k] >= 0 && f.days[k] < days_[k]->count())
            days_[k]->setCurrentIndex(f.days[k]);
    }
    chkDxTq_->setChecked(f.chkDxTq);
    txtHjzy_->setText(f.txtHjzy);
    txtStart_->setText(f.txtStart);
    txtEnd_->setText(f.txtEnd);
    txtDxTail_->setText(f.txtDxTail);
    cboDxBf_->setCurrentIndex(f.cboDxBf);
    txtSjDayLim_->setText(f.txtSjDayLim);
    if (f.cboDxTxRetryNums >= 0 && f.cboDxTxRetryNums < cboDxTxRetryNums_->count())
        cboDxTxRetryNums_->setCurrentIndex(f.cboDxTxRetryNums);
    const int t = cboDxSendTime_->findText(f.cboDxSendTime);
    if (t >= 0)
        cboDxSendTime_->setCurrentIndex(t);
    if (f.cboSjStackKeep >= 1 && f.cboSjStackKeep <= 15)
        cboSjStackKeep_->setCurrentIndex(f.cboSjStackKeep - 1);
}

// Brings the page of the current tab to the front and marks that tab with an icon. For the
// member-card strip it also rewrites labels 4 to 6, since the four SMS kinds offer different
// placeholders.
void FrmDxSetup::TabStrip_Click(int strip)
{
    QTabBar* bar = tabs_[size_t(strip)];
    const int t = bar->currentIndex();
    const QIcon mark = style()->standardIcon(QStyle::SP_DialogApplyButton);
    for (int i = 0; i < bar->count(); ++i)
        bar->setTabIcon(i, i == t ? mark : QIcon());
    stacks_[size_t(strip)]->setCurrentIndex(t);
    if (strip != 4 || huiyuan_.size() < 7)
        return;
    static const char* const l4[] = {"消费金额", "兑换礼物", "", ""};
    static const char* const l5[] = {"增加积分", "减少积分", "充值金额", "减值金额"};
    // The first two tabs deal with points and the other two with money; label 4 exists only for
    // points.
    const bool points = t < 2;
    // lblName_Click builds its placeholder from the label's text, so changing the caption here
    // also changes what a click inserts.
    huiyuan_[4]->setText(LinkText(QString::fromUtf8(l4[t])));
    huiyuan_[4]->setVisible(points);
    huiyuan_[5]->setText(LinkText(QString::fromUtf8(l5[t])));
    huiyuan_[6]->setText(LinkText(points ? QStringLiteral("累计积分") : QStringLiteral("当前金额")));
    // Without label 4 the labels stand further to the right.
    int x = tw(kLabelsX) + (points ? 0 : huiyuan_[4]->width());
    // Labels 5 and 6 keep their place, so the first four move right by the width of the hidden
    // label to close the gap it leaves.
    for (int i = 0; i < 4; ++i) {
        huiyuan_[i]->move(x, huiyuan_[i]->y());
        x += huiyuan_[i]->width() + tw(60);
    }
}

// Translates a placeholder frame into the slot whose text box is visible: frame 2 with tab index 3
// gives 3 + 8 = 11. Frame 4 has no tabs and is fixed at slot 20.
int FrmDxSetup::frontSlot(int frame) const
{
    switch (frame) {
    case 1: return tabs_[1]->currentIndex();
    case 2: return tabs_[2]->currentIndex() + 8;
    case 3: return tabs_[3]->currentIndex() + 16;
    case 4: return 20;
    default: return tabs_[4]->currentIndex() + 22;
    }
}

void FrmDxSetup::lblName_Click(int frame, int index)
{
    static const char* const names[] = {"", "lblName1", "lblNameHr", "lblNameBs", "lblNameFj", "lblNameHuiyuan"};
    auto* label = findChild<QLabel*>(QStringLiteral("%1_%2").arg(QLatin1String(names[frame])).arg(index));
    if (!label)
        return;
    // Removing the tags leaves the visible caption, so a label showing 姓名 yields {姓名}.
    const QString code = QLatin1Char('{') + label->text().remove(QRegularExpression(QStringLiteral("<[^>]*>"))) +
                         QLatin1Char('}');
    QPlainTextEdit* box = txt_[size_t(frontSlot(frame))];
    QString t = box->toPlainText();
    // Refused when either date placeholder is already in the text, even if the same one is clicked
    // again.
    if (frame == 4 && (index == 4 || index == 5) &&
        (t.contains(QStringLiteral("{提醒日期}")) || t.contains(QStringLiteral("{提醒月日}")))) {
        setPanel(QStringLiteral("提醒日期和提醒月日只能输入其中一个!"));
        return;
    }
    QTextCursor c = box->textCursor();
    int start = c.selectionStart();
    // t and start are changed in place: t receives the placeholder over the selected range, and
    // start becomes the new caret position. False leaves the box untouched.
    if (!InsertPlaceholder(t, start, c.selectionEnd() - c.selectionStart(), code))
        return;
    box->setPlainText(t);
    c = box->textCursor();
    // setPlainText has just run contentChanged, which may have cut the text to 128 characters. The
    // box is therefore read again and the caret limited to its real end.
    c.setPosition(std::min<int>(start, int(box->toPlainText().size())));
    box->setTextCursor(c);
}

// Keeps one slot free of line breaks and within the maximum length, whether the text was typed,
// pasted or set by code.
void FrmDxSetup::contentChanged(int k)
{
    QPlainTextEdit* box = txt_[size_t(k)];
    const QString t = box->toPlainText();
    const QString clean = NoLineBreaks(t).left(kDxSetupContentMax);
    if (clean != t) {
        // Without the blocker, setPlainText would call this handler again from within itself.
        QSignalBlocker b(box);
        const int pos = box->textCursor().position();
        box->setPlainText(clean);
        QTextCursor c = box->textCursor();
        c.setPosition(std::min<int>(pos, int(clean.size())));
        box->setTextCursor(c);
    }
    // Counts the trimmed text, so the figure can be lower than the number of characters in the
    // box.
    count_[size_t(k)]->setText(QString::number(TrimBlanks(clean).size()));
}

void FrmDxSetup::holidayClick(bool startBox)
{
    QLineEdit* box = startBox ? txtStart_ : txtEnd_;
    QString gl = box->text(), nl;
    const QPoint at = box->mapToGlobal(QPoint(0, box->height()));
    // Pixels times 15 gives layout units: a screen x of 100 is passed as 1500. gl goes in as the
    // present date and comes back as the chosen one.
    calendarWindows().showInDate(this, at.x() * 15, at.y() * 15, gl, nl);
    // An unchanged date means nothing was picked, so no check runs and no message appears.
    if (gl == box->text())
        return;
    QString start = txtStart_->text(), end = txtEnd_->text(), msg;
    // Works on copies of both dates, so a refused choice leaves the boxes as they were. On success
    // both are written back, since either may have been adjusted.
    if (!TakeHolidayDate(startBox, gl, start, end, msg)) {
        setPanel(msg);
        return;
    }
    txtStart_->setText(start);
    txtEnd_->setText(end);
}

void FrmDxSetup::lblSrDel_Click()
{
    // Empties the boxes only; the shared record changes when the user presses OK.
    txtStart_->clear();
    txtEnd_->clear();
}

void FrmDxSetup::optDxZh_Click(int index)
{
    // Only the controls follow the click here; the record itself is not touched.
    applyChannel(OptionControls(index == 0, g().isMaster()));
}

// ---- OK and cancel ----------------------------------------------------------------

void FrmDxSetup::cmdOK_Click()
{
    Station& s = g();
    const DxSetupForm f = readForm();
    // The check runs before anything is stored. A failure names its control and slot, which lets
    // focusSelect take the user straight to it, and the window stays open.
    if (const auto fail = CheckDxSetupForm(f, s.gDxSetup, s.gTabType[1])) {
        setPanel(fail->message);
        focusSelect(fail->control, fail->index);
        return;
    }
    for (size_t k = 0; k < 26; ++k)
        txt_[k]->setPlainText(NoLineBreaks(txt_[k]->toPlainText()));
    CopyFormToDxSetup(f, s.gDxSetup);
    // 1 means saved. -1 is a database failure that keeps the window open for another try; any
    // other result is treated as a network failure, which sets gDxNetErr and closes the window.
    const int r = EditDxSetupToMdb();
    if (r == 1) {
        SetOtherFlag2();
        closeWindow();
        return;
    }
    const QString msg = r == -1 ? DamageOr(*s.gCnWork, QStringLiteral("短信设置保存失败"),
                                           QStringLiteral("共享访问冲突,短信设置数据保存失败!"))
                                : QStringLiteral("网络故障,短信设置数据保存失败!");
    setPanel(msg);
    svc().prompter->msgBox(msg, QStringLiteral("短信设置"));
    if (r != -1) {
        s.gDxNetErr = true;
        closeWindow();
    }
}

void FrmDxSetup::cmdNo_Click() { closeWindow(); }

// The enabled state of cmdNo serves as the busy flag, so whatever disables that button also blocks
// leaving the window by hand.
void FrmDxSetup::reject()
{
    // Esc and the close box; refused while a detection or deregistration runs.
    if (!closingFromCode_ && !findChild<QPushButton*>(QStringLiteral("cmdNo"))->isEnabled())
        return;
    QDialog::reject();
}

// The same test as in reject(), needed because the close box arrives as an event: ignoring it
// keeps the window open.
void FrmDxSetup::closeEvent(QCloseEvent* e)
{
    if (!closingFromCode_ && !findChild<QPushButton*>(QStringLiteral("cmdNo"))->isEnabled()) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

bool FrmDxSetup::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        // The calendar is opened from the event loop, after the mouse press has been fully
        // delivered; opened here, it would run inside the filter while the press is still being
        // handled.
        if (o == txtStart_)
            QTimer::singleShot(0, this, [this] { txtStart_Click(); });
        else if (o == txtEnd_)
            QTimer::singleShot(0, this, [this] { txtEnd_Click(); });
        else if (o == lblSrDel_)
            lblSrDel_Click();
    }
    // A move over any other filtered widget restores the purple, so no separate leave event is
    // needed.
    if (e->type() == QEvent::MouseMove)
        lblSrDel_->setStyleSheet(o == lblSrDel_ ? QStringLiteral("color: black;") : QStringLiteral("color: #800080;"));
    return QDialog::eventFilter(o, e);
}

// ---- DxSetupPort ---------------------------------------------------------------------

void FrmDxSetup::setPanel(const QString& text) { panel_->setText(text); }
QString FrmDxSetup::statusText() const { return panel_->text(); }

// Slot controls carry their number in the name, so control "txtDxTxContent" with index 10 is
// looked up as txtDxTxContent_10. A negative index uses the name alone.
void FrmDxSetup::focusSelect(const QString& control, int index)
{
    const QString name = index >= 0 ? QStringLiteral("%1_%2").arg(control).arg(index) : control;
    QWidget* w = findChild<QWidget*>(name);
    if (!w)
        return;
    // A control on a hidden page cannot take the focus, so its tab is brought forward first. Slot
    // 10 is the page at index 2 of the second stack, which selects tab index 2. Slots 19 to 21
    // belong to no strip and change no tab.
    if (index >= 0 && index < 26) {
        for (int strip = 1; strip <= 4; ++strip)
            if (stacks_[size_t(strip)]->indexOf(w->parentWidget()) >= 0)
                tabs_[size_t(strip)]->setCurrentIndex(stacks_[size_t(strip)]->indexOf(w->parentWidget()));
    }
    w->setFocus();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->selectAll();
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->selectAll();
}

void FrmDxSetup::setEnabled(const QString& control, bool on)
{
    // The radio buttons are named optDxZh_0 and optDxZh_1, so the bare name would find neither; it
    // stands for both.
    if (control == QLatin1String("optDxZh")) {
        for (QRadioButton* o : opt_)
            o->setEnabled(on);
        return;
    }
    if (QWidget* w = findChild<QWidget*>(control))
        w->setEnabled(on);
}

void FrmDxSetup::setText(const QString& control, const QString& text)
{
    // A line edit is tried before a label, and a name that matches neither is ignored.
    if (auto* e = findChild<QLineEdit*>(control))
        e->setText(text);
    else if (auto* l = findChild<QLabel*>(control))
        l->setText(text);
}

QString FrmDxSetup::text(const QString& control) const
{
    if (auto* e = findChild<QLineEdit*>(control))
        return e->text();
    // Also the answer for a control that is not a line edit, so a caller cannot tell it from an
    // empty box.
    return QString();
}

// Checks the button without emitting clicked, so the enabled states of the other controls stay as
// they are.
void FrmDxSetup::chooseGateway(bool gateway) { opt_[gateway ? 0 : 1]->setChecked(true); }

void FrmDxSetup::setCardRows(const QStringList& rows)
{
    lstSj_->clear();
    lstSj_->addItems(rows);
}

// Two of the timers carry the suffix "_0": asking for "TimerApp" fails at first and then finds
// "TimerApp_0". Starting a timer that already runs begins its interval anew.
void FrmDxSetup::setTimer(const QString& timer, bool on)
{
    QTimer* t = findChild<QTimer*>(timer);
    if (!t)
        t = findChild<QTimer*>(timer + QStringLiteral("_0"));
    if (t)
        on ? t->start() : t->stop();
}

void FrmDxSetup::setMainTimer(const QString& timer, bool on)
{
    // The timer belongs to another window; when that window or the timer is not found, the call
    // does nothing.
    QWidget* main = forms().find(QStringLiteral("frmGet"));
    if (QTimer* t = main ? main->findChild<QTimer*>(timer) : nullptr)
        on ? t->start() : t->stop();
}

void FrmDxSetup::closeWindow()
{
    // The flag stays set while QDialog::reject runs, so a close event raised on the way passes
    // closeEvent even though cmdNo is disabled. Calling the base method directly skips the same
    // test in reject().
    closingFromCode_ = true;
    QDialog::reject();
    closingFromCode_ = false;
}

// Returns record IDs and not row numbers, in the order shown.
QList<int> FrmDxSetup::selectedCzRows() const
{
    QList<int> ids;
    for (int i = 0; i < ListView1_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1_->topLevelItem(i);
        if (item->isSelected())
            ids << item->data(0, Qt::UserRole).toString().mid(1).toInt();
    }
    return ids;
}

// Leaves just the row with this ID selected and scrolls to it. When no row has it, for instance
// after a deletion, the selection stays empty, but the list still takes the focus.
void FrmDxSetup::selectCzRow(int id)
{
    ListView1_->clearSelection();
    const QString key = QStringLiteral("R") + QString::number(id);
    for (int i = 0; i < ListView1_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = ListView1_->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toString() == key) {
            item->setSelected(true);
            ListView1_->setCurrentItem(item);
            ListView1_->scrollToItem(item);
        }
    }
    ListView1_->setFocus();
}

void FrmDxSetup::focusCzList() { ListView1_->setFocus(); }

bool FrmDxSetup::runCzDx()
{
    FrmCzDx dlg(this);
    RunInside(&dlg);
    // The outcome is read from the shared edit state and not from the dialog's result code.
    return gCzEdit().OK;
}
