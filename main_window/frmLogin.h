#pragma once
// The login of the password lock: a small window above the taskbar.
#include <QDialog>

class QLabel;
class QLineEdit;

class FrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit FrmLogin(QWidget* owner = nullptr);

    void cmdOK_Click();
    void cmdNo_Click() { reject(); }
    QLineEdit* txtPwd() const { return txtPwd_; }
    QString statusText() const;

private:
    QLineEdit* txtPwd_ = nullptr;
    QLabel* panel_ = nullptr;
};
