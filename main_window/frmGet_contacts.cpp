// The main window as the host of the contact commands: the rows of the list
// on show, the selection after a change, the Delete key and the duplicate
// probes over the lists.
#include "frmGet.h"

#include "contacts/contact_services.h"
#include "core/database.h"
#include "core/helpers.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "sms_windows/sms_windows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// The texts a duplicate question shows of a row: name, category, department,
// mobile, other phone, birth, wedding, card number, card type, points, sex,
// company, address, identity number, remark.
QStringList confirmTexts(const ContactRow& r)
{
    return {r.text,
            r.column(colType),
            r.column(colClass),
            r.column(colTel),
            r.column(colgdTel),
            r.column(colstrSr),
            r.column(colstrHr),
            r.column(colNo),
            r.column(colNoType),
            r.column(colJifen),
            r.column(colSex),
            r.column(colCompany),
            r.column(colAddress),
            r.column(colSfzNo),
            r.column(colBeizhu)};
}

bool sameContact(const ContactRow& r, const QString& name, const QString& type, const QString& cls)
{
    return TrimBlanks(r.text) == TrimBlanks(name) && TrimBlanks(r.column(colType)) == TrimBlanks(type) &&
           TrimBlanks(r.column(colClass)) == TrimBlanks(cls);
}

}  // namespace

QTreeWidget* FrmGet::listOnShow() const { return ListView1_[size_t(qBound(0, TabStrip1_->currentIndex(), 7))]; }

ContactRow FrmGet::rowOf(const QTreeWidget* list, int index)
{
    const QTreeWidgetItem* item = list->topLevelItem(index);
    ContactRow row;
    row.key = item->data(0, Qt::UserRole).toString();
    row.text = item->text(0);
    for (int c = 1; c < item->columnCount(); ++c)
        row.columns << item->text(c);
    row.position = index + 1;
    return row;
}

QString FrmGet::tabCaption() const { return g().gTabType[1][size_t(TabStrip1_->currentIndex() + 1)]; }

QList<ContactRow> FrmGet::selectedRows() const
{
    QList<ContactRow> rows;
    const QTreeWidget* list = listOnShow();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->isSelected())
            rows << rowOf(list, i);
    return rows;
}

bool FrmGet::currentRow(ContactRow& row) const
{
    const QTreeWidget* list = listOnShow();
    const int i = list->indexOfTopLevelItem(list->currentItem());
    if (i < 0)
        return false;
    row = rowOf(list, i);
    return true;
}

QString FrmGet::editCaption() const { return findChild<QPushButton*>(QStringLiteral("cmdEdit"))->text(); }

void FrmGet::SelAfterNetAddEdit(int list, const QStringList& keys)
{
    if (list < 0 || list > 7)
        return;
    QTreeWidget* l = ListView1_[size_t(list)];
    l->clearSelection();
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = l->topLevelItem(i);
        if (keys.contains(item->data(0, Qt::UserRole).toString()))
            item->setSelected(true);
    }
}

void FrmGet::ProcTelSelect() { smsWindows().ProcTelSelect(); }

void FrmGet::focusList() { listOnShow()->setFocus(); }

int FrmGet::MyTelHave(const QString& tel)
{
    if (TrimBlanks(tel).isEmpty())
        return -1;
    Query q(*g().gCnWork, QStringLiteral("SELECT count(*) FROM birthday WHERE Tel = ?"), {tel});
    const bool row = q.next();
    const qint64 n = row ? q.integer(0) : 0;
    if (!q.ok())
        return 0;
    return n > 0 ? 1 : -1;
}

bool FrmGet::MyAboutHave(const QString& type, const QString& name, const QString& cls)
{
    const QTreeWidget* list = ListView1_[size_t(GetTypeIndex(TrimBlanks(type)) - 1)];
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (sameContact(rowOf(list, i), name, type, cls))
            return true;
    return false;
}

QList<QStringList> FrmGet::MyAboutHaveItems(const QString& type, const QStringList& names, const QStringList& types,
                                            const QStringList& classes)
{
    QList<QStringList> rows;
    const QTreeWidget* list = ListView1_[size_t(GetTypeIndex(TrimBlanks(type)) - 1)];
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const ContactRow r = rowOf(list, i);
        for (qsizetype k = 0; k < names.size(); ++k)
            if (sameContact(r, names[k], types.value(k), classes.value(k))) {
                rows << confirmTexts(r);
                break;
            }
    }
    return rows;
}

QList<QStringList> FrmGet::MyAboutHaveItems1(const QList<int>& positions, QList<bool>& flags,
                                             const QStringList& names, const QStringList& types,
                                             const QStringList& classes, bool& more)
{
    for (bool& f : flags)
        f = false;
    for (qsizetype i = 0; i < positions.size(); ++i)
        for (qsizetype j = i + 1; j < positions.size(); ++j)
            if (names[i] == names[j] && types[i] == types[j] && classes[i] == classes[j])
                flags[i] = flags[j] = true;
    QList<QStringList> rows;
    const QTreeWidget* list = listOnShow();
    for (qsizetype i = 0; i < positions.size(); ++i)
        if (flags[i] && positions[i] >= 1 && positions[i] <= list->topLevelItemCount())
            rows << confirmTexts(rowOf(list, positions[i] - 1));
    more = rows.size() > 1;
    return rows;
}

void FrmGet::Form_KeyDown(int key)
{
    auto* cmdDel = findChild<QPushButton*>(QStringLiteral("cmdDel"));
    if (key == Qt::Key_Delete && cmdDel->isEnabled())
        contactWindows().cmdDel_Click(*this);
}

bool FrmGet::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w->window() == this) {
            Form_KeyDown(Qt::Key_Delete);
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}
