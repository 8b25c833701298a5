#pragma once
// The note SMS recipient picker: up to five contacts with a mobile number,
// handed back as a recipient list text in gCodeSelect.
#include "core/contact_list.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeView;

class FrmCodeSelect : public QDialog {
public:
    explicit FrmCodeSelect(QWidget* parent = nullptr);

    void MyDisplayBirthJs();
    void TabStrip1_Click();
    void cmdFind_Click();
    void cmdOK_Click();
    void ListView1_ColumnClick(int column);
    QTreeView* list(int index) const { return ListView1_[size_t(index)]; }
    // The rows of list `index`, filled when first asked for, as the tabs are.
    ContactListModel& rows(int index) { return lists_.list(index); }
    QString status() const;
    int MyAllNumsJs() const;

private:
    void ProcCmdJs(int index);
    void DispSelNumsJs();
    void ListView1_ItemCheck(int index, int row);
    int tickedCount() const;
    int currentIndex() const;

    ContactLists lists_;
    QTabBar* TabStrip1_;
    std::array<QTreeView*, kListCount> ListView1_;
    QLabel *lblSelNums_, *lblTabNums1_, *lblTabNums_, *lblAllNums_;
    QLineEdit* txtFound_;
    QPushButton *cmdFind_, *cmdOK_;
    QLabel* panel_;
};
