/*
 * Loads and saves three settings tables: CzDx and JfRule on the working connection, TxSaveAs on
 * this station's local one. The CzDx list is built aside and moved into the shared station state
 * in one step, while the other reads hand their values to the caller. Reads of the two single-row
 * tables take the first row by Id, and their saves update the row whose Id is 1.
 */
#include "cz_dx.h"

#include "database.h"
#include "station.h"
#include "stations.h"

#include <QStringList>
#include <vector>

int GetCzDxFromMdb()
{
    Station& s = g();
    Db& cn = *s.gCnWork;
    // done() is reached only once the new list is in place; the error return leaves before it.
    FlagLoad flag(3);
    std::vector<CzDxRec> list;
    {
        Query q(cn, QStringLiteral("SELECT ID, CzDxDay, CzDxContent FROM CzDx ORDER BY CzDxDay"));
        while (q.next()) {
            CzDxRec r;
            r.ID = int32_t(q.integer("ID"));
            r.CzDxDay = int32_t(q.integer("CzDxDay"));
            r.CzDxContent = q.text("CzDxContent");
            if (!q.ok())
                break;
            list.push_back(r);
        }
        if (!q.ok())
            return AdoErrorCode(cn);
    }
    // Taken before the placeholder goes in. From then on the list has at least one entry, so its
    // size no longer tells an empty table from a filled one.
    s.gCzDxHave = !list.empty();
    if (list.empty())
        list.push_back(CzDxRec{});
    s.gCzDx = std::move(list);
    flag.done();
    return 1;
}

std::vector<std::pair<QString, QString>> JfLwPairs(const QString& strJfLw)
{
    std::vector<std::pair<QString, QString>> pairs;
    const QStringList items = strJfLw.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Testing i + 1 drops a last item without a partner: "100 Cup 200" gives (100, Cup), and at i
    // = 2 the loop ends.
    for (qsizetype i = 0; i + 1 < items.size(); i += 2)
        pairs.emplace_back(items[i], items[i + 1]);
    return pairs;
}

int GetJfRuleFromMdb(int16_t& int100Days, QString& strJfLw, int16_t& intTc)
{
    Db& cn = *g().gCnWork;
    Query q(cn, QStringLiteral("SELECT * FROM JfRule ORDER BY Id"));
    if (!q.next()) {
        // No row is not an error to SQLite, so one is recorded here and a missing rule is reported
        // as a failure.
        if (q.ok())
            q.fail(DbCode::NotFound, QStringLiteral("the points rule row is missing"));
        return AdoErrorCode(cn);
    }
    const int16_t days = int16_t(q.integer("int100Days"));
    const int16_t tc = int16_t(q.integer("intTc"));
    const QString gifts = q.textOrEmpty("strJfLw");
    if (!q.ok())
        return AdoErrorCode(cn);
    int100Days = days;
    strJfLw = gifts;
    intTc = tc;
    return 1;
}

bool EditJfRuleToMdb(const QString& int100Days, const QString& strJfLw, int16_t intTc)
{
    bool number = false;
    const int days = int100Days.trimmed().toInt(&number);
    // Empty text, letters or a number beyond int end here, before the table is touched.
    if (!number)
        return false;
    Db& cn = *g().gCnWork;
    if (!cn.exec(QStringLiteral("UPDATE JfRule SET int100Days=?,strJfLw=?,intTc=? WHERE Id=1"), {days, strJfLw, int(intTc)}))
        return false;
    // An UPDATE that matches no row still succeeds; the count of changed rows shows whether the
    // row was there.
    return cn.changes() > 0;
}

bool GetTxSaveAsFromMdb(std::array<uint8_t, 7>& types, std::array<uint8_t, 32>& fields)
{
    Query q(g().gCnLocal, QStringLiteral("SELECT * FROM TxSaveAs ORDER BY Id"));
    if (!q.next())
        return false;
    for (int i = 0; i < 7; ++i) {
        // The temporary byte array behind constData() lives until this statement ends, which
        // covers the call.
        const qint64 v = q.integer((QStringLiteral("Type") + QString::number(i)).toLatin1().constData());
        if (!q.ok())
            return false;
        types[size_t(i)] = uint8_t(v);
    }
    for (int i = 0; i < 32; ++i) {
        const qint64 v = q.integer((QStringLiteral("Field") + QString::number(i)).toLatin1().constData());
        if (!q.ok())
            return false;
        fields[size_t(i)] = uint8_t(v);
    }
    return true;
}

bool EditTxSaveAsToMdb(const std::array<uint8_t, 7>& types, const std::array<uint8_t, 32>& fields)
{
    QStringList sets;
    QVariantList v;
    for (int i = 0; i < 7; ++i) {
        // Names and values are appended in step, so the 39 placeholders meet their values in the
        // same order, Type0 first and Field31 last.
        sets << QStringLiteral("Type%1=?").arg(i);
        v << int(types[size_t(i)]);
    }
    for (int i = 0; i < 32; ++i) {
        sets << QStringLiteral("Field%1=?").arg(i);
        v << int(fields[size_t(i)]);
    }
    return g().gCnLocal.exec(QStringLiteral("UPDATE TxSaveAs SET ") + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE Id=1"),
                             v);
}
