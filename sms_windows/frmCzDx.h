#pragma once
// frmCzDx: the small dialog that edits one growth SMS (day and text) through
// the hand-over gCzEdit().
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class FrmCzDx : public QDialog {
public:
    explicit FrmCzDx(QWidget* owner = nullptr);
    void cmdOK_Click();
    void cmdNo_Click();
    void lblNameCz_Click(int index);
    QString statusText() const;

private:
    QLineEdit* txtCzDxDay_ = nullptr;
    QPlainTextEdit* txtCzDxContent_ = nullptr;
    QLabel* panel_ = nullptr;
};
