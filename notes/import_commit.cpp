/*
 * Drives a caller's row writer in index order under one transaction; returning before the commit
 * undoes the rows already written.
 */
#include "import_commit.h"

#include "core/station.h"

int ImportCommit(int count, const std::function<bool(int)>& store, const std::function<void(int)>& progress)
{
    Transaction tx(g().gCnLocal);
    if (!tx.ok())
        return -2;
    for (int n = 0; n < count; ++n) {
        if (!store(n))
            return -1;  // rolled back
        if (progress)
            progress(n + 1);
    }
    return tx.commit() ? count : -2;
}
