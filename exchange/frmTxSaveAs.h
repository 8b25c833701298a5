#pragma once
// frmTxSaveAs: exports the reminders of a day list, the chosen kinds and
// columns, to a text file or a workbook.
#include "tx_save_as.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmTxSaveAs : public QDialog, public TxSaveAsPort {
public:
    FrmTxSaveAs(const QString& header, const QList<QStringList>& rows, QWidget* parent = nullptr);

    TxSaveAsLogic& logic() { return logic_; }
    QString panel() const;

    // TxSaveAsPort
    QWidget* owner() override { return this; }
    QString caption() const override { return windowTitle(); }
    bool kindTicked(int k) const override;
    void setKind(int k, bool ticked, bool enabled) override;
    bool fieldTicked(int k) const override;
    void setField(int k, bool ticked) override;
    QString path() const override;
    void setPath(const QString& path) override;
    void setOkEnabled(bool on) override;
    void setStatus(const QString& text) override;

private:
    TxSaveAsLogic logic_;
    QCheckBox* chkType_[kTxKinds];
    QCheckBox* chkField_[kTxFields];
    QLineEdit* txtOutPath_;
    QPushButton* cmdOK_;
    QLabel* panel_;
};
