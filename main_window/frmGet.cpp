/*
 * Runs the main window and ties the program's parts together: tray icon, timers, record commands
 * and the switching between windows. The constructor builds the controls and then hands out
 * callbacks through the station, the form registry and the tray; the destructor takes them back.
 * Form_Load follows and does the actual start, from the tray icon through the initialisation to
 * the reminder timers. From then on timers drive the logic and the SMS engine, while menu and
 * button commands show one window and hide or unload others. Closing the window merely hides it
 * until exiting_ is set, after which unloadallForms ends the program.
 */
#include "frmGet.h"

#include "backup_triggers.h"
#include "contact_find.h"
#include "dup_probes.h"
#include "frmContent.h"
#include "frmHappen.h"
#include "frmNotify.h"
#include "frmType.h"
#include "tray_text.h"

#include "calendar/calendar_windows.h"
#include "contacts/contact_services.h"
#include "core/contact_cache.h"
#include "core/database.h"
#include "core/housekeeping.h"
#include "core/startup.h"
#include "core/station.h"
#include "core/stations.h"
#include "notes/notes_services.h"
#include "platform/services.h"
#include "sms/sms_engine.h"
#include "sms_windows/sms_windows.h"
#include "ui/app_icon.h"
#include "ui/controls.h"
#include "ui/status_panel.h"
#include "ui/key_preview.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>

namespace {

constexpr int kGetWidth = 13650;
constexpr int kGetHeight = 7320;

// The new-SMS picture: a green letter square.
QPixmap newSmPicture(int side)
{
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill(60, 150, 90);
    p.setBrush(fill);
    p.setPen(fill.darker(150));
    // The half-pixel offset puts the one-pixel outline on pixel centres, so it stays sharp with
    // antialiasing.
    p.drawRoundedRect(QRectF(0.5, 0.5, side - 1, side - 1), 2, 2);
    p.setPen(Qt::white);
    QFont f = p.font();
    // The letter is three pixels smaller than the square but at least 6, so a side of 14 gives 11.
    f.setPixelSize(qMax(6, side - 3));
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, QStringLiteral("信"));
    return pm;
}

// A picture drawn inside a status panel (a panel holds one label: its text).
class PanelPicture : public QWidget {
public:
    using QWidget::QWidget;
    void setPixmap(const QPixmap& pm)
    {
        pm_ = pm;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Drawing into rect() scales the picture to the widget when the sizes differ.
        p.drawPixmap(rect(), pm_);
    }

private:
    QPixmap pm_;
};

}  // namespace

FrmGet::FrmGet(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      logic_(*this), categories_(*this, logic_)
{
    setObjectName(QStringLiteral("frmGet"));
    setWindowIcon(AppIcon(0));
    // The controls come first, because the callbacks handed out below write to the panels made
    // here.
    buildControls();
    buildTrayMenu();
    buildTimers();
    buildMenuBar();

    Station& s = g();
    // The engine receives the address of a member, so the destructor must withdraw it before the
    // member is gone.
    smsEngine().setNewSmView(&newSm_);
    s.ui.setPanel = [this](int panel, const QString& text) { setPanelText(panel, text); };
    s.ui.panelText = [this](int panel) { return panelText(panel); };
    s.ui.setDxUserLabel = [this](const QString& text) {
        // The label may not be there, in which case the text is dropped.
        if (QLabel* l = dxUserLabel())
            l->setText(text);
    };
    s.ui.repaintSkin = [this] { MyFrmGetHf(); };
    s.ui.setLockMenus = [this](bool shown) { showLockMenus(shown, QStringLiteral("锁定")); };
    s.ui.showFloating = [this] { showFloating(); };
    s.ui.autoBackupJs = [] { MyAutoBkupJsV5(); };
    s.ui.autoBackupRz = [] { MyAutoBkupRzV5(); };
    s.ui.stopAlerts = [this] { Form_Activate(); };
    forms().setModalHost(this);
    // notify_ is read when the form is made, not now, since the floating window does not exist
    // yet.
    forms().setFactory(QStringLiteral("frmHappen"), [this] { return new FrmHappen(*this, notify_); });
    forms().setFactory(QStringLiteral("frmContent"), [this] {
        return new FrmContent(*this, [] { calendarWindows().cboYear_Click(); }, forms().find(QStringLiteral("frmWNL")));
    });
    qApp->installEventFilter(this);  // double-clicks on the lists' rows
    // Delete runs the delete command wherever the focus is, and still
    // reaches the box that has it.
    new KeyPreview(this, [this](const QKeyEvent& e, QWidget*) {
        if (e.key() == Qt::Key_Delete)
            Form_KeyDown(Qt::Key_Delete);
        return false;
    });
    svc().tray->onClick = [this](TrayClick c) { trayClicked(c); };
    // The session ending takes the program down at once: no question, no wait,
    // but the tray icon goes and the connections close.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        // A normal exit through unloadallForms arrives here as well, after the same three calls
        // were made there, so each of them has to bear being called twice. The backup stays ahead
        // of closing the connections.
        DelTrayIcon();
        WritePutOffBirthBackup();
        CloseConnections();
    });
    smsWindows().attachDxqf(this);
}

