#pragma once
// A view of one contact list (core/contact_list.h), as the main window's tabs
// and the note SMS recipient picker show it.
class ContactListModel;
class QTreeView;

// The view over `model`: whole rows, several of them selectable, nothing
// edited in place, the columns at their widths.
void SetUpContactView(QTreeView* view, ContactListModel* model);
// Tick boxes in front of the names, or none: while they show, the name column
// is wider by a box, so the names stay whole.
void ShowContactTicks(QTreeView* view, ContactListModel& model, bool on);
