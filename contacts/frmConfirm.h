#pragma once
// The question before a contact is saved next to namesakes: the contacts that
// exist already with the same name, category and department/type, and in a
// batch the selected contacts that would become equal to one another.
#include <QDialog>

class QTreeWidget;

class FrmConfirm : public QDialog {
    Q_OBJECT
public:
    explicit FrmConfirm(QWidget* owner);
    QTreeWidget* list1() const { return ListView1_; }
    QTreeWidget* list2() const { return ListView2_; }

private:
    QTreeWidget* ListView1_ = nullptr;
    QTreeWidget* ListView2_ = nullptr;
};

// Shows frmConfirm modally over `owner`; gConfirmOK is its answer.
bool RunConfirm(QWidget* owner);