// Everything outside that points into this window is detached here. Forgetting one would leave a
// callback or pointer into a destroyed object.
FrmGet::~FrmGet()
{
    smsWindows().attachDxqf(nullptr);
    smsEngine().setNewSmView(nullptr);
    delete notify_;
    Station& s = g();
    // An empty StationUi drops all the callbacks that captured this window.
    s.ui = StationUi();
    // Another window may have become the modal host meanwhile; its registration is left alone.
    if (forms().modalHost() == this)
        forms().setModalHost(nullptr);
    svc().tray->onClick = nullptr;
}

void FrmGet::buildControls()
{
    setFixedSize(tw(kGetWidth), tw(kGetHeight));

    buildLists();

    // Record commands and group send.
    int y = 5610;
    auto* cmdAdd = MakeButton(this, "cmdAdd", QStringLiteral("增加(&A)"), 120, y);
    auto* cmdEdit = MakeButton(this, "cmdEdit", QStringLiteral("修改(&M)"), 1410, y);
    auto* cmdDel = MakeButton(this, "cmdDel", QStringLiteral("删除(&D)"), 2700, y);
    auto* cmdJifen = MakeButton(this, "cmdJifen", QStringLiteral("积分/金额(&I)"), 3990, y, 1500);
    auto* cmdDuanxin = MakeButton(this, "cmdDuanxin", QStringLiteral("短信群发(▼)"), 5565, y, 1500);
    cmdDuanxin->setToolTip(QStringLiteral("打开/关闭短信群发窗口"));
    connect(cmdAdd, &QPushButton::clicked, this, [this] { contactWindows().cmdAdd_Click(*this); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { contactWindows().cmdEdit_Click(*this); });
    connect(cmdDel, &QPushButton::clicked, this, [this] { contactWindows().cmdDel_Click(*this); });
    connect(cmdJifen, &QPushButton::clicked, this, [this] { contactWindows().cmdJifen_Click(*this); });
    connect(cmdDuanxin, &QPushButton::clicked, this, [] { smsWindows().cmdDuanxin_Click(); });

    // Switching between the main windows, the settings and hiding.
    y = 6120;
    connect(MakeButton(this, "cmdNotify", QStringLiteral("生日提醒(&B)"), 120, y), &QPushButton::clicked, this,
            [this] { cmdNotify_Click(); });
    connect(MakeButton(this, "cmdJsNotify", QStringLiteral("记事/日志(&W)"), 1410, y, 1305), &QPushButton::clicked, this,
            [this] { cmdJsNotify_Click(); });
    connect(MakeButton(this, "cmdWnl", QStringLiteral("记事管理(&J)"), 2775, y), &QPushButton::clicked, this,
            [this] { cmdWnl_Click(); });
    connect(MakeButton(this, "cmdRz", QStringLiteral("日志管理(&R)"), 4065, y), &QPushButton::clicked, this,
            [this] { cmdRz_Click(); });
    connect(MakeButton(this, "cmdSetup", QStringLiteral("设置(&S)"), 10860, y), &QPushButton::clicked, this,
            [this] { cmdSetup_Click(); });
    auto* cmdExit = MakeButton(this, "cmdExit", QStringLiteral("关闭(&E)"), 12150, y);
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });

    // Counters (ProcCmd writes them) and the find box under the switching
    // buttons.
    y = 6600;
    // The lambda copies y, so the whole row stays at 6600. Labels with a name are counters found
    // by it later; the others are fixed captions.
    auto label = [this, y](const char* name, const QString& text, int x, int w) {
        auto* l = new QLabel(text, this);
        if (name)
            l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(tw(x), tw(y), tw(w), tw(300));
    };
    label("lblTabNums1", QString(), 120, 1500);
    label(nullptr, QStringLiteral("记录数:"), 1650, 900);
    label("lblTabNums", QString(), 2550, 900);
    label(nullptr, QStringLiteral("所有记录数:"), 3480, 1300);
    label("lblAllNums", QString(), 4800, 1000);
    txtFound_ = new QLineEdit(this);
    txtFound_->setObjectName(QStringLiteral("txtFound"));
    txtFound_->setGeometry(tw(9420), tw(y - 15), tw(2640), tw(330));
    txtFound_->setToolTip(QStringLiteral("当前按[姓名]查询,输入查找的内容后,点击查找"));
    connect(txtFound_, &QLineEdit::returnPressed, this, [this] { cmdFind_Click(); });
    auto* cmdFind = MakeButton(this, "cmdFind", QStringLiteral("查找(&F)"), 12150, y - 45);
    cmdFind->setToolTip(QStringLiteral("可以按姓名、昵称、移动电话、其他电话、出生日期、结婚日期、回访日期、QQ/MSN、"
                                       "公司名称、地址、身份证号、照片、卡号、介绍卡号、备注、附加提醒1-8等查找"));
    connect(cmdFind, &QPushButton::clicked, this, [this] { cmdFind_Click(); });

    auto* bar = new QStatusBar(this);
    statusBar_ = bar;
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    const int barHeight = tw(330);
    bar->setGeometry(0, tw(kGetHeight) - barHeight, tw(kGetWidth), barHeight);
    // The panels share the bar's width by weight, so the first, which carries the messages, gets
    // about half.
    const int stretch[4] = {5, 1, 3, 1};
    for (int i = 0; i < 4; ++i) {
        auto* l = new StatusPanel(bar);
        l->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        bar->addPermanentWidget(l, stretch[i]);
        // Panel numbers start at 1 and the array at 0: Panel2 is panels_[1].
        panels_[size_t(i)] = l;
    }
    ImageSM_ = new QLabel(this);
    ImageSM_->setObjectName(QStringLiteral("ImageSM"));
    // This hidden label just keeps the picture; showPanelPicture copies it into the widget lying
    // over the second panel.
    ImageSM_->setPixmap(newSmPicture(barHeight - 8));
    ImageSM_->hide();
    panel2Picture_ = new PanelPicture(panels_[1]);
    panel2Picture_->setObjectName(QStringLiteral("Panel2Picture"));
    panel2Picture_->setGeometry(3, 3, barHeight - 8, barHeight - 8);
    panel2Picture_->hide();
}

