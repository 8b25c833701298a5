#include "class_lists.h"

#include "core/station.h"
#include "core/tab_type.h"

namespace {

bool readColumn(const QString& sql, QStringList& out)
{
    QStringList values;
    Query q(*g().gCnWork, sql);
    while (q.next())
        values << q.textOrEmpty(0);
    if (!q.ok())
        return false;
    out = values;
    return true;
}

}  // namespace

bool ReadClassList(int k, QStringList& out)
{
    if (k < 1 || k > 8)
        return false;
    const QString table = ClassTableName(g().gTabType[2][size_t(k)]);
    if (table.isEmpty())
        return false;
    return readColumn(QStringLiteral("SELECT Class FROM ") + table + QStringLiteral(" ORDER BY rowid"), out);
}

bool ReadChenhuList(QStringList& out)
{
    return readColumn(QStringLiteral("SELECT Name FROM Chenhu ORDER BY rowid"), out);
}
