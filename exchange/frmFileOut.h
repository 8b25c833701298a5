#pragma once
// frmFileOut: the contact export window (text file with or without the
// settings, or a workbook; chosen categories; target file).
#include "file_out.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FrmFileOut : public QDialog, public FileOutPort {
public:
    explicit FrmFileOut(QWidget* parent = nullptr);
    // Closing unloads: the open flag drops.
    void done(int r) override;

    // The category captions again from gTabType; the ticks stay.
    void RefreshFileOutType();
    void setPanel(const QString& text);
    QString panel() const;
    FileOutLogic& logic() { return logic_; }

    // FileOutPort
    QWidget* owner() override { return this; }
    bool excelChosen() const override;
    bool settingsChosen() const override;
    void setSettingsEnabled(bool on) override;
    void chooseRecordsOnly() override;
    std::array<bool, 8> tickedTabs() const override;
    QString path() const override;
    void setPath(const QString& path) override;
    void setOkEnabled(bool on) override;
    void setNoEnabled(bool on) override;
    void setStatus(const QString& text) override { setPanel(text); }

private:
    FileOutLogic logic_;
    QRadioButton* optFileType_[2];
    QRadioButton* optSetup_[2];
    QCheckBox* chkType_[8];
    QLineEdit* txtOutPath_;
    QPushButton *cmdFind_, *cmdOK_, *cmdNo_;
    QLabel* panel_;
};
