#pragma once
// What the note and the work-log file imports share: the window that chooses
// and reads a file (frm*VerSelect) and the preview list with its counters,
// select all / none and the commit of the ticked rows (frm*FileIn).
#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class FrmImportFileChoice : public QDialog {
public:
    void cmdView_Click();
    void cmdOK_Click();
    QString status() const;
    void setStatus(const QString& text);

protected:
    // `dialogTitle`: the open-file dialog's title.
    FrmImportFileChoice(const char* name, const QString& title, const QString& dialogTitle, QWidget* parent);
    // Reads the chosen file into the preview list and shows that.
    virtual void readFile(const QString& path) = 0;

private:
    QString dialogTitle_;
    QLineEdit* txtPath_;
    QPushButton *cmdOK_, *cmdNo_;
    QLabel* panel_;
};

// Where the preview list's controls stand (twips) and what it imports.
struct FileInLayout {
    const char* name;
    QString title;
    int width, height;
    QString listCaption;  // left of the counters, when not empty
    int countX, countW;   // the caption "(" + noun + "共:"
    QString noun;         // 记事提醒, 日志
    QString unit;         // 条, 天
    int listHeight;
    QString redCaption;   // what is red: "提醒标题为"
    QString legend;
    int okX, noX, okY;
};

class FrmImportPreview : public QDialog {
public:
    // Writes the number of rows and of ticked rows; "确定(&Y)" needs a ticked row.
    void DispFiNums();
    void selectAll(bool on);
    void cmdOK_Click();
    void cmdNo_Click();
    QString status() const;
    QTreeWidget* list() const { return ListView1_; }

protected:
    FrmImportPreview(const FileInLayout& layout, FrmImportFileChoice* owner);
    // Adds the row of entry `index`: red and unticked when `red`.
    void addRow(QTreeWidgetItem* it, int index, bool red);
    // A row that can never be ticked.
    virtual bool locked(int index) const;
    // Stores the entries of the ticked rows; as ImportCommit answers.
    virtual int commit(const std::vector<int>& ticked, const std::function<void(int)>& progress) = 0;
    // After a successful import.
    virtual void imported() = 0;

private:
    void report(const QString& text);
    void untickLocked();
    int rowIndex(const QTreeWidgetItem* it) const;

    QString noun_, unit_;
    FrmImportFileChoice* owner_;
    QTreeWidget* ListView1_;
    QLabel *lblInAllNums_, *lblInValidNums_, *panel_;
    QPushButton* cmdOK_;
};
