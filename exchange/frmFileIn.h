#pragma once
// The import preview: the file's settings above, its contact records below
// with repeated contacts marked; 确定(&Y) commits, 取消(&N) writes nothing.
#include "ver_select.h"

#include <QDialog>
#include <QStringList>
#include <functional>

class ContactHost;
class PreviewListModel;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;

class FrmFileIn : public QDialog {
public:
    // `setVerPanel` writes panel 1 of the version window; `host` is the main
    // window (may be null).
    FrmFileIn(ImportSession& session, std::function<void(const QString&)> setVerPanel, ContactHost* host,
              QWidget* parent = nullptr);

    void DispFiNums();
    void lblSel_Click(int index);
    void ListView2_ColumnClick(int column);
    void cmdOK_Click();
    void cmdNo_Click();

    QTreeWidget* settingsList() const { return ListView1_; }
    QTreeView* recordList() const { return ListView2_; }
    QString status() const;
    // What the window says of the file beyond its rows, a notice each.
    QStringList notices() const;

protected:
    // Every activation takes the skin's colours again.
    void changeEvent(QEvent* event) override;

private:
    void fillSettings();

    ImportSession& s_;
    std::function<void(const QString&)> setVerPanel_;
    ContactHost* host_;
    QTreeWidget* ListView1_;
    PreviewListModel* records_;
    QTreeView* ListView2_;
    QLabel *lblInAllNums_, *lblInValidNums_, *panel_;
    QPlainTextEdit* txtNotice_;
    QStringList notices_;
    QPushButton* cmdOK_;
};
