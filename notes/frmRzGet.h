#pragma once
// 云雀生日提醒v5.2[日志管理]: the work-log manager, and its editor frmGzrz.
#include <QDialog>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class FrmRzGet : public QWidget {
public:
    explicit FrmRzGet(QWidget* parent = nullptr);
    ~FrmRzGet() override;

    void GetandDispRz();
    void ProcRzCmd();
    void cmdAdd_Click();
    void cmdEdit_Click(bool dblClick = false);
    void cmdDel_Click();
    void cmdFind_Click();
    void ListView1_ColumnClick(int column);
    // 文件: the work-log file's import and export windows.
    void mnuRzIn_Click();
    void mnuRzOut_Click();
    QString status() const;
    QTreeWidget* list() const { return ListView1_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void switchTo(int target);

    QTreeWidget* ListView1_;
    QLineEdit* txtFind_;
    QLabel *lblRzNums_, *panel_;
    QPushButton *cmdEdit_, *cmdDel_, *cmdFind_;
    int sortColumn_ = 0;
};

class FrmGzrz : public QDialog {
public:
    FrmGzrz(bool& gRzEditOK, QString& gRzEditStart, QString& gRzEditContent, QWidget* parent = nullptr);

    void txtStart_Click();
    void cmdOK_Click();
    QString status() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool& ok_;
    QString& start_;
    QString& content_;
    bool pickable_;
    QLineEdit* txtStart_;
    QPlainTextEdit* txtContent_;
    QLabel* panel_;
};

// Shows the work-log manager (modeless), loading it first when needed.
void ShowRzGet();
// Shows the note manager (modeless), loading it first when needed.
void ShowTxGet();
