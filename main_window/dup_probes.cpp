/*
 * Answers whether a contact or number is already there, either from the rows held in the lists or
 * from the birthday table. The name probes pick a category's list and compare three cells of each
 * row, and confirmRow turns hits into the texts for a confirmation window. The batch probe first
 * compares the entries with each other and then fetches their rows by position. The number probes
 * share one query helper.
 */
#include "dup_probes.h"

#include "core/contact_list.h"

#include "core/station.h"
#include "core/tab_type.h"

#include <algorithm>


namespace {

// This order is the order of the fields in a confirmation row, so whatever shows the rows depends
// on it.
constexpr int kConfirmColumns[15] = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 14, 18, 19, 20, 22};

QStringList confirmRow(const ContactListModel& l, int row)
{
    QStringList r;
    for (int col : kConfirmColumns)
        r << TrimBlanks(l.text(row, col));
    return r;
}

// Tab numbers start at 1 and lists at 0, so tab 3 is list 2.
const ContactListModel& listOf(const ContactLists& lists, const QString& category)
{
    return lists.list(GetTypeIndex(TrimBlanks(category)) - 1);
}

bool rowMatches(const ContactListModel& l, int row, const QString& name, const QString& category,
                const QString& department)
{
    return TrimBlanks(l.text(row, 0)) == TrimBlanks(name) && TrimBlanks(l.text(row, 1)) == TrimBlanks(category) &&
           TrimBlanks(l.text(row, 2)) == TrimBlanks(department);
}

int16_t numberHave(const char* column, const QString& value)
{
    if (TrimBlanks(value).isEmpty())
        return -1;
    Db& db = *g().gCnWork;
    Query q(db, QStringLiteral("SELECT %1 FROM birthday WHERE %1 = ?").arg(QLatin1String(column)), {value});
    const bool any = q.next();
    // A failed query also yields no row, so it is told apart here before "free" is reported.
    if (!q.ok())
        return 0;
    return any ? 1 : -1;
}

}  // namespace

bool MyAboutHave(const ContactLists& lists, const QString& category, const QString& name, const QString& department)
{
    const ContactListModel& l = listOf(lists, category);
    for (int row = 0; row < l.count(); ++row)
        if (rowMatches(l, row, name, category, department))
            return true;
    return false;
}

QList<QStringList> MyAboutHaveItems(const ContactLists& lists, const QString& category, const QStringList& names,
                                    const QStringList& categories, const QStringList& departments)
{
    QList<QStringList> out;
    const ContactListModel& l = listOf(lists, category);
    const qsizetype n = std::min({names.size(), categories.size(), departments.size()});
    for (int row = 0; row < l.count(); ++row)
        for (qsizetype j = 0; j < n; ++j)
            if (rowMatches(l, row, names[j], categories[j], departments[j])) {
                out << confirmRow(l, row);
                // One matching triple is enough; without the break a row matching two triples
                // would be given twice.
                break;
            }
    return out;
}

QList<QStringList> MyAboutHaveItems1(const ContactLists& lists, int selected, const QList<int>& positions,
                                     QList<bool>& flags, const QStringList& names, const QStringList& categories,
                                     const QStringList& departments, bool& more)
{
    QList<QStringList> out;
    more = false;
    const qsizetype n =
        std::min({positions.size(), flags.size(), names.size(), categories.size(), departments.size()});
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // Entries flagged already, also by the caller, take no part. With A, B, A, A the first
        // pass flags 0, 2 and 3, the second finds nothing for B, and the third is skipped. The
        // texts are compared untrimmed, unlike in rowMatches.
        if (flags[i])
            continue;
        for (qsizetype j = i + 1; j < n; ++j)
            if (!flags[j] && names[i] == names[j] && categories[i] == categories[j] &&
                departments[i] == departments[j]) {
                flags[i] = true;
                flags[j] = true;
            }
    }
    // The flags are already set at this point, so they are valid even when no rows can be given.
    if (selected < 0 || selected >= kListCount)
        return out;
    const ContactListModel& l = lists.list(selected);
    for (qsizetype j = 0; j < n; ++j) {
        const int row = positions[j] - 1;
        if (flags[j] && row >= 0 && row < l.count())
            out << confirmRow(l, row);
    }
    more = out.size() > 1;
    return out;
}

int16_t MyTelHave(const QString& tel) { return numberHave("Tel", tel); }

int16_t MyNoHave(const QString& no) { return numberHave("No", no); }
