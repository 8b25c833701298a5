// The main window as the host of the group-send panel: its lists' check
// boxes and rows, the tab on show and the window's height.
#include "frmGet.h"

#include "ui/controls.h"
#include "ui/placement.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTreeView>

#include <algorithm>

namespace {

constexpr int kClosedHeight = 7320;
constexpr int kOpenHeight = 10560;

}  // namespace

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
    if (row >= 0 && row < rowCount(list))
        lists_.list(list).setTicked(row, on);
}

void FrmGet::setCheckBoxes(bool on)
{
    for (int i = 0; i < kListCount; ++i) {
        ContactListModel& list = lists_.list(i);
        // The tick box stands in the name column: the column widens by it
        // while the ticks show, so the names stay readable.
        if (list.checkable() != on) {
            QTreeView* view = ListView1_[size_t(i)];
            const int box = view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view) +
                            2 * view->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, view);
            QHeaderView* header = view->header();
            header->resizeSection(0, std::max(header->minimumSectionSize(), header->sectionSize(0) + (on ? box : -box)));
        }
        list.setCheckable(on);
    }
}

QList<int> FrmGet::highlightedRows(int list) const
{
    QList<int> rows;
    if (list < 0 || list >= kListCount)
        return rows;
    for (const QModelIndex& i : ListView1_[size_t(list)]->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

int FrmGet::shownList() const { return selectedTab() - 1; }

void FrmGet::sortListBy(int list, int col)
{
    if (list < 0 || list >= kListCount)
        return;
    lists_.list(list).sortBy(col);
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
    return l ? l->text() : QString();
}

void FrmGet::showPanelArea(bool shown)
{
    const int height = tw(shown ? kOpenHeight : kClosedHeight);
    setFixedHeight(height);
    statusBar_->move(0, height - statusBar_->height());
    move(tw(60), y());
    MoveInside(this);  // the taller window must not reach below the screen
}

void FrmGet::setDuanxinCaption(const QString& caption)
{
    if (auto* b = findChild<QPushButton*>(QStringLiteral("cmdDuanxin")))
        b->setText(caption);
}
