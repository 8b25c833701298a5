/*
 * Sets up a tree view as a flat list over a contact model and switches the tick boxes in its first
 * column. SetUpContactView comes first, since ShowContactTicks adjusts a column width set there.
 */
#include "ui/contact_views.h"

#include "core/contact_list.h"
#include "ui/controls.h"

#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

void SetUpContactView(QTreeView* view, ContactListModel* model)
{
    view->setModel(model);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = view->header();
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    for (int c = 0; c < kListColumns; ++c)
        header->resizeSection(c, tw(ListColumn(c).width));
}

void ShowContactTicks(QTreeView* view, ContactListModel& model, bool on)
{
    // The width changes only when the state does, so asking twice for the same state does not
    // widen the column twice. The old state must be read before setCheckable below.
    if (model.checkable() != on) {
        const int box = TickBoxWidth(view);
        QHeaderView* header = view->header();
        header->resizeSection(0, std::max(header->minimumSectionSize(), header->sectionSize(0) + (on ? box : -box)));
    }
    model.setCheckable(on);
}
