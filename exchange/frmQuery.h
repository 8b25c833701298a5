#pragma once
// frmQuery: this year's dates to remember by month, six lists in tabs, and
// the export of the list on show.
#include "year_query.h"

#include "core/station.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTabBar;
class QTreeView;

class FrmQuery : public QDialog {
public:
    explicit FrmQuery(QWidget* parent = nullptr);

    void TabStrip1_Click();
    void cmdOut_Click();
    int year() const { return year_; }
    QString panel() const;
    QTreeView* list(int tab) const { return ListView1_[tab]; }

private:
    int year_;
    std::shared_ptr<const QueryTabs> tabs_;
    QTabBar* TabStrip1_;
    QTreeView* ListView1_[kQueryTabs];
    QLabel *lblTxType_, *lblTxNums_, *panel_;
    QPushButton* cmdOut_;
    Panel1Texts mainPanel_;
};
