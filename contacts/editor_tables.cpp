/*
 * Connects the editor's category captions to their class tables and adds new departments/types and
 * salutations to the work database. Captions are resolved through the station's tab types, and the
 * default EditorProbes methods end in the insert functions here, so an implementation that does
 * not override them writes to the real tables.
 */
#include "editor_tables.h"

#include "contact_validation.h"
#include "editor_probes.h"

#include "core/database.h"
#include "core/station.h"
#include "core/tab_type.h"

namespace {

// The class table of a tab, only ever one of the eight fixed names.
QString classTable(const QString& caption)
{
    return ClassTableName(g().gTabType[2][size_t(GetTypeIndex(caption))]);
}

}  // namespace

bool ReadClassList(const QString& caption, QStringList& classes)
{
    // Calls the overload taking a tab index, not itself.
    return ReadClassList(GetTypeIndex(caption), classes);
}

void AddChenhuRow(const QString& chenhu)
{
    g().gCnWork->exec(QStringLiteral("INSERT INTO Chenhu (Name) VALUES (?)"), {TrimBlanks(chenhu)});
}

void AddClassRow(const QString& caption, const QString& cls)
{
    const QString table = classTable(caption);
    // A table name cannot be a bound parameter, so it is put into the SQL text; it must come from
    // classTable, while the value stays bound.
    if (!table.isEmpty())
        g().gCnWork->exec(QStringLiteral("INSERT INTO %1 (Class) VALUES (?)").arg(table), {TrimBlanks(cls)});
}

void EditorProbes::AddClassToMdb(const QString& type, const QString& cls) { AddClassRow(type, cls); }
void EditorProbes::AddChenhuToMdb(const QString& chenhu) { AddChenhuRow(chenhu); }
