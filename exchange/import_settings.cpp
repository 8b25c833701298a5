/*
 * Writes imported settings to the local database in one transaction, then carries them into the
 * running station's globals, timers and message engine. Tab types and word lists are handled for
 * every import, while rules, general settings and message settings follow only when the import is
 * full. The commit step comes first and may alter the settings it is handed, so the take-over step
 * must get that same object, and only after the commit has succeeded.
 */
#include "import_settings.h"

#include "core/cz_dx.h"
#include "core/dx_setup.h"
#include "core/helpers.h"
#include "core/station.h"
#include "core/stations.h"
#include "platform/db.h"
#include "sms/sms_engine.h"

namespace {

// Gathers columns and values in step, so that the n-th "?" belongs to the n-th value, and writes
// them as one UPDATE of the row with Id 1. At least one column must be added before run().
class Updates {
public:
    void text(const QString& col, const QString& v) { add(col, TrimBlanks(v)); }
    void number(const QString& col, int v) { add(col, v); }
    // Exactly one row must change: a table without the row Id=1 counts as a failure, though the
    // statement itself ran.
    bool run(Db& db, const QString& table) const
    {
        return db.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets_.join(QLatin1Char(',')) +
                           QStringLiteral(" WHERE Id=1"),
                       values_) &&
               db.changes() == 1;
    }

private:
    // The column name becomes part of the SQL text and only the value is bound, so names must come
    // from the code, not from imported data.
    void add(const QString& col, const QVariant& v)
    {
        sets_ << col + QStringLiteral("=?");
        values_ << v;
    }
    QStringList sets_;
    QVariantList values_;
};

QString col(const char* name) { return QString::fromLatin1(name); }
// Numbered columns count from 0: "DxTxFlags" with 3 gives DxTxFlags3.
QString col(const char* stem, int i) { return QLatin1String(stem) + QString::number(i); }

// The general-settings columns an import writes: all but the station's role,
// its master path and the lock.
void copyGeneral(const SetupRec& from, SetupRec& to)
{
    // Saved first because the assignment below overwrites the whole record. A field added to
    // SetupRec is thus taken over by itself, but reaches the database only once writeGeneral names
    // its column.
    const QString strC_S = to.strC_S, strServer = to.strServer, strClient = to.strClient;
    const uint8_t intClient = to.intClient;
    to = from;
    to.strC_S = strC_S;
    to.strServer = strServer;
    to.strClient = strClient;
    to.intClient = intClient;
}

bool writeGeneral(Db& db, const SetupRec& u)
{
    Updates w;
    w.number(col("intQipao"), u.intQipao);
    w.number(col("intQpInit"), u.intQpInit);
    w.number(col("intQpTime"), u.intQpTime);
    w.text(col("strQpTime"), u.strQpTime);
    w.number(col("intQpTx"), u.intQpTx);
    w.number(col("intFudong"), u.intFudong);
    w.number(col("intFdInit"), u.intFdInit);
    w.number(col("intFdTime"), u.intFdTime);
    w.text(col("strFdTime"), u.strFdTime);
    w.number(col("intFdTx"), u.intFdTx);
    w.text(col("strFdTxTime"), u.strFdTxTime);
    w.number(col("intMusic"), u.intMusic);
    w.number(col("intMcInit"), u.intMcInit);
    w.number(col("intMcTime"), u.intMcTime);
    w.text(col("strMcTime"), u.strMcTime);
    w.text(col("strMcFile"), u.strMcFile);
    w.number(col("intMcTx"), u.intMcTx);
    w.text(col("strMcFile1"), u.strMcFile1);
    const std::pair<const char*, uint8_t> festivals[] = {
        {"intCj", u.intCj}, {"intYx", u.intYx}, {"intQm", u.intQm}, {"intDw", u.intDw},
        {"intZq", u.intZq}, {"intCy", u.intCy}, {"intJs", u.intJs}, {"intMq", u.intMq},
        {"intFq", u.intFq}, {"intFl", u.intFl}, {"intEt", u.intEt}, {"intLd", u.intLd},
        {"intGq", u.intGq}, {"intQx", u.intQx}, {"intQr", u.intQr}, {"intSd", u.intSd}};
    for (const auto& f : festivals)
        w.number(col(f.first), f.second);
    w.number(col("intNums"), u.intNums);
    w.text(col("strInitType"), u.strInitType);
    w.number(col("intManyue"), u.intManyue);
    w.number(col("intNowSkin"), u.intNowSkin);
    w.number(col("intAutoBkup"), u.intAutoBkup);
    w.text(col("strAutoBkup"), u.strAutoBkup);
    w.number(col("intAutoBkupJs"), u.intAutoBkupJs);
    w.text(col("strAutoBkupJs"), u.strAutoBkupJs);
    w.number(col("intAutoBkupRz"), u.intAutoBkupRz);
    w.text(col("strAutoBkupRz"), u.strAutoBkupRz);
    w.number(col("intFindBirth"), u.intFindBirth);
    w.number(col("intStartBirth"), u.intStartBirth);
    return w.run(db, QStringLiteral("tishidata"));
}

