/*
 * Pairs a day's list with the dialog that changes one row's processed date. The dialog keeps a
 * reference to the list, reads the day from its header and refreshes it after storing.
 */
#pragma once
// The day list of due notes (frmJsContent) and its processed-mark dialog
// (frmJsProc).
#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class FrmJsContent : public QDialog {
public:
    // `header` the day's header text, `items` its day-list items.
    FrmJsContent(const QString& header, const QStringList& items, QWidget* parent = nullptr);

    // Rebuilds the rows and keeps the current one if it still exists; FrmJsProc calls it too.
    void DispJsItemStatus();
    void lstJsContent_DblClick();
    QListWidget* list() const { return lstJsContent_; }
    QString header() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLabel* lblDate_;
    QListWidget* lstJsContent_;
    QLabel* imgClose_;
};

class FrmJsProc : public QDialog {
public:
    FrmJsProc(FrmJsContent& list, QWidget* parent = nullptr);

    void cmdOK_Click();
    void cmdNo_Click();
    void txtProcDate_Click();
    void lblProcDateDel_Click();
    QString status() const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void done(bool cleared);
    void changed();

    // Not owned; the list must outlive the dialog.
    FrmJsContent& list_;
    // Fixed by the constructor and decides what both buttons do.
    bool today_ = false;
    QLabel* lblJsItem_;
    QLineEdit* txtProcDate_;
    QLabel* lblProcDateDel_;
    QPushButton *cmdOK_, *cmdNo_, *cmdExit_;
    QLabel* panel_;
    // The date text at opening, left empty when today_ is true.
    QString first_;
};
