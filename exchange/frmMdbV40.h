#pragma once
// The import from the previous version's database file: opens as a modal
// dialog over the version choice window; its outcome goes to that window's
// status panel through setPanel.
#include "mdb_v40_commit.h"
#include "mdb_v40_import.h"

#include <QDialog>
#include <QString>
#include <functional>

class PreviewListModel;
class QLabel;
class QPushButton;
class QTreeView;
class QTreeWidget;

void ShowMdbV40(QWidget* owner, const QString& path, const std::function<void(const QString&)>& setPanel);

class FrmMdbV40 : public QDialog {
public:
    // Loads: reads the old file and fills both lists.
    FrmMdbV40(const QString& path, const std::function<void(const QString&)>& setPanel, QWidget* owner = nullptr);

    void DispFiNums();
    void lblSel_Click(int index);
    void SetSortIconMdbV40(int column);
    void cmdOK_Click();

    QString status() const;
    const MdbV40Import& import() const { return import_; }

private:
    void buildControls();
    void fillLists();

    QString path_;
    std::function<void(const QString&)> setPanel_;
    MdbV40Import import_;
    QTreeWidget* ListView1_ = nullptr;
    PreviewListModel* records_ = nullptr;
    QTreeView* ListView2_ = nullptr;
    QLabel* lblInAllNums_ = nullptr;
    QLabel* lblInValidNums_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QLabel* panel_ = nullptr;
};
