#pragma once
// The note file's windows: the export (frmJsFileOut), choosing and reading a
// file (frmJsVerSelect) and the import's preview list (frmJsFileIn).
#include "js_file_io.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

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

class FrmJsVerSelect : public QDialog {
public:
    // `refreshManager` refills the note manager after an import.
    FrmJsVerSelect(std::function<void()> refreshManager, QWidget* parent = nullptr);
    void cmdView_Click();
    void cmdOK_Click();
    void myJsFileIn(const QString& path);
    QString status() const;
    void setStatus(const QString& text);

private:
    std::function<void()> refresh_;
    QLineEdit* txtPath_;
    QPushButton *cmdOK_, *cmdNo_;
    QLabel* panel_;
};

class FrmJsFileIn : public QDialog {
public:
    FrmJsFileIn(std::vector<JsImportRow> rows, FrmJsVerSelect* owner, std::function<void()> refreshManager);
    void DispJsFiNums();
    void selectAll(bool on);
    void cmdOK_Click();
    void cmdNo_Click();
    QString status() const;
    QTreeWidget* list() const { return ListView1_; }

private:
    void report(const QString& text);

    std::vector<JsImportRow> rows_;  // with each line's whole remark (gJsFiBeizhu)
    FrmJsVerSelect* owner_;
    std::function<void()> refresh_;
    QTreeWidget* ListView1_;
    QLabel *lblInAllNums_, *lblInValidNums_, *panel_;
    QPushButton* cmdOK_;
};
