#pragma once
// frmMonthDay: a month and a day, solar or lunar; the program chooses the year.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmMonthDay : public QDialog {
    Q_OBJECT
public:
    // gMonthDayGl: solar entry. A choice writes both date texts and sets
    // gMonthDayOK true; 取消(&E) and Esc set it false.
    FrmMonthDay(bool gMonthDayGl, QString& gDateGl, QString& gDateNl, bool& gMonthDayOK, QWidget* parent = nullptr);

    void cmdOk_Click();
    void cmdExit_Click();
    QString status() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    bool solar_;
    QString& gDateGl_;
    QString& gDateNl_;
    bool& ok_;
    QLabel* lblStyle_ = nullptr;
    QComboBox* cboRunyue_ = nullptr;
    QLineEdit* txtMonth_ = nullptr;
    QLineEdit* txtDay_ = nullptr;
    QPushButton* cmdOk_ = nullptr;
    QLabel* lblStatus_ = nullptr;
};
