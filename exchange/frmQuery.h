#pragma once
// frmQuery: this year's dates to remember by month, six lists in tabs, and
// the export of the list on show.
#include "year_query.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTabBar;
class QTreeWidget;

class FrmQuery : public QDialog {
public:
    explicit FrmQuery(QWidget* parent = nullptr);

    void TabStrip1_Click();
    void cmdOut_Click();
    int year() const { return year_; }
    QString panel() const;
    QTreeWidget* list(int tab) const { return ListView1_[tab]; }

private:
    int year_;
    std::array<QueryTab, kQueryTabs> tabs_;
    QTabBar* TabStrip1_;
    QTreeWidget* ListView1_[kQueryTabs];
    QLabel *lblTxType_, *lblTxNums_, *panel_;
    QPushButton* cmdOut_;
};
