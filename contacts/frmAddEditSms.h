#pragma once
// The contact editor's SMS panel: the sent and received SMS of the contact's
// mobile on two tabs, and the box in which one SMS to the contact is written
// and sent.
#include <QWidget>
#include <functional>

class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;

// The editor's boxes the panel reads.
struct AddEditSmsBoxes {
    QLineEdit* txtAbout = nullptr;
    QComboBox* cboType = nullptr;
    QLineEdit* txtTel = nullptr;
    QLineEdit* txtNichen = nullptr;
    QComboBox* cboChenhu = nullptr;
    std::function<void(const QString&)> setStatus;  // panel 1 of the editor
};

class FrmAddEditSms : public QWidget {
    Q_OBJECT
public:
    FrmAddEditSms(const AddEditSmsBoxes& boxes, QWidget* parent);
    // Twips: the whole panel and its send row.
    static int panelHeight();
    static int sendRowHeight();

    // Fills both lists with the SMS of the mobile and selects the history
    // row named by gBirthEdit (HistList, HistId).
    void readLists(const QString& tel);
    // At the end of the editor's load: `shown` false hides the whole panel
    // (add and batch mode), the send row shows only with a registered channel
    // on a master or an online slave. Moves the buttons and the status bar
    // below what is shown and sizes the window.
    void arrange(bool shown, const QList<QWidget*>& below, QDialog* window);

    // Handlers, public so tests drive them as the controls do.
    void ProcSendStatus();
    void TabStrip2_Click(int tab);  // 1 sent, 2 received
    void txtContent_Change();
    void lblName1_Click(int k);
    void cmdSend_Click();
    bool sendEnabled() const;

private:
    void select(int list, int id);

    AddEditSmsBoxes boxes_;
    QTabBar* TabStrip2 = nullptr;
    QTreeWidget *ListView1 = nullptr, *ListView3 = nullptr;
    QWidget* sendRow_ = nullptr;
    QPlainTextEdit* txtContent = nullptr;
    QLabel* lblZfNums = nullptr;
    QPushButton* cmdSend = nullptr;
    bool changing_ = false;
};