void FrmGet::showPanelPicture(bool shown)
{
    QLabel* panel = panels_[1];
    // The cast holds because buildControls puts nothing but a PanelPicture into this pointer.
    if (shown)
        static_cast<PanelPicture*>(panel2Picture_)->setPixmap(ImageSM_->pixmap());
    panel2Picture_->setVisible(shown);
    // The panel's text (the busy indicator) moves right of the picture.
    panel->setIndent(shown ? panel2Picture_->width() + 4 : -1);
}

void FrmGet::showSmsPicture(bool shown)
{
    // Does nothing before the floating window exists or when it has no such picture.
    if (notify_)
        if (auto* w = notify_->findChild<QWidget*>(QStringLiteral("Image3")))
            w->setVisible(shown);
}

void FrmGet::buildTrayMenu()
{
    toolMenu_ = new ToolMenu(*this, this);
    mnuTool_ = toolMenu_->makeMenu(this, true);
}

// Creates the timers without starting any. Form_Load starts some of them, and setTimer switches
// those that timer() knows.
void FrmGet::buildTimers()
{
    auto make = [this](const char* name, int ms, void (FrmGet::*slot)()) {
        auto* t = new QTimer(this);
        t->setObjectName(QString::fromLatin1(name));
        t->setInterval(ms);
        connect(t, &QTimer::timeout, this, [this, slot] { (this->*slot)(); });
        return t;
    };
    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    Timer1_->setSingleShot(true);
    // A coarse timer may be off by 5 percent, which is 3 seconds in a minute, and would miss the
    // minute boundary.
    Timer1_->setTimerType(Qt::PreciseTimer);
    connect(Timer1_, &QTimer::timeout, this, [this] {
        // The next run is set before the work begins, so the time the work takes does not shift
        // the schedule.
        armTimer1();
        logic_.Timer1_Timer(true);
    });
    tmrSjDxStack_ = new QTimer(this);
    tmrSjDxStack_->setObjectName(QStringLiteral("tmrSjDxStack"));
    tmrSjDxStack_->setInterval(20);
    connect(tmrSjDxStack_, &QTimer::timeout, this, [] { smsEngine().tmrSjDxStack_Timer(); });
    tmrCS_sjdx_ = new QTimer(this);
    tmrCS_sjdx_->setObjectName(QStringLiteral("tmrCS_sjdx"));
    tmrCS_sjdx_->setInterval(4000);
    connect(tmrCS_sjdx_, &QTimer::timeout, this, [] { smsEngine().tmrCS_sjdx_Timer(); });
    Timer3_ = new QTimer(this);
    Timer3_->setObjectName(QStringLiteral("Timer3"));
    Timer3_->setInterval(600);
    connect(Timer3_, &QTimer::timeout, this, [] { smsEngine().Timer3_Timer(); });
    TimerDxNewSm_ = new QTimer(this);
    TimerDxNewSm_->setObjectName(QStringLiteral("TimerDxNewSm"));
    TimerDxNewSm_->setInterval(1000);
    connect(TimerDxNewSm_, &QTimer::timeout, this, [] { smsEngine().TimerDxNewSm_Timer(); });
    TimerTray_ = make("TimerTray", 1000, &FrmGet::TimerTray_Timer);
    TimerStartWind_ = make("TimerStartWind", 10, &FrmGet::TimerStartWind_Timer);
    TimerAddTray_ = make("TimerAddTray", 100, &FrmGet::TimerAddTray_Timer);
    TimerExit_ = make("TimerExit", 1000, &FrmGet::TimerExit_Timer);
    TimerStartBkup_ = make("TimerStartBkup", 1000, &FrmGet::TimerStartBkup_Timer);
    // The other timers made with this helper repeat until stopped; this one fires a single time
    // after the start.
    TimerStartBkup_->setSingleShot(true);
}

