/*
 * Declares a dialog that holds one raw pointer per control and leaves ownership to Qt's
 * parent-child tree, so a pointer may be used only after the build method that fills it has run.
 * Departments and salutations are written when the user presses add or delete, while gift rows
 * change only the tree and are collected through giftRows(). Messages for the user go through
 * setStatus(), which also belongs to the SetupPort side.
 */
#pragma once
// The general settings window: reminders, festivals, backups, the lock, the
// first windows, the station's role, and the shared lists (departments /
// types, salutations, the points rule with its gift list).
#include "setup_logic.h"

#include <QDialog>
#include <array>

class MainLogic;
class MainPort;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTreeWidget;

class FrmSetup : public QDialog, public SetupPort {
    Q_OBJECT
public:
    // Both references are stored as members, so the logic and the main port must outlive the
    // window.
    FrmSetup(QWidget* owner, MainLogic& logic, MainPort& main);
    ~FrmSetup() override;

    // Tab captions, the common category and the eight department lists.
    void MyDisplayTypeClass();
    QString statusText() const;

    // ---- SetupPort ----
    void focusControl(const QString& name) override;
    void setStatus(const QString& text) override;
    void showMusic(bool on, const QString& file) override;

    // ---- the user's commands ----
    void cmdOK_Click();
    void cmdNo_Click() { reject(); }
    void cmdServer_Click();
    void optC_S_Click(int index);
    void cmdRun_Click();
    void cmdLnk_Click();
    void cmdMc_Click(int which);  // 0 reminder music, 1 note music
    void cmdPlay_Click(int which);
    void cmdStop_Click(int which);
    void cmdAutoBkup_Click(int which);
    void TabStrip1_Click();
    // Goes to AddDelClassToMdb at once and does not wait for OK, so cancelling the window does not
    // take the change back. The salutation commands work the same way.
    void cmdTsBmAdd_Click();
    void cmdTsBmDel_Click();
    void cmdChenhuAdd_Click();
    void cmdChenhuDel_Click();
    // Changes only the rows of ListView1_; no database call is made here.
    void cmdJfLwAdd_Click();
    void cmdJfLwDel_Click();

    // The values the controls hold, as OK reads them.
    SetupValues values() const;
    // The gift rows in their shown order.
    std::vector<GiftRow> giftRows() const;

    // QDialog's accept() and reject() both end in done(), so OK, cancel and the close button all
    // pass through this override.
    void done(int r) override;

private:
    void buildRunFrame();
    void buildReminderFrames();
    void buildFestivalFrame();
    void buildListFrames();
    void buildBackupFrame();
    void buildRoleFrame();
    void load();
    void showValues(const SetupValues& v);
    void showQipao();
    void showMusicControls();
    void backupTicked(int which, bool on);
    // k counts categories from 1 to 8, whereas the tabs and lstTsBm_ count from 0.
    void MyDisplayClass(int k);
    void MyDisplayChenhu();
    // index is a tab position from 0; a call for a tab that is not current changes nothing.
    void ProcTsBmDelStatus(int index);
    void loadPoints();
    void offlineSlave();
    void addGiftRow(const QString& points, const QString& gift);
    bool pathFits(const QString& path, int width);
    void setFrameEnabled(QWidget* frame, bool on);

    MainLogic& logic_;
    MainPort& main_;
    QString initialServer_;
    SetupValues shown_;  // the controls as loaded
    // Filled by loadPoints(); its read flag stays false when the rule could not be fetched.
    JfRuleLoaded points_;
    QLabel* panel_ = nullptr;
    bool previewing_ = false;

    // run frame
    QCheckBox* chkRun_ = nullptr;
    QPushButton* cmdRun_ = nullptr;
    QCheckBox* chkClient_ = nullptr;
    QLineEdit* txtClient_ = nullptr;
    QComboBox* cboInitType_ = nullptr;
    QComboBox* cboStartWind_ = nullptr;
    QComboBox* cboFindBirth_ = nullptr;
    QComboBox* cboStartBirth_ = nullptr;
    QCheckBox* chkManyue_ = nullptr;
    // reminders
    QCheckBox* chkQipao_ = nullptr;
    QCheckBox* chkQpInit_ = nullptr;
    QCheckBox* chkQpTime_ = nullptr;
    QComboBox* cboQpTime_ = nullptr;
    QLabel* lblQpTime_ = nullptr;
    QCheckBox* chkFudong_ = nullptr;
    QCheckBox* chkFdInit_ = nullptr;
    QCheckBox* chkFdTime_ = nullptr;
    QComboBox* cboFdTime_ = nullptr;
    QCheckBox* chkFdTx_ = nullptr;
    QComboBox* cboFdTxTime_ = nullptr;
    QCheckBox* chkMusic_ = nullptr;
    QGroupBox* frmMusic_ = nullptr;
    QCheckBox* chkMcInit_ = nullptr;
    QCheckBox* chkMcTime_ = nullptr;
    QComboBox* cboMcTime_ = nullptr;
    QCheckBox* chkMcTx_ = nullptr;
    std::array<QLineEdit*, 2> txtMcFile_{};
    // festivals
    QListWidget* lstJiaQi_ = nullptr;
    QComboBox* cboNums_ = nullptr;
    // departments, salutations, points
    QGroupBox* frmTsBm_ = nullptr;
    QTabBar* TabStrip1_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    // Element k is page k of stack_ and belongs to tab k, which stands for category k + 1.
    std::array<QListWidget*, 8> lstTsBm_{};
    QLineEdit* txtTsBm_ = nullptr;
    QPushButton* cmdTsBmAdd_ = nullptr;
    QPushButton* cmdTsBmDel_ = nullptr;
    QGroupBox* frmChenhu_ = nullptr;
    QLineEdit* txtChenhu_ = nullptr;
    QListWidget* lstChenhu_ = nullptr;
    QPushButton* cmdChenhuAdd_ = nullptr;
    QPushButton* cmdChenhuDel_ = nullptr;
    QGroupBox* frmJf_ = nullptr;
    // The amount to spend for one point; txtTc_ beside it is the introducer's share in percent.
    QLineEdit* txt100Days_ = nullptr;
    QLineEdit* txtTc_ = nullptr;
    QLineEdit* txtJf_ = nullptr;
    QLineEdit* txtLw_ = nullptr;
    QPushButton* cmdJfLwAdd_ = nullptr;
    QPushButton* cmdJfLwDel_ = nullptr;
    // Column 0 holds the points as padded text, so read the rows through giftRows(), which trims
    // them.
    QTreeWidget* ListView1_ = nullptr;
    // backups
    std::array<QCheckBox*, 3> chkBkup_{};
    std::array<QLabel*, 3> lblBkup_{};
    std::array<QLineEdit*, 3> txtBkup_{};
    std::array<QPushButton*, 3> cmdBkup_{};
    // role
    QGroupBox* FrameJs_ = nullptr;
    std::array<QRadioButton*, 2> optC_S_{};
    QLabel* lblServer_ = nullptr;
    QLineEdit* txtServer_ = nullptr;
    QPushButton* cmdServer_ = nullptr;
};
