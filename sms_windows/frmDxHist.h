/*
 * Declares a dialog that acts as its own port: it hands itself to the DxHistCommands object it
 * owns, and that object calls back through the overridden DxHistPort methods to read choices and
 * rows and to fill lists, labels and buttons. Control thus goes from a handler to cmds_ and back
 * into the window through the port, so the commands never need the widget types. load() reports
 * whether the window may stay open.
 */
#pragma once
// frmDxHist: the SMS history window: the sent and received lists with their
// query, delete and clear, the modem queue view, resend and reply. Its
// commands live in DxHistCommands behind DxHistPort.
#include "dx_hist_commands.h"
#include "dx_hist_port.h"

#include <QDialog>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTimer;
class QTreeWidget;

// There is no Q_OBJECT here, so the class has no meta-object of its own: it cannot declare
// signals, and qobject_cast to FrmDxHist does not compile.
class FrmDxHist : public QDialog, public DxHistPort {
public:
    explicit FrmDxHist(QWidget* owner = nullptr);
    ~FrmDxHist() override;

    // The opening's queries; false when a network failure closes the window.
    bool load();
    DxHistCommands& commands() { return cmds_; }

    // Handlers.
    void TabStrip1_Click(int tab);  // 1 or 2
    void optStart_Click(int index);
    void optEnd_Click(int index);
    void txtStart_Click() { pickDate(true); }
    void txtEnd_Click() { pickDate(false); }
    void columnClick(int tab, int column);
    void mnuCopy_Click();
    void TimerRefresh_Timer() { cmds_.TimerRefresh(); }
    QString statusText() const;

    // DxHistPort
    int tab() const override { return tab_; }
    DxHistChoice choice() const override;
    void setPanel(const QString& text) override;
    void showHist(const QList<DxHistRow>& rows) override;
    void showRcv(const QList<DxRcvRow>& rows) override;
    void setDxNums(const QString& text) override;
    void enableResendReply(bool resend, bool reply) override;
    void enableDelete(bool on) override;
    QList<DxListRow> rows(int tab) const override;
    bool chosenRow(int tab, DxListRow& row) const override;
    void showQueue(const QList<DxQueueRow>& rows, const DxCardCounts& cards, const QString& cardTip) override;
    void clearQueueList() override;
    void stopNewSm() override;
    void closeWindow() override;
    void closeLater() override;
    void showContact(BirthEditRec& gBirthEdit) override;
    void showReply(BirthEditRec& gBirthEdit) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // QDialog sends both accept() and reject() through done(), so one override sees either way of
    // ending the dialog.
    void done(int r) override;

private:
    void buildHistory();
    void buildFilters();
    void buildQueue();
    void buildMenu();
    QTreeWidget* list(int tab) const;
    void pickDate(bool startBox);
    void popMenu(int tab, const QPoint& at);
    void unloaded();

    // Built from *this before the pointers below receive their null values, so nothing may call
    // back through the port while cmds_ is being constructed.
    DxHistCommands cmds_{*this};
    // Counts from 1, unlike the index of a QTabBar, which counts from 0.
    int tab_ = 1;
    QString start_, end_;  // the chosen dates, "YYYY-MM-DD" or empty
    // Qt numbers columns from 0, so -1 matches no column.
    int sortKey_[3] = {-1, -1, -1};
    bool unloaded_ = false;

    QTabBar* TabStrip1_ = nullptr;
    QTreeWidget *ListView1_ = nullptr, *ListView3_ = nullptr, *ListView2_ = nullptr;
    QLabel *lblDxNums_ = nullptr, *lblSjStack_ = nullptr, *lblAllSjHave_ = nullptr, *panel_ = nullptr;
    QGroupBox *Frame1_ = nullptr, *Frame2_ = nullptr;
    QRadioButton *optStart_[2] = {}, *optEnd_[2] = {};
    QLineEdit *txtStart_ = nullptr, *txtEnd_ = nullptr;
    QComboBox *cboComputers_ = nullptr, *cboDxType_ = nullptr, *cboDxStatus_ = nullptr;
    QLabel *lblComputers_ = nullptr, *lblDxType_ = nullptr, *lblDxStatus_ = nullptr;
    QPushButton *cmdReSend_ = nullptr, *cmdReply_ = nullptr, *cmdDel_ = nullptr, *cmdDelHist_ = nullptr;
    QListWidget* lstSjHave_ = nullptr;
    QMenu* mnuEdit_ = nullptr;
    QAction *mnuReSend_ = nullptr, *mnuReply_ = nullptr, *mnuDel_ = nullptr, *mnuDelHist_ = nullptr;
    QTimer *TimerRefresh_ = nullptr, *timerExit_ = nullptr;
};
