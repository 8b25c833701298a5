/*
 * Reads and edits the pick lists through two shared helpers, one for a single column and one for
 * inserting or deleting a text. The category lists first turn their number into a table name, and
 * an empty name ends the call before any SQL is built.
 */
#include "class_lists.h"

#include "database.h"
#include "station.h"
#include "tab_type.h"

namespace {

// Categories run from 1 to 8; any other number gives an empty name, which callers treat as a
// failure.
QString classTable(int k)
{
    if (k < 1 || k > 8)
        return QString();
    return ClassTableName(g().gTabType[2][size_t(k)]);
}

bool readColumn(const QString& sql, QStringList& out)
{
    QStringList values;
    Query q(*g().gCnWork, sql);
    while (q.next())
        values << q.textOrEmpty(0);
    // next() ends the loop on an error as well, so a partial list is dropped here.
    if (!q.ok())
        return false;
    out = values;
    return true;
}

// Table and column names cannot be bound as parameters and are joined into the SQL; the text
// itself is bound.
bool addDel(int flag, const QString& table, const QString& column, const QString& text)
{
    Db& cn = *g().gCnWork;
    if (flag == 1)
        return cn.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + column +
                           QStringLiteral(") VALUES (?)"),
                       {text});
    return cn.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + column + QStringLiteral("=?"),
                   {text});
}

}  // namespace

bool ReadClassList(int k, QStringList& out)
{
    const QString table = classTable(k);
    if (table.isEmpty())
        return false;
    return readColumn(QStringLiteral("SELECT Class FROM ") + table + QStringLiteral(" ORDER BY rowid"), out);
}

QString ClassListFailure(int k, const QString& otherwise)
{
    // Tabs a damaged database kept from being read have no class table: the
    // standing warning says why.
    if (classTable(k).isEmpty())
        return g().gStandingWarning.isEmpty() ? otherwise : g().gStandingWarning;
    return DamageOr(*g().gCnWork, QStringLiteral("部门/类型读取失败"), otherwise);
}

bool ReadChenhuList(QStringList& out)
{
    return readColumn(QStringLiteral("SELECT Name FROM Chenhu ORDER BY rowid"), out);
}

QString ChenhuListFailure(const QString& otherwise)
{
    return DamageOr(*g().gCnWork, QStringLiteral("称谓读取失败"), otherwise);
}

bool AddDelClassToMdb(int flag, int k, const QString& text)
{
    const QString table = classTable(k);
    return !table.isEmpty() && addDel(flag, table, QStringLiteral("Class"), text);
}

bool AddDelChenhuToMdb(int flag, const QString& text)
{
    // Trimmed for insert and delete alike, so both use the same form; class texts are passed on as
    // given.
    return addDel(flag, QStringLiteral("Chenhu"), QStringLiteral("Name"), text.trimmed());
}
