#pragma once
// The amount dialogs of the card editor: a purchase (frmAddJf), a gift
// exchange (frmRemoveJf), a top-up or reduction (frmChuZhi1). They read and
// hand back gJfAmount, gJfXf and gJfDlgOK of the contact state.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmJfDialog : public QDialog {
    Q_OBJECT
public:
    QString panelText() const;
    virtual void cmdOK_Click() = 0;
    void cmdNo_Click();

protected:
    FrmJfDialog(const char* name, QWidget* owner);
    void setPanelText(const QString& text);
    // The OK and cancel buttons and the status bar at y (twips).
    void finishLayout(int y, int width, const QString& okCaption);
    QLineEdit* amountBox(int x, int y);
    void keyPressEvent(QKeyEvent* e) override;

    QPushButton *cmdOK = nullptr, *cmdNo = nullptr;
    QLabel* panel1 = nullptr;
    QLineEdit* txtXf = nullptr;
};

class FrmAddJf : public FrmJfDialog {
    Q_OBJECT
public:
    explicit FrmAddJf(QWidget* owner = nullptr);
    void txtXf_Change();
    void cmdOK_Click() override;

private:
    QLabel* lblJf = nullptr;
};

class FrmRemoveJf : public FrmJfDialog {
    Q_OBJECT
public:
    explicit FrmRemoveJf(QWidget* owner = nullptr);
    void cmdOK_Click() override;

private:
    QComboBox* cboLiwu = nullptr;
};

class FrmChuZhi1 : public FrmJfDialog {
    Q_OBJECT
public:
    explicit FrmChuZhi1(QWidget* owner = nullptr);
    void txtXf_Change();
    void cmdOK_Click() override;
};
