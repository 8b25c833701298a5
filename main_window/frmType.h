#pragma once
// frmType: a new caption for the selected category tab.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmType : public QDialog {
    Q_OBJECT
public:
    // `gNewType` receives the accepted caption; it stays empty on cancel.
    FrmType(const QString& oldType, QString& gNewType, QWidget* owner = nullptr);
    void cmdOK_Click();
    QString status() const;

private:
    QString& gNewType_;
    QLineEdit* txtNewType_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QLabel* status_ = nullptr;
};
