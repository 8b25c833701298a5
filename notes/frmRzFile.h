#pragma once
// The work-log file's windows: the export (frmRzFileOut), choosing and
// reading a file (frmRzVerSelect) and the import's preview list (frmRzFileIn).
#include "frmFileImport.h"
#include "rz_file_io.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FrmRzFileOut : public QDialog {
public:
    // `reloadManager` reloads the work-log manager's list after an archive.
    FrmRzFileOut(std::function<void()> reloadManager, QWidget* parent = nullptr);
    void optRange_Click(bool range);
    void txtFrom_Click();
    void txtTo_Click();
    void cmdView_Click();
    void cmdOK_Click();
    QString status() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void pick(bool from);

    std::function<void()> reload_;
    QRadioButton *optBk_, *optGd_, *optTab_, *optPlain_, *optAll_, *optRange_;
    QLabel *lblFrom_, *lblTo_;
    QLineEdit *txtFrom_, *txtTo_, *txtPath_;
    QPushButton *cmdOK_, *cmdNo_;
    QLabel* panel_;
};

class FrmRzVerSelect : public FrmImportFileChoice {
public:
    // `reloadManager` reloads the work-log manager's list after an import.
    FrmRzVerSelect(std::function<void()> reloadManager, QWidget* parent = nullptr);
    void myRzFileIn(const QString& path);

protected:
    void readFile(const QString& path) override { myRzFileIn(path); }

private:
    std::function<void()> reload_;
};

class FrmRzFileIn : public FrmImportPreview {
public:
    FrmRzFileIn(std::vector<RzImportRow> rows, FrmRzVerSelect* owner, std::function<void()> reloadManager);
    void DispRzFiNums() { DispFiNums(); }

protected:
    // A red day is never imported.
    bool locked(int index) const override { return rows_[size_t(index)].dup; }
    int commit(const std::vector<int>& ticked, const std::function<void(int)>& progress) override;
    void imported() override;

private:
    std::vector<RzImportRow> rows_;  // with each line's whole text
    std::function<void()> reload_;
};