// The loop runs on the minute boundaries, so "09:00" is seen at 09:00.
void FrmGet::armTimer1()
{
    // At 09:00:45.250 the wait is 60000 - 45250 + 20 = 14770 ms, so the loop runs at 09:01:00.020.
    // The extra 20 ms keep it from firing just before the minute changes. Computing from the clock
    // each time prevents drift.
    const QDateTime now = svc().clock->now();
    const int msIntoMinute = now.time().second() * 1000 + now.time().msec();
    Timer1_->start(60000 - msIntoMinute + 20);
}

QTimer* FrmGet::timer(FrmTimer t) const
{
    switch (t) {
    case FrmTimer::tmrSjDxStack: return tmrSjDxStack_;
    case FrmTimer::tmrCS_sjdx: return tmrCS_sjdx_;
    case FrmTimer::TimerTray: return TimerTray_;
    case FrmTimer::TimerStartWind: return TimerStartWind_;
    case FrmTimer::TimerExit: return TimerExit_;
    case FrmTimer::TimerAddTray: return TimerAddTray_;
    }
    // A value without a case gives null, which setTimer ignores and timerOn reports as off.
    return nullptr;
}

QAction* FrmGet::action(const QString& name) const { return toolMenu_->action(name); }

QString FrmGet::panelText(int panel) const
{
    // Panels are numbered 1 to 4; another number reads as empty text, and setPanelText ignores it.
    return panel >= 1 && panel <= 4 ? panels_[size_t(panel - 1)]->text() : QString();
}

