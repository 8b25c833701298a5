/*
 * Builds one DELETE with a bound placeholder for each ID and runs it once for a short list, or
 * piece by piece inside one transaction for a long one, so that the pieces count only together.
 */
#include "delete_ids.h"

#include <QStringList>
#include <QVariantList>
#include <algorithm>

bool DeleteByIds(Db& connection, const QString& table, const std::vector<int32_t>& ids)
{
    if (ids.empty())
        return true;
    constexpr size_t kPiece = 500;  // SQLite takes at most 999 parameters in one statement
    auto del = [&](const int32_t* p, size_t n) {
        QStringList marks;
        QVariantList v;
        for (size_t i = 0; i < n; ++i) {
            marks << QStringLiteral("?");
            v << p[i];
        }
        return connection.exec(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ID IN (") +
                                   marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                               v);
    };
    // One statement is atomic by itself, so up to 500 IDs need no transaction.
    if (ids.size() <= kPiece)
        return del(ids.data(), ids.size());
    Transaction tx(connection);
    if (!tx.ok())
        return false;
    // 1200 IDs go as 500, 500 and 200.
    for (size_t i = 0; i < ids.size(); i += kPiece)
        if (!del(ids.data() + i, std::min(kPiece, ids.size() - i)))
            return false;
    return tx.commit();
}
