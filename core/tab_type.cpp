/*
 * Loads the category tabs' captions and class-table names and looks captions up, either in the
 * station's memory or afresh in the database. ReadTabTypeRows does the reading for both the shared
 * table and GetTypeIndexFromMdb's private copy, and findCaption does the matching for both
 * lookups.
 */
#include "tab_type.h"

#include "database.h"
#include "helpers.h"
#include "station.h"
#include "stations.h"

#include <array>

namespace {

int findCaption(const TabTable& tabs, const QString& caption, int none)
{
    for (int n = 1; n <= 8; ++n)
        if (tabs[1][size_t(n)] == caption)
            return n;
    return none;
}

}  // namespace

const char* const kClassTables[8] = {"khclass", "tsclass", "dlsclass", "gysclass",
                                     "jrclass", "txclass", "pyclass",  "qtclass"};

bool ReadTabTypeRows(Db& cn, TabTable& tabs)
{
    Query q(cn, QStringLiteral("SELECT ID, Type, Name FROM TabType"));
    while (q.next()) {
        const qint64 id = q.integer("ID");
        const QString caption = q.text("Type");
        const QString table = q.text("Name");
        // Checked before the row is stored, so a value that failed to read never replaces a
        // caption or table name.
        if (!q.ok())
            return false;
        if (id < 1 || id > 8)
            continue;
        tabs[1][size_t(id)] = caption;
        tabs[2][size_t(id)] = table;
    }
    return q.ok();
}

QString ClassTableName(const QString& name)
{
    const QString t = RTrimNull(name);
    for (const char* fixed : kClassTables)
        if (t.compare(QLatin1String(fixed), Qt::CaseInsensitive) == 0)
            return QLatin1String(fixed);
    return {};
}

int GetTabTypeFromMdb()
{
    Station& s = g();
    Db& cn = *s.gCnWork;
    // Must open before the read to cover it. On a failed read the error code is fetched before
    // this object's destructor rolls back.
    FlagLoad flag(0);
    if (!ReadTabTypeRows(cn, s.gTabType))
        return AdoErrorCode(cn);
    flag.done();
    return 1;
}

QString TabTypeUnreadWarning()
{
    const Station& s = g();
    return s.gTabType[1][1].isEmpty() ? s.gStandingWarning : QString();
}

int GetTypeIndexFromMdb(const QString& caption)
{
    TabTable tabs;
    if (!ReadTabTypeRows(*g().gCnWork, tabs))
        return -1;
    // 9 tells an unknown caption from tab 8, which GetTypeIndex returns for both.
    return findCaption(tabs, caption, 9);
}

int GetTypeIndex(const QString& caption)
{
    // A contact without a category belongs to the last tab, also before the
    // tabs are loaded (when every caption is still empty).
    if (caption.isEmpty())
        return 8;
    return findCaption(g().gTabType, caption, 8);
}
