#pragma once
// The main window: the contact manager, owner of the tray icon, the tray menu,
// the status bar and every background timer. It lives, visible or hidden,
// for the whole run.
#include "frmNotify.h"
#include "main_logic.h"
#include "main_port.h"

#include "platform/services.h"
#include "ui/forms.h"
#include "ui/tool_menu.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeWidget;
class FrmNotify;

class FrmGet : public QWidget, public MainPort, public ModalHost, public ToolCommands {
    Q_OBJECT
public:
    explicit FrmGet(QWidget* parent = nullptr);
    ~FrmGet() override;

    // The load sequence; false when the tray icon could not be added (the
    // program then ends on the first tick of TimerAddTray).
    bool Form_Load();

    MainLogic& logic() { return logic_; }
    FrmNotify* notify() const { return notify_; }
    QMenu* trayMenu() const { return mnuTool_; }
    ToolMenu& toolMenu() const { return *toolMenu_; }
    QAction* action(const QString& name) const;
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);

    // Pause between the tries of adding the tray icon.
    int trayRetryMs = 1000;

    // ---- MainPort ----
    void MyDisplayBirth() override;
    void TabStrip1_Click() override;
    void selectTab(int tab) override;
    void setTimer(FrmTimer timer, bool on) override;
    bool timerOn(FrmTimer timer) const override;
    void ShowTrayBalloon(const QString& text) override;
    void ShowTxBalloon(const QString& text) override;
    void ShowExitBalloon() override;
    void SetTrayTip(const QString& text) override;
    void showFloating() override;
    void unloadForm(const QString& name) override;
    void refreshSetupWindow(const QString& message) override;
    void HideAllForms() override;
    void DisableOther() override;
    void EnableOther() override;
    void unloadallForms() override;

    // ---- tray ----
    bool AddTrayIcon();
    void DelTrayIcon();
    void MyTrayIcon(int image);
    void trayClicked(TrayClick click);

    // ---- commands of the tray menu and the buttons ----
    void mnuSetup_Click() override;
    void mnuDxqf_Click() override;
    void mnuJsSetup_Click() override;
    void mnuRzSetup_Click() override;
    void mnuNotify_Click() override;
    void mnuWnl_Click() override;
    void mnuFudong_Click() override;
    void mnuLog_Click() override;
    void mnuExit_Click() override;
    void cmdNotify_Click();
    void cmdJsNotify_Click();
    void cmdWnl_Click();
    void cmdRz_Click();
    void cmdSetup_Click();
    void cmdExit_Click();
    void unloadOtherForms();

    // ---- filled by the contact-list, lock and skin code ----
    void ProcCmd();
    void DisableLogin();
    void MyFrmGetHf();

    // ---- timer handlers ----
    void Timer1_Timer() { logic_.Timer1_Timer(); }
    void TimerTray_Timer();
    void TimerStartWind_Timer();
    void TimerAddTray_Timer();
    void TimerExit_Timer() { logic_.TimerExit_Timer(); }
    // The window became active: music and blinking stop.
    void Form_Activate();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildControls();
    void buildTrayMenu();
    void buildTimers();
    void armTimer1();
    QTimer* timer(FrmTimer t) const;
    void showMain();
    void hideMain();
    void openManager(bool notes, bool fromTray);
    void openCalendar(bool notesMode, bool fromTray);

    MainLogic logic_;
    QTabWidget* TabStrip1_ = nullptr;
    std::array<QTreeWidget*, 8> ListView1_{};
    QLabel* lblDxUser_ = nullptr;
    std::array<QLabel*, 4> panels_{};
    ToolMenu* toolMenu_ = nullptr;
    QMenu* mnuTool_ = nullptr;
    QPointer<FrmNotify> notify_;

    QTimer* Timer1_ = nullptr;
    QTimer* tmrSjDxStack_ = nullptr;
    QTimer* tmrCS_sjdx_ = nullptr;
    QTimer* Timer3_ = nullptr;
    QTimer* TimerTray_ = nullptr;
    QTimer* TimerDxNewSm_ = nullptr;
    QTimer* TimerStartWind_ = nullptr;
    QTimer* TimerAddTray_ = nullptr;
    QTimer* TimerExit_ = nullptr;

    int blinkPhase_ = 0;
    bool trayHooked_ = false;
    bool exiting_ = false;
};