bool writeSms(Db& db, const DxSetupRec& d)
{
    Updates w;
    w.text(col("DxUserFlag"), d.DxUserFlag);
    w.text(col("DxUser"), d.DxUser);
    w.text(col("DxUserCom"), d.DxUserCom);
    w.text(col("DxUserSjErr"), d.DxUserSjErr);
    for (int i = 0; i < 26; ++i)
        w.text(col("DxTxFlags", i), d.DxTxFlags[size_t(i)]);
    for (int i = 0; i < 26; ++i)
        w.text(col("DxTxContent", i), d.DxTxContent[size_t(i)]);
    // Only entries 0 to 21 have a day count; 22 to 25 have just a flag and a text.
    for (int i = 0; i < 22; ++i)
        w.number(col("DxTxTqDays", i), d.DxTxTqDays[size_t(i)]);
    w.number(col("DxTxRetryNums"), d.DxTxRetryNums);
    w.text(col("DxSendTime"), d.DxSendTime);
    w.text(col("DxTail"), d.DxTail);
    w.number(col("intSjHourLim"), d.intSjHourLim);
    w.number(col("intSjDayLim"), d.intSjDayLim);
    w.number(col("intSjStackKeep"), d.intSjStackKeep);
    return w.run(db, QStringLiteral("dxtishidata"));
}

// An empty list leaves the table empty. A failure midway leaves it half filled, so this relies on
// the caller's transaction to bring the old rows back.
bool replaceList(Db& db, const QString& table, const QString& column, const QStringList& values)
{
    if (!db.exec(QStringLiteral("DELETE FROM ") + table))
        return false;
    for (const QString& v : values)
        if (!db.exec(QStringLiteral("INSERT INTO ") + table + QLatin1Char('(') + column + QStringLiteral(") VALUES (?)"),
                     {v}))
            return false;
    return true;
}

