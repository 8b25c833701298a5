#pragma once
// The note SMS recipient picker: up to five contacts with a mobile number,
// handed back as a recipient list text in gCodeSelect.
#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

class FrmCodeSelect : public QDialog {
public:
    explicit FrmCodeSelect(QWidget* parent = nullptr);

    void MyDisplayBirthJs();
    void TabStrip1_Click();
    void cmdFind_Click();
    void cmdOK_Click();
    void ListView1_ColumnClick(int column);
    QTreeWidget* list(int index) const { return ListView1_[size_t(index)]; }
    QString status() const;
    int MyAllNumsJs() const;

private:
    void ProcCmdJs(QTreeWidget* list);
    void DispSelNumsJs();
    void ListView1_ItemCheck(QTreeWidgetItem* item);
    int tickedCount() const;
    QTreeWidget* current() const;

    QTabBar* TabStrip1_;
    std::array<QTreeWidget*, 8> ListView1_;
    QLabel *lblSelNums_, *lblTabNums1_, *lblTabNums_, *lblAllNums_;
    QLineEdit* txtFound_;
    QPushButton *cmdFind_, *cmdOK_;
    QLabel* panel_;
    bool taking_ = false;
};
