#pragma once
// frmDxReplay: the reply window of the SMS history: one SMS of kind
// "群发短信" to the number handed over in gBirthEdit (Tel, About, Type).
#include <QDialog>

struct BirthEditRec;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FrmDxReplay : public QDialog {
public:
    FrmDxReplay(const BirthEditRec& gBirthEdit, QWidget* owner = nullptr);

    void txtContent_Change();
    void lblName1_Click();
    void cmdSend_Click();
    void cmdNo_Click() { reject(); }

private:
    QLineEdit *txtTel_ = nullptr, *txtType_ = nullptr, *txtAbout_ = nullptr;
    QPlainTextEdit* txtContent_ = nullptr;
    QLabel *lblZfNums_ = nullptr, *lblName1_ = nullptr;
    QPushButton* cmdSend_ = nullptr;
};