void FrmGet::setStatus(const QString& text) { SetPanel(1, text); }

void FrmGet::setPanelText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= 4)
        panels_[size_t(panel - 1)]->setText(text);
}

// ---------------------------------------------------------------------------

bool FrmGet::Form_Load()
{
    Station& s = g();
    // From here on the main window is among the loaded forms, which is why the unloading loops
    // have to leave it out by name.
    forms().load(QStringLiteral("frmGet"), [this] { return this; });

    // 1. The tray icon, or the program cannot run.
    bool added = false;
    // Up to 11 attempts, with a pause after each of the first ten failures. The local event loop
    // keeps the program responsive during the pause; with trayRetryMs at 0 the attempts follow at
    // once.
    for (int i = 0; i < 11 && !added; ++i) {
        added = AddTrayIcon();
        if (!added && i < 10 && trayRetryMs > 0) {
            QEventLoop wait;
            QTimer::singleShot(trayRetryMs, &wait, &QEventLoop::quit);
            wait.exec();
        }
    }
    if (!added) {
        svc().prompter->msgBox(QStringLiteral("托盘图标添加失败导致云雀生日提醒软件启动失败,") + QLatin1Char('\n') +
                                   QStringLiteral("请用户重新启动云雀生日提醒软件试试?"),
                               QStringLiteral("云雀生日提醒"), MsgIcon::Critical);
        // The end is left to a timer, because QCoreApplication::exit takes effect only while the
        // event loop is running.
        TimerAddTray_->start();
        return false;
    }
    ShowTrayBalloon(QStringLiteral("正在启动运行,请稍候..."));

    MyFrmGetHf();
    setFixedHeight(tw(kGetHeight));

    logic_.ProcInit(true);
    // Only a master clears old SMS history and old note reminder flags; a slave skips this.
    if (s.isMaster()) {
        DelOldDxHist();
        DelOldJsTxFlag();
    }

    showFloating();

    // With intClient at 1 the program starts locked, and trayClicked then offers the menu on a
    // left click until gLogin is set.
    const bool locked = s.gSetup.intClient == 1;
    showLockMenus(locked, QStringLiteral("登录(&L)"));
    if (locked)
        DisableLogin();

    if (s.isMaster())
        smsEngine().ResetDxSendFlags();

    setWindowTitle(AppTitle() + QStringLiteral("[生日管理]"));
    // Tray clicks are ignored until this is set, so no command can reach a half-loaded program.
    s.gStartDone = true;
    ShowTrayBalloon(QStringLiteral("已启动完毕,您可在生日图标上点击鼠标右键进入功能菜单"));

    logic_.loadReminders();
    notesServices().GetJsTxToday();
    notesServices().ProcJsNotify();

    // The window is opened at start only if the setting asks for it, the program is not locked and
    // no command line was given.
    if (s.gSetup.intFdInit == 1 && s.gSetup.intClient == 0 && s.gCommandLine.isEmpty())
        TimerStartWind_->start();
    armTimer1();
    TimerStartBkup_->start();
    return true;
}

