#pragma once
// The work-log file's windows: the export (frmRzFileOut), choosing and
// reading a file (frmRzVerSelect) and the import's preview list (frmRzFileIn).
#include "rz_file_io.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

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

class FrmRzVerSelect : public QDialog {
public:
    // `reloadManager` reloads the work-log manager's list after an import.
    FrmRzVerSelect(std::function<void()> reloadManager, QWidget* parent = nullptr);
    void cmdView_Click();
    void cmdOK_Click();
    void myRzFileIn(const QString& path);
    QString status() const;
    void setStatus(const QString& text);

private:
    std::function<void()> reload_;
    QLineEdit* txtPath_;
    QPushButton *cmdOK_, *cmdNo_;
    QLabel* panel_;
};

class FrmRzFileIn : public QDialog {
public:
    FrmRzFileIn(std::vector<RzImportRow> rows, FrmRzVerSelect* owner, std::function<void()> reloadManager);
    void DispRzFiNums();
    void selectAll(bool on);
    void cmdOK_Click();
    void cmdNo_Click();
    QString status() const;
    QTreeWidget* list() const { return ListView1_; }

private:
    void report(const QString& text);
    void untickRed();

    std::vector<RzImportRow> rows_;  // with each line's whole text
    FrmRzVerSelect* owner_;
    std::function<void()> reload_;
    QTreeWidget* ListView1_;
    QLabel *lblInAllNums_, *lblInValidNums_, *panel_;
    QPushButton* cmdOK_;
};
