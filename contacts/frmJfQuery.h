#pragma once
// The card statistics window: the card list with its filter and counts, the
// introducer tree, points by balance range and the date-range statistics.
// It only reads; a network failure of a statistic is left in gJfQueryNetErr.
#include "card_stats.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class FrmJfQuery : public QDialog {
    Q_OBJECT
public:
    explicit FrmJfQuery(QWidget* owner = nullptr);

    QString panelText() const;
    // Handlers, public so tests drive them as the controls do.
    void cboType_Click(int filter);
    void headerClicked(int column);
    void cmdFdTj_Click();
    void dateBoxClicked(QLineEdit* box);
    void cmdXfTj_Click() { dateStat(JfStatKind::Purchases); }
    void cmdLw_Click() { dateStat(JfStatKind::Gifts); }
    void cmdCzTj_Click() { dateStat(JfStatKind::StoredValue); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void build();
    void showCounts();
    void MyDisplayJfTree();
    void ChkFdTjInput();
    void dateStat(JfStatKind kind);
    void setPanelText(const QString& text);

    QComboBox* cboType = nullptr;
    QLabel *lblNums = nullptr, *lblJfNums = nullptr, *lblCzNums = nullptr, *lblMax = nullptr, *lblNowMoney = nullptr;
    QTreeWidget *ListView3 = nullptr, *TreeView1 = nullptr, *ListView1 = nullptr, *ListView2 = nullptr;
    QLineEdit *txtQsjf = nullptr, *txtJfjg = nullptr;
    QLineEdit *txtStart = nullptr, *txtEnd = nullptr, *txtStart1 = nullptr, *txtEnd1 = nullptr, *txtStart2 = nullptr,
              *txtEnd2 = nullptr;
    QPushButton *cmdFdTj = nullptr, *cmdXfTj = nullptr, *cmdLw = nullptr, *cmdCzTj = nullptr, *cmdExit = nullptr;
    QLabel *lblXj1 = nullptr, *lblXj2 = nullptr, *lblXfMoney = nullptr, *lblCzMoney = nullptr, *lblJzMoney = nullptr;
    QLabel* panel1 = nullptr;
};
