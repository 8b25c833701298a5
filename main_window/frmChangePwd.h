#pragma once
// Changing the lock password: the current one and the new one twice.
#include <QDialog>

class QLabel;
class QLineEdit;

class FrmChangePwd : public QDialog {
    Q_OBJECT
public:
    explicit FrmChangePwd(QWidget* owner = nullptr);

    void cmdOK_Click();
    void cmdNo_Click() { reject(); }
    // The new password (gNewPwd) once the window was confirmed (gNewPwdOK).
    QString newPwd() const { return newPwd_; }
    QString statusText() const;

private:
    QLineEdit* box(const char* name, const QString& caption, int y);

    QLineEdit* txtOld_ = nullptr;
    QLineEdit* txtNew_ = nullptr;
    QLineEdit* txtNew1_ = nullptr;
    QLabel* panel_ = nullptr;
    QString newPwd_;
};
