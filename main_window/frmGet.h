#pragma once
// The main window: the contact manager, owner of the tray icon, the tray menu,
// the status bar and every background timer. It lives, visible or hidden,
// for the whole run.
#include "category_edit.h"
#include "core/contact_list.h"
#include "frmNotify.h"
#include "main_logic.h"
#include "main_port.h"
#include "new_sm_picture.h"

#include "contacts/contact_host.h"
#include "platform/services.h"
#include "sms_windows/dxqf_host.h"
#include "ui/forms.h"
#include "ui/tool_menu.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeView;
class FrmNotify;

class FrmGet : public QWidget,
               public MainPort,
               public ModalHost,
               public ToolCommands,
               public ContactHost,
               public DxqfHost,
               public NewSmPort {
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
    // Shows `text` on a panel as it is. Texts for panel 1 go through
    // SetPanel, which keeps a standing damage warning there.
    void setPanelText(int panel, const QString& text);

    // Pause between the tries of adding the tray icon.
    int trayRetryMs = 1000;
    // Runs once the start's work is done, after the contact backup it put off.
    std::function<void()> startDone;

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

    // ---- ContactHost: what the contact commands ask of this window ----
    QWidget* hostWindow() override { return this; }
    QString tabCaption() const override;
    QList<ContactRow> selectedRows() const override;
    bool currentRow(ContactRow& row) const override;
    QString editCaption() const override;
    void setStatus(const QString& text) override;
    void SelAfterNetAddEdit(int list, const QStringList& keys) override;
    void ProcOffLine() override { logic_.ProcOffLine(); }
    void ProcTelSelect() override;
    void focusList() override;
    int MyTelHave(const QString& tel) override;
    int MyNoHave(const QString& no) override;
    bool MyAboutHave(const QString& type, const QString& name, const QString& cls) override;
    QList<QStringList> MyAboutHaveItems(const QString& type, const QStringList& names, const QStringList& types,
                                        const QStringList& classes) override;
    QList<QStringList> MyAboutHaveItems1(const QList<int>& positions, QList<bool>& flags, const QStringList& names,
                                         const QStringList& types, const QStringList& classes, bool& more) override;
    // The Delete key, whichever control has the focus.
    void Form_KeyDown(int key);

    // ---- DxqfHost: what the group-send panel asks of this window ----
    int rowCount(int list) const override;
    QString cell(int list, int row, int col) const override;
    bool ticked(int list, int row) const override;
    void setTicked(int list, int row, bool on) override;
    void setCheckBoxes(bool on) override;
    QList<int> highlightedRows(int list) const override;
    int shownList() const override;
    void sortListBy(int list, int col) override;
    void focusList(int list) override;
    QString dxUserCaption() const override;
    void showPanelArea(bool shown) override;
    void setDuanxinCaption(const QString& caption) override;
    void showMain() override;
    // ---- the new-SMS indicator (the SMS engine drives it) ----
    void showPanelPicture(bool shown) override;
    void showSmsPicture(bool shown) override;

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
    // The SMS settings window, modal; a network failure in it takes a slave offline.
    void cmdJsNotify_Click();
    void cmdWnl_Click();
    void cmdRz_Click();
    void cmdSetup_Click();
    void cmdExit_Click();
    void unloadOtherForms() override;

    // ---- the contact lists ----
    ContactLists& lists() { return lists_; }
    QTreeView* listView(int i) const { return ListView1_[size_t(i)]; }
    QTabWidget* tabStrip() const { return TabStrip1_; }
    // The selected tab, 1..8.
    int selectedTab() const;
    int myAllNums() const { return lists_.myAllNums(); }
    void SetSortIconBirth(int list, int header);
    void ListView1_ColumnClick(int list, int header);
    void ListView1_DblClick(int list);
    void ListView1_MouseDown(int list, Qt::MouseButton button, const QPoint& globalPos);
    QMenu* rowMenu() const { return mnuJsTx_; }
    // Find.
    void cmdFind_Click();
    // The category menu of the tab strip and its three commands.
    void TabStrip1_MouseDown(Qt::MouseButton button, const QPoint& globalPos);
    QMenu* categoryMenu() const { return mnuEdit_; }
    void mnuType_Click();
    void mnuPrev_Click();
    void mnuNext_Click();

    // ---- rights, the lock and the skins ----
    // Counters and rights for list i (0..7); without an index the shown list.
    void ProcCmd(int i);
    void ProcCmd() override;
    void EnableLogin();
    void DisableLogin();
    // mnuPwd and both mnuLog shown or hidden; `caption` for both mnuLog.
    void showLockMenus(bool shown, const QString& caption);
    void mnuLogOut_Click();
    void mnuChangePwd_Click();
    void MyFrmGetHf();

    // ---- the menu bar ----
    QMenuBar* menuBar() const { return menuBar_; }
    QAction* barAction(const QString& name) const;
    void mnuFileAddIn_Click();
    void mnuFileOut_Click();
    void mnuHf_Click(int n);
    void mnuJifen_Click();
    void mnuHuiyuan_Click();
    void mnuQuery_Click();
    void mnuChild_Click();
    void mnuHelp_Click();
    void mnuAbout_Click();

    // ---- timer handlers ----
    void Timer1_Timer() override { logic_.Timer1_Timer(); }
    void TimerTray_Timer();
    void TimerStartWind_Timer();
    void TimerAddTray_Timer();
    void TimerExit_Timer() { logic_.TimerExit_Timer(); }
    // A second after the load: writes the contact backup the start put off.
    // Its texts never hide a message the start left on panel 1.
    void TimerStartBkup_Timer();
    // The window became active: music and blinking stop.
    void Form_Activate();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildControls();
    void buildTrayMenu();
    void buildTimers();
    void buildMenuBar();
    void lockNow();
    // Enables the entry of that name in the tray menu and the floating
    // window's menu (the two show the same entries).
    void setMenuEntry(const QString& name, bool enabled);
    void armTimer1();
    QTimer* timer(FrmTimer t) const;
    void hideMain();
    void openManager(bool notes, bool fromTray);
    void openCalendar(bool notesMode, bool fromTray);
    void buildLists();
    void showTabPictures();
    void openCurrentContact(bool viewOnly);
    // A double-click on a list's viewport, on a row or below the rows.
    bool listDoubleClick(QObject* watched, QEvent* event);
    ContactRow rowOf(int list, int row) const;

    MainLogic logic_;
    QTabWidget* TabStrip1_ = nullptr;
    std::array<QTreeView*, 8> ListView1_{};
    ContactLists lists_;
    CategoryCommands categories_;
    // The account label of the group-send panel, when the panel is there.
    QLabel* dxUserLabel() const;
    QLineEdit* txtFound_ = nullptr;
    QMenu* mnuJsTx_ = nullptr;
    QMenu* mnuEdit_ = nullptr;
    std::array<QLabel*, 4> panels_{};
    QWidget* statusBar_ = nullptr;
    QLabel* ImageSM_ = nullptr;        // hidden, holds the new-SMS picture
    QWidget* panel2Picture_ = nullptr;  // that picture on panel 2
    NewSmPicture newSm_{*this};
    ToolMenu* toolMenu_ = nullptr;
    QMenu* mnuTool_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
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
    QTimer* TimerStartBkup_ = nullptr;

    int blinkPhase_ = 0;
    bool trayHooked_ = false;
    bool exiting_ = false;
};
