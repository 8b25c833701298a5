/*
 * Finds a column by linear scan; of duplicate names the first wins.
 */
#include "old_database.h"

int OldTable::column(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