void FrmGet::TimerStartBkup_Timer()
{
    // The backup may write its success message over a text the user has not read yet. The earlier
    // text is put back only if that exact message is now showing, so an error message stays
    // visible.
    const QString shown = panelText(1);
    if (WritePutOffBirthBackup() && !shown.isEmpty() && panelText(1) == QStringLiteral("生日自动备份完毕!"))
        SetPanel(1, shown);
    TellStartBackup();
    // Called last, when the put-off backup and its notice are done; it may be unset.
    if (startDone)
        startDone();
}

// ---------------------------------------------------------------------------
// Timers and windows.

void FrmGet::setTimer(FrmTimer t, bool on)
{
    QTimer* q = timer(t);
    if (!q)
        return;
    // A running timer is left alone, since start() would begin its interval anew and repeated
    // calls could keep it from ever firing.
    if (on && !q->isActive())
        q->start();
    else if (!on)
        q->stop();
}

bool FrmGet::timerOn(FrmTimer t) const
{
    const QTimer* q = timer(t);
    return q && q->isActive();
}

void FrmGet::showFloating()
{
    // The window is made once and then reused, as hiding it does not destroy it.
    if (!notify_) {
        notify_ = new FrmNotify(*this);
        forms().load(QStringLiteral("frmNotify"), [this] { return notify_; });
        ProcCmd();  // its history picture follows the rights
    }
    // Shown on every call, and the menu's check mark is set to match, because mnuFudong_Click
    // decides by that mark.
    notify_->Form_Show();
    if (QAction* a = action(QStringLiteral("mnuFudong")))
        a->setChecked(true);
}

void FrmGet::unloadForm(const QString& name) { forms().unload(name); }

void FrmGet::HideAllForms()
{
    for (const QString& name : forms().loadedNames())
        if (QWidget* w = forms().find(name))
            w->hide();
    hide();
}

void FrmGet::unloadOtherForms()
{
    // The main window and the floating window survive; everything else in the registry goes.
    for (const QString& name : forms().loadedNames())
        if (name != QLatin1String("frmGet") && name != QLatin1String("frmNotify"))
            forms().unload(name);
    // Asked after the loop, so the calendar is unloaded here only if it still counts as open.
    if (g().gWnlOpen)
        calendarWindows().unloadWnl();
}

// Ends the program in a fixed order: the other windows, this window, the tray icon, the put-off
// backup, the connections and finally the event loop.
void FrmGet::unloadallForms()
{
    for (const QString& name : forms().loadedNames())
        if (name != QLatin1String("frmGet"))
            forms().unload(name);
    // The floating window was unloaded in the loop, and the destructor must not delete it a second
    // time.
    notify_ = nullptr;
    // The main window last: its unload removes the tray icon and closes the
    // connections; the program then ends once every dialog has unwound.
    exiting_ = true;
    // closeEvent accepts this only because exiting_ is already true; otherwise it would just hide
    // the window.
    close();
    DelTrayIcon();
    WritePutOffBirthBackup();
    CloseConnections();
    QCoreApplication::quit();
}

void FrmGet::closeEvent(QCloseEvent* e)
{
    if (exiting_) {
        e->accept();
        return;
    }
    // The close box only hides the window; the program lives on in the tray.
    e->ignore();
    hide();
}

// 关闭(&E) is the window's cancel button: Esc presses it.
void FrmGet::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        cmdExit_Click();
        return;
    }
    QWidget::keyPressEvent(e);
}

