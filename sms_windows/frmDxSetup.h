/*
 * Holds the declaration of a dialog that plays two roles. As a QDialog it owns the controls,
 * timers and event overrides; as a DxSetupPort it lets code that knows only that interface read
 * and change controls by their string names. Clicks come in through the handlers, and the main
 * loop calls the MyDisp methods. DxSetupForm carries the settings between the controls and the
 * rest of the code: readForm returns one by value and showForm takes one.
 */
#pragma once
// frmDxSetup: the SMS settings window: channel, templates, limits and the
// growth list. Its commands live in the logic files behind DxSetupPort.
#include "dx_setup_form.h"
#include "dx_setup_port.h"

#include "core/station.h"

#include <QDialog>
#include <array>

// Forward declarations are enough because the class holds these types by pointer only.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;
class QTabBar;
class QTimer;
class QTreeWidget;

// There is no Q_OBJECT here, so the handlers are plain methods and have to be connected through
// functors, not by slot name.
class FrmDxSetup : public QDialog, public DxSetupPort {
public:
    explicit FrmDxSetup(QWidget* owner = nullptr);
    ~FrmDxSetup() override;

    // Public operations the main loop calls while the window is open.
    void MyDisplayDxSet();
    void MyDispDxUser_Com();
    void MyDisplayCzDx();
    QString statusText() const;

    // Handlers.
    void TabStrip_Click(int strip);  // 1..4
    // Placeholder labels: frame 1 lblName1, 2 lblNameHr, 3 lblNameBs, 4 lblNameFj, 5 lblNameHuiyuan.
    void lblName_Click(int frame, int index);
    void txtStart_Click() { holidayClick(true); }
    void txtEnd_Click() { holidayClick(false); }
    void lblSrDel_Click();
    void optDxZh_Click(int index);
    void cmdOK_Click();
    void cmdNo_Click();
    // Esc and the close box: refused while a detection or deregistration runs.
    void reject() override;

    // DxSetupPort
    void setPanel(const QString& text) override;
    // Default arguments follow the static type of the caller's pointer, so a call through
    // DxSetupPort uses the default written there, not this -1.
    void focusSelect(const QString& control, int index = -1) override;
    // This overload hides QWidget::setEnabled(bool); switching the whole dialog needs the
    // QWidget:: qualifier.
    void setEnabled(const QString& control, bool on) override;
    void setText(const QString& control, const QString& text) override;
    QString text(const QString& control) const override;
    void chooseGateway(bool gateway) override;
    void setCardRows(const QStringList& rows) override;
    void setTimer(const QString& timer, bool on) override;
    void setMainTimer(const QString& timer, bool on) override;
    void setMainPanel(const QString& text) override { mainPanel_.show(text); }
    void closeWindow() override;
    QList<int> selectedCzRows() const override;
    void selectCzRow(int id) override;
    void focusCzList() override;
    bool runCzDx() override;
    void redisplayCzDx() override { MyDisplayCzDx(); }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // QDialog routes both accept() and reject() through done(), and its own closeEvent calls
    // reject(), so one close can pass through several of these overrides.
    void done(int r) override;

private:
    void buildChannel();
    void buildTemplates();
    void buildOther();
    QWidget* slotPage(QStackedWidget* stack, int k, int daysMax);
    void placeholders(QWidget* frame, int frameNo, const QStringList& captions, int y);
    DxSetupForm readForm() const;
    void showForm(const DxSetupForm& f);
    void applyChannel(const ChannelControls& c);
    void holidayClick(bool startBox);
    int frontSlot(int frame) const;
    void contentChanged(int k);
    void unloaded();

    std::array<QCheckBox*, 26> chk_{};
    std::array<QPlainTextEdit*, 26> txt_{};
    // Shorter than chk_, txt_ and count_: indexes 22 to 25 are valid there but out of bounds here.
    std::array<QComboBox*, 22> days_{};
    std::array<QLabel*, 26> count_{};
    // Five entries let the 1-based strip number of TabStrip_Click (1..4) index directly.
    std::array<QTabBar*, 5> tabs_{};
    std::array<QStackedWidget*, 5> stacks_{};
    QList<QLabel*> huiyuan_;
    QRadioButton* opt_[2] = {};
    QLineEdit *txtUser_ = nullptr, *txtPwd_ = nullptr, *txtDxTail_ = nullptr, *txtStart_ = nullptr,
              *txtEnd_ = nullptr, *txtHjzy_ = nullptr, *txtSjDayLim_ = nullptr;
    QLabel *lblAutoSense_ = nullptr, *panel_ = nullptr, *lblSrDel_ = nullptr;
    QListWidget* lstSj_ = nullptr;
    QTreeWidget* ListView1_ = nullptr;
    QCheckBox* chkDxTq_ = nullptr;
    QComboBox *cboDxBf_ = nullptr, *cboDxTxRetryNums_ = nullptr, *cboDxSendTime_ = nullptr,
              *cboSjStackKeep_ = nullptr;
    QTimer *TimerZhuXiao_ = nullptr, *TimerAutoSense_ = nullptr, *TimerApp_ = nullptr, *TimerComm_ = nullptr;
    bool closingFromCode_ = false;
    Panel1Texts mainPanel_;  // the window's texts on the main window's panel 1
};
