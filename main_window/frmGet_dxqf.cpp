// The main window as the host of the group-send panel: its lists' check
// boxes and rows, the tab on show and the window's height.
#include "frmGet.h"

#include "ui/contact_views.h"
#include "ui/controls.h"
#include "ui/placement.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

namespace {

// Window heights in twips without and with the panel; tw() turns them into pixels.
constexpr int kClosedHeight = 7320;
constexpr int kOpenHeight = 10560;

}  // namespace

// A list index outside the range counts as an empty list. The row checks in cell, ticked and
// setTicked lean on this: with 0 rows no row passes, so a bad list index never reaches lists_.
int FrmGet::rowCount(int list) const { return list >= 0 && list < kListCount ? lists_.list(list).count() : 0; }

QString FrmGet::cell(int list, int row, int col) const
{
    if (row < 0 || row >= rowCount(list) || col < 0 || col >= kListColumns)
        return QString();
    return lists_.list(list).text(row, col);
}

bool FrmGet::ticked(int list, int row) const { return row >= 0 && row < rowCount(list) && lists_.list(list).ticked(row); }

void FrmGet::setTicked(int list, int row, bool on)
{
    // A row or list out of range is ignored without a report.
    if (row >= 0 && row < rowCount(list))
        lists_.list(list).setTicked(row, on);
}

void FrmGet::setCheckBoxes(bool on)
{
    // The switch covers all lists, not just the one on show, so changing tabs needs no further
    // call.
    for (int i = 0; i < kListCount; ++i)
        ShowContactTicks(ListView1_[size_t(i)], lists_.list(i), on);
}

QList<int> FrmGet::highlightedRows(int list) const
{
    QList<int> rows;
    if (list < 0 || list >= kListCount)
        return rows;
    for (const QModelIndex& i : ListView1_[size_t(list)]->selectionModel()->selectedRows())
        rows << i.row();
    // Sorted because the selection model gives no promise of row order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Tab 1 is list 0. Were no tab selected and the tab number 0, the result would be -1, which
// rowCount, cell and highlightedRows accept as an empty list.
int FrmGet::shownList() const { return selectedTab() - 1; }

void FrmGet::sortListBy(int list, int col)
{
    if (list < 0 || list >= kListCount)
        return;
    lists_.list(list).sortBy(col);
    // The sort icon counts columns from 1, the model from 0: sorting by column 0 marks column 1.
    SetSortIconBirth(list, col + 1);
}

void FrmGet::focusList(int list)
{
    if (list >= 0 && list < kListCount)
        ListView1_[size_t(list)]->setFocus();
}

// The account label lives in the panel's account frame.
QLabel* FrmGet::dxUserLabel() const { return findChild<QLabel*>(QStringLiteral("lblDxUser")); }

QString FrmGet::dxUserCaption() const
{
    const QLabel* l = dxUserLabel();
    // A missing label reads as an empty caption.
    return l ? l->text() : QString();
}

void FrmGet::showPanelArea(bool shown)
{
    const int height = tw(shown ? kOpenHeight : kClosedHeight);
    setFixedHeight(height);
    // The status bar is placed by hand, so it has to follow the new bottom edge: its top is the
    // new height less its own height.
    statusBar_->move(0, height - statusBar_->height());
    // The left edge goes to a fixed place and the top stays. MoveInside comes last because it
    // needs the final size and position.
    move(tw(60), y());
    MoveInside(this);  // the taller window must not reach below the screen
}

void FrmGet::setDuanxinCaption(const QString& caption)
{
    if (auto* b = findChild<QPushButton*>(QStringLiteral("cmdDuanxin")))
        b->setText(caption);
}