void FrmGet::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // The event comes on gaining and on losing activation; the test lets only the gain count.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

// Treats the user's arrival at the window as having noticed the alert, so the music and the
// blinking stop. It is also the station's stopAlerts callback.
void FrmGet::Form_Activate()
{
    Station& s = g();
    if (s.gMusicOn) {
        svc().music->stop();
        s.gMusicOn = false;
    }
    if (TimerTray_->isActive()) {
        TimerTray_->stop();
        // Blinking may have stopped on the second picture, so the normal icon is put back.
        MyTrayIcon(0);
    }
}

// ---------------------------------------------------------------------------
// The modal bracket.

void FrmGet::DisableOther() { toolMenu_->setCommandsEnabled(false, false); }

void FrmGet::EnableOther()
{
    const Station& s = g();
    // The second flag depends on the station: true for a master or an online slave, so an offline
    // slave does not get those commands back.
    toolMenu_->setCommandsEnabled(true, s.isMaster() || s.gOnLine);
}

// ---------------------------------------------------------------------------
// Tray.

bool FrmGet::AddTrayIcon()
{
    trayHooked_ = true;
    return svc().tray->add(AppIcon(0), AppTitle());
}

void FrmGet::DelTrayIcon()
{
    svc().tray->remove();
    trayHooked_ = false;
}

void FrmGet::MyTrayIcon(int image) { svc().tray->setIcon(AppIcon(image)); }

// The limits count ANSI bytes, not characters, and a Chinese character takes two bytes in a
// Chinese code page.
void FrmGet::SetTrayTip(const QString& text) { svc().tray->setToolTip(CutToAnsiBytes(text, kTrayTipBytes)); }

void FrmGet::ShowTrayBalloon(const QString& text)
{
    svc().tray->showBalloon(CutToAnsiBytes(QStringLiteral("云雀生日提醒"), kBalloonTitleBytes),
                            CutToAnsiBytes(text, kBalloonBytes), BalloonIcon::Info, 15000);
}

void FrmGet::ShowTxBalloon(const QString& text)
{
    svc().tray->showBalloon(CutToAnsiBytes(QStringLiteral("请关注亲人朋友的生日"), kBalloonTitleBytes),
                            CutToAnsiBytes(text, kBalloonBytes), BalloonIcon::Info, 15000);
}

void FrmGet::ShowExitBalloon() { ShowTrayBalloon(QStringLiteral("正在结束运行(最长40秒等待时间)...")); }

void FrmGet::trayClicked(TrayClick click)
{
    const Station& s = g();
    // Clicks count only once the load is done and while the exit is not waiting.
    if (!s.gStartDone || TimerExit_->isActive())
        return;
    // Open means that no lock is configured or the user has logged in.
    const bool open = s.gSetup.intClient == 0 || s.gLogin;
    if (click == TrayClick::Left && open) {
        // The setting picks the window for a left click: 0 the birthday calendar, 1 the main
        // window, 2 the calendar in notes mode, anything else the notes manager.
        switch (s.gSetup.intStartBirth) {
        case 0: mnuNotify_Click(); break;
        case 1: mnuSetup_Click(); break;
        case 2: mnuWnl_Click(); break;
        default: mnuJsSetup_Click(); break;
        }
        return;
    }
    if (click == TrayClick::Left || click == TrayClick::Right) {
        // Windows closes a tray menu on a click elsewhere only if its program is in the
        // foreground, so the window is activated first.
        activateWindow();
        mnuTool_->popup(svc().tray->cursorPos());
    }
}

void FrmGet::TimerTray_Timer()
{
    // The phase alternates between 0 and 1, and so does the icon, once a second.
    blinkPhase_ = (blinkPhase_ + 1) % 2;
    MyTrayIcon(blinkPhase_);
}

