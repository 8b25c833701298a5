#pragma once
// The note file's windows: the export (frmJsFileOut), choosing and reading a
// file (frmJsVerSelect) and the import's preview list (frmJsFileIn).
#include "frmFileImport.h"
#include "js_file_io.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FrmJsFileOut : public QDialog {
public:
    explicit FrmJsFileOut(QWidget* parent = nullptr);
    void cmdView_Click();
    void cmdOK_Click();
    QString status() const;

private:
    QRadioButton* opt_[3];
    QLineEdit* txtPath_;
    QPushButton* cmdOK_;
    QLabel* panel_;
};

class FrmJsVerSelect : public FrmImportFileChoice {
public:
    // `refreshManager` refills the note manager after an import.
    FrmJsVerSelect(std::function<void()> refreshManager, QWidget* parent = nullptr);
    void myJsFileIn(const QString& path);

protected:
    void readFile(const QString& path) override { myJsFileIn(path); }

private:
    std::function<void()> refresh_;
};

class FrmJsFileIn : public FrmImportPreview {
public:
    FrmJsFileIn(std::vector<JsImportRow> rows, FrmJsVerSelect* owner, std::function<void()> refreshManager);
    void DispJsFiNums() { DispFiNums(); }

protected:
    int commit(const std::vector<int>& ticked, const std::function<void(int)>& progress) override;
    void imported() override;

private:
    std::vector<JsImportRow> rows_;  // with each line's whole remark (gJsFiBeizhu)
    std::function<void()> refresh_;
};