// Stops at the first failure with earlier writes still pending; the caller must roll back.
bool writeAll(Db& db, FiSettings& fi)
{
    // Row IDs run from 1 to 8, the array from 0 to 7: ID 3 takes element 2.
    for (int n = 1; n <= 8; ++n) {
        const auto& t = fi.FiTabType[size_t(n - 1)];
        if (!db.exec(QStringLiteral("UPDATE TabType SET Type=?, Name=? WHERE ID=?"), {t.first, t.second, n}) ||
            db.changes() != 1)
            return false;
    }
    // A list the import doesn't carry leaves its table alone; one that is present but empty clears
    // it.
    for (size_t k = 0; k < 8; ++k)
        if (fi.FiClassList[k] && !replaceList(db, FiClassTables()[k], QStringLiteral("Class"), *fi.FiClassList[k]))
            return false;
    if (fi.FiChenhuList && !replaceList(db, QStringLiteral("Chenhu"), QStringLiteral("Name"), *fi.FiChenhuList))
        return false;
    if (!fi.full())
        return true;
    if (!db.exec(QStringLiteral("UPDATE JfRule SET int100Days=?, strJfLw=?, intTc=? WHERE Id=1"),
                 {fi.FiJfRule.int100Days, fi.FiJfRule.strJfLw, fi.FiJfRule.intTc}) ||
        db.changes() != 1)
        return false;
    if (!writeGeneral(db, fi.FiSetup))
        return false;
    // Message 20 can't stay on without a text: flag "1" with a blank content becomes "0". It is
    // changed in fi itself, so the station later takes the same flag that is stored.
    if (TrimBlanks(fi.FiDxSetup.DxTxContent[20]).isEmpty())
        fi.FiDxSetup.DxTxFlags[20] = QStringLiteral("0");
    if (!writeSms(db, fi.FiDxSetup))
        return false;
    if (g().gCzDxHave && !db.exec(QStringLiteral("DELETE FROM CzDx")))
        return false;
    if (fi.FiCzDx)
        for (const FiCzDxRec& c : *fi.FiCzDx)
            if (!db.exec(QStringLiteral("INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (?, ?)"),
                         {c.CzDxDay, TrimBlanks(c.CzDxContent)}))
                return false;
    return true;
}

}  // namespace

// On false the running station's settings are untouched, as this changes only the database and fi.
bool CommitImportSettings(FiSettings& fi)
{
    Db& db = g().gCnLocal;
    Transaction t(db);
    if (!t.ok())
        return false;
    if (!writeAll(db, fi)) {
        t.rollback();
        return false;
    }
    return t.commit();
}

void TakeImportSettings(const FiSettings& fi, ImportMainPort& port)
{
    Station& s = g();
    // Both indexes count from 1 here: row 1 holds the types, row 2 the names.
    for (size_t n = 1; n <= 8; ++n) {
        s.gTabType[1][n] = fi.FiTabType[n - 1].first;
        s.gTabType[2][n] = fi.FiTabType[n - 1].second;
    }
    if (fi.full()) {
        copyGeneral(fi.FiSetup, s.gSetup);
        port.MyFrmGetHf();
        // The old entries give way to a single blank one, which is what remains when the import
        // brings none.
        if (s.gCzDxHave) {
            s.gCzDxHave = false;
            s.gCzDx.assign(1, CzDxRec{});
        }
        if (fi.FiCzDx)
            GetCzDxFromMdb();
        s.gDxSetup = fi.FiDxSetup;
        if (s.ui.setDxUserLabel)
            s.ui.setDxUserLabel(DxUserLabelText(s.gDxSetup.DxUser));
        const DxSetupRec& d = s.gDxSetup;
        // At most one of the two timers ends up on. Flag "0" stops both; flag "1" with DxUserCom
        // "COM3" runs tmrSjDxStack, started only after the cards are opened; flag "1" with a blank
        // DxUserCom runs tmrCS_sjdx.
        if (d.DxUserFlag.str() != QLatin1String("1")) {
            port.setMainTimer(QStringLiteral("tmrCS_sjdx"), false);
            port.setMainTimer(QStringLiteral("tmrSjDxStack"), false);
        } else if (!TrimBlanks(d.DxUserCom).isEmpty()) {
            smsEngine().ResetAllSjDxStackSendFlag();
            // The station had no channel: one that had is refused before the commit.
            smsEngine().OpenSjCards();
            port.setMainTimer(QStringLiteral("tmrSjDxStack"), true);
            port.ProcTelSelect();
            port.setMainTimer(QStringLiteral("tmrCS_sjdx"), false);
        } else {
            port.setMainTimer(QStringLiteral("tmrSjDxStack"), false);
            port.setMainTimer(QStringLiteral("tmrCS_sjdx"), true);
        }
    }
    // Only a master sets these flags; the last two cover what a full import alone changes.
    if (s.isMaster()) {
        SetOtherFlag0();
        if (fi.full()) {
            SetOtherFlag2();
            SetOtherFlag3();
        }
    }
}
