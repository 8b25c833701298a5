// The main window as the host of the contact commands: the rows of the list
// on show, the selection after a change, the Delete key and the duplicate
// probes over the lists.
#include "frmGet.h"

#include "dup_probes.h"

#include "contacts/contact_services.h"
#include "core/station.h"
#include "sms_windows/sms_windows.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

// List and row count from 0. Neither is range-checked here; the callers in these methods pass a
// row that the view's selection or current index has just reported.
ContactRow FrmGet::rowOf(int list, int row) const
{
    const ContactListModel& m = lists_.list(list);
    ContactRow r;
    r.key = m.key(row);
    r.text = m.text(row, 0);
    // Column 0 has gone into text already, so columns[0] holds list column 1, columns[1] holds
    // column 2 and so on.
    for (int c = 1; c < kListColumns; ++c)
        r.columns << m.text(row, c);
    // Position counts from 1: row 0 gives position 1.
    r.position = row + 1;
    return r;
}

// The tab number counts from 1 and indexes gTabType as it is, while the list arrays need it less
// one.
QString FrmGet::tabCaption() const { return g().gTabType[1][size_t(selectedTab())]; }

QList<ContactRow> FrmGet::selectedRows() const
{
    const int list = selectedTab() - 1;
    QList<int> rows;
    for (const QModelIndex& i : ListView1_[size_t(list)]->selectionModel()->selectedRows())
        rows << i.row();
    // The selection model promises no row order, so the rows are sorted and the result follows the
    // list from top to bottom.
    std::sort(rows.begin(), rows.end());
    QList<ContactRow> out;
    for (int row : rows)
        out << rowOf(list, row);
    return out;
}

bool FrmGet::currentRow(ContactRow& row) const
{
    const int list = selectedTab() - 1;
    const QModelIndex i = ListView1_[size_t(list)]->currentIndex();
    // Without a current row the caller's row stays untouched, so it must look at the result before
    // using it.
    if (!i.isValid())
        return false;
    row = rowOf(list, i.row());
    return true;
}

QString FrmGet::editCaption() const { return findChild<QPushButton*>(QStringLiteral("cmdEdit"))->text(); }

void FrmGet::ProcTelSelect() { smsWindows().ProcTelSelect(); }

void FrmGet::focusList() { ListView1_[size_t(selectedTab() - 1)]->setFocus(); }

// The leading :: picks the free function. Without it the name would find this method again and
// recurse without end.
int FrmGet::MyTelHave(const QString& tel) { return ::MyTelHave(tel); }

int FrmGet::MyNoHave(const QString& no) { return ::MyNoHave(no); }

bool FrmGet::MyAboutHave(const QString& type, const QString& name, const QString& cls)
{
    return ::MyAboutHave(lists_, type, name, cls);
}

QList<QStringList> FrmGet::MyAboutHaveItems(const QString& type, const QStringList& names, const QStringList& types,
                                            const QStringList& classes)
{
    return ::MyAboutHaveItems(lists_, type, names, types, classes);
}

QList<QStringList> FrmGet::MyAboutHaveItems1(const QList<int>& positions, QList<bool>& flags,
                                             const QStringList& names, const QStringList& types,
                                             const QStringList& classes, bool& more)
{
    return ::MyAboutHaveItems1(lists_, selectedTab() - 1, positions, flags, names, types, classes, more);
}

void FrmGet::Form_KeyDown(int key)
{
    auto* cmdDel = findChild<QPushButton*>(QStringLiteral("cmdDel"));
    // The key obeys the button's enabled state, so the delete right that ProcCmd puts on cmdDel
    // holds for the keyboard too.
    if (key == Qt::Key_Delete && cmdDel->isEnabled())
        contactWindows().cmdDel_Click(*this);
}

bool FrmGet::eventFilter(QObject* o, QEvent* e)
{
    // True ends the event here; what listDoubleClick does not take goes on to the base class.
    if (listDoubleClick(o, e))
        return true;
    return QWidget::eventFilter(o, e);
}