void FrmGet::TimerAddTray_Timer()
{
    // The timer repeats, so it is stopped before anything else; exiting_ then lets close()
    // through.
    TimerAddTray_->stop();
    exiting_ = true;
    close();
    // The start failed: the program ends with a status that says so.
    QCoreApplication::exit(1);
}

void FrmGet::TimerStartWind_Timer()
{
    // Stopped first, as it would otherwise open the notes manager again every 10 ms.
    TimerStartWind_->stop();
    mnuJsSetup_Click();
}

// ---------------------------------------------------------------------------
// Switching between the main windows.

void FrmGet::showMain()
{
    show();
    raise();
    activateWindow();
}

void FrmGet::hideMain()
{
    if (isVisible())
        hide();
}

void FrmGet::mnuSetup_Click()
{
    const Station& s = g();
    // While a modal window is open the tray commands do nothing, because unloading forms would
    // pull windows from under it.
    if (s.gModal > 0)
        return;
    unloadOtherForms();
    showMain();
    if (s.gDxqfOpen)
        smsWindows().cmdDuanxin_Click();
}

void FrmGet::mnuDxqf_Click()
{
    if (g().gModal > 0)
        return;
    smsWindows().mnuDxqf_Click();
}

// The notes manager (notes) or the work-log manager: the other manager and
// the calendar go, every other window stays.
void FrmGet::openManager(bool notes, bool fromTray)
{
    const Station& s = g();
    // Only the tray route checks for a modal window. Both routes give up before hiding anything
    // when the manager is not available, so the user is never left without a window.
    if ((fromTray && s.gModal > 0) || !notesWindows().available())
        return;
    hideMain();
    if (fromTray) {
        if (notes && s.gRzGetOpen)
            notesWindows().unloadRzGet();
        if (!notes && s.gTxGetOpen)
            notesWindows().unloadTxGet();
        if (s.gWnlOpen)
            calendarWindows().unloadWnl();
    }
    if (notes)
        notesWindows().showTxGet();
    else
        notesWindows().showRzGet();
}

// The perpetual calendar in birthday mode or in notes and work-log mode; from
// the tray it is always loaded anew.
void FrmGet::openCalendar(bool notesMode, bool fromTray)
{
    if ((fromTray && g().gModal > 0) || !calendarWindows().available())
        return;
    hideMain();
    // Unloading also removes an open calendar, so showWnl has to build it again in the mode set
    // below.
    if (fromTray)
        unloadOtherForms();
    // The mode has to be set before showWnl.
    g().gWnlMode = notesMode;
    calendarWindows().showWnl();
}

void FrmGet::mnuJsSetup_Click() { openManager(true, true); }

void FrmGet::mnuRzSetup_Click() { openManager(false, true); }

void FrmGet::mnuNotify_Click() { openCalendar(false, true); }

void FrmGet::mnuWnl_Click() { openCalendar(true, true); }

void FrmGet::mnuFudong_Click()
{
    if (g().gModal != 0)
        return;
    QAction* a = action(QStringLiteral("mnuFudong"));
    // The check mark serves as the state of the floating window: set means hide it and clear the
    // mark, clear means show it, and showFloating then sets the mark.
    if (a && a->isChecked()) {
        if (notify_)
            notify_->hide();
        if (a)
            a->setChecked(false);
    } else {
        showFloating();
    }
}

void FrmGet::mnuExit_Click() { logic_.mnuExit_Click(); }

void FrmGet::cmdNotify_Click() { openCalendar(false, false); }

void FrmGet::cmdJsNotify_Click() { openCalendar(true, false); }

// The button and menu names do not run parallel: cmdWnl opens the notes manager, while mnuWnl
// opens the calendar in notes mode.
void FrmGet::cmdWnl_Click() { openManager(true, false); }

void FrmGet::cmdRz_Click() { openManager(false, false); }

// Hides the window without ending the program; ending it is the job of mnuExit_Click.
void FrmGet::cmdExit_Click() { hide(); }
