/*
 * Records in the birthday table which greetings a contact has had and keeps the copy in gBirth in
 * step. The SetDxSend setters touch the rows alone; BookDxSend and UnbookDxSend resolve kind and
 * number through sentFlagOf, then change the cached contact as well as its row. DxSendBooked uses
 * the same mapping but reads the database it is given. ResetDxSendFlags works from gBirth, so it
 * clears only flags the cache holds as set.
 */
#include "sent_flags.h"

#include "greeting_frame.h"

#include "calendar/anniversaries.h"
#include "core/contact_cache.h"
#include "core/lunar.h"
#include "send_run.h"

#include "core/station.h"

#include "platform/db.h"
#include "platform/services.h"

#include <QStringList>
#include <optional>

namespace {

// The column name is spliced into the SQL because a name cannot be bound, so it must come from
// code, not from input. Value and Ids are bound in the order of their marks: Ids 7 and 9 give "IN
// (?,?)" with value, 7, 9. An empty list succeeds without a statement.
bool writeFlag(const QString& column, const QString& value, const std::vector<int32_t>& ids)
{
    if (ids.empty())
        return true;
    QStringList marks;
    QVariantList params{value};
    for (int32_t id : ids) {
        marks << QStringLiteral("?");
        params << id;
    }
    return g().gCnLocal.exec(QStringLiteral("UPDATE birthday SET ") + column + QStringLiteral(" = ? WHERE Id IN (") +
                                 marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                             params);
}

}  // namespace

bool WriteDxSendFlag(const QString& column, const std::vector<int32_t>& ids)
{
    return writeFlag(column, QStringLiteral("1"), ids);
}

bool SetDxSend(const std::vector<int32_t>& ids) { return WriteDxSendFlag(QStringLiteral("DxSend"), ids) || true; }
bool SetDxSendHr(const std::vector<int32_t>& ids) { return WriteDxSendFlag(QStringLiteral("DxSendHr"), ids) || true; }
bool SetDxSendMy(const std::vector<int32_t>& ids) { return WriteDxSendFlag(QStringLiteral("DxSendMy"), ids) || true; }
bool SetDxSend100(const std::vector<int32_t>& ids) { return WriteDxSendFlag(QStringLiteral("DxSend100"), ids) || true; }
bool SetDxSendBs(const std::vector<int32_t>& ids) { return WriteDxSendFlag(QStringLiteral("DxSendBs"), ids) || true; }

bool SetDxSendFj(int32_t id, int n)
{
    // Here n counts from 0, as the columns DxSendFj0 to DxSendFj7 do, while BookDxSend takes the
    // same dates as 1 to 8.
    if (n < 0 || n > 7)
        return true;
    WriteDxSendFlag(QStringLiteral("DxSendFj") + QString::number(n), {id});
    return true;
}

bool SetDxSendCz(int32_t id, int day)
{
    return g().gCnLocal.exec(QStringLiteral("UPDATE birthday SET DxSendCz = ? WHERE Id = ?"), {day, id});
}

namespace {

// The sent flag of a greeting kind: its column and its field in the cached
// contact (a text flag), or the growth day; none for a kind without one.
struct SentFlag {
    QString column;
    FixedText<1>* cached = nullptr;
    bool growth = false;
};

// With a null rec the column is still found and only the cached pointer stays null. An empty
// column in the result means there is nothing to write or read, and callers must test for it
// before building SQL.
SentFlag sentFlagOf(const QString& strType, int32_t CzDxId, BirthRec* rec)
{
    const QString kind = strType.trimmed();
    auto text = [rec](const QString& column, FixedText<1> BirthRec::*field) {
        return SentFlag{column, rec ? &(rec->*field) : nullptr};
    };
    if (kind == DxKindSr())
        return text(QStringLiteral("DxSend"), &BirthRec::DxSend);
    if (kind == DxKindHr())
        return text(QStringLiteral("DxSendHr"), &BirthRec::DxSendHr);
    if (kind == DxKindMy())
        return text(QStringLiteral("DxSendMy"), &BirthRec::DxSendMy);
    if (kind == DxKind100())
        return text(QStringLiteral("DxSend100"), &BirthRec::DxSend100);
    if (kind == DxKindBs())
        return text(QStringLiteral("DxSendBs"), &BirthRec::DxSendBs);
    // Extra dates are numbered from 1 and their columns from 0: CzDxId 3 is DxSendFj2. A number
    // outside 1 to 8 falls through to the empty result.
    if (kind == DxKindFj() && CzDxId >= 1 && CzDxId <= 8)
        return {QStringLiteral("DxSendFj") + QString::number(CzDxId - 1),
                rec ? &rec->DxSendFj[size_t(CzDxId - 1)] : nullptr};
    if (kind == DxKindCz())
        return {QStringLiteral("DxSendCz"), nullptr, true};
    return {};
}

// The position found is checked against the range and the Id before use, so another contact's
// record is never returned. The pointer leads into gBirth and must not be kept across a change to
// that vector.
BirthRec* cachedContact(int32_t BirthId)
{
    Station& s = g();
    const int pos = GetBirthIndexById(BirthId);
    if (pos >= 0 && size_t(pos) < s.gBirth.size() && s.gBirth[size_t(pos)].Id == BirthId)
        return &s.gBirth[size_t(pos)];
    return nullptr;
}

}  // namespace

bool BookDxSend(const QString& strType, int32_t BirthId, int32_t CzDxId)
{
    BirthRec* rec = cachedContact(BirthId);
    const SentFlag f = sentFlagOf(strType, CzDxId, rec);
    if (f.growth) {
        // Never back to an earlier entry (one resent late by hand from the
        // history): the entries sent after it would fall due again.
        if (rec && rec->DxSendCz < CzDxId)
            rec->DxSendCz = int16_t(CzDxId);
        // The condition keeps the stored day from falling: with 30 stored, booking 12 matches no
        // row. The coalesce makes a null count as 0, since a comparison with null would never
        // match.
        return g().gCnLocal.exec(
            QStringLiteral("UPDATE birthday SET DxSendCz = ? WHERE Id = ? AND coalesce(DxSendCz, 0) < ?"),
            {CzDxId, BirthId, CzDxId});
    }
    if (f.column.isEmpty())
        return true;
    if (f.cached)
        *f.cached = "1";
    return WriteDxSendFlag(f.column, {BirthId});
}

bool UnbookDxSend(const QString& strType, int32_t BirthId, int32_t CzDxId)
{
    const SentFlag f = sentFlagOf(strType, CzDxId, cachedContact(BirthId));
    // A growth column holds only the latest day, so the day before it is not known and cannot be
    // put back.
    if (f.column.isEmpty() || f.growth)
        return true;
    if (f.cached)
        *f.cached = "0";
    return writeFlag(f.column, QStringLiteral("0"), {BirthId});
}

int DxSendBooked(Db& db, const QString& strType, int32_t BirthId, int32_t CzDxId)
{
    // No cached contact is passed, as only the column name is needed and the answer must come from
    // db.
    const SentFlag f = sentFlagOf(strType, CzDxId, nullptr);
    if (f.column.isEmpty())
        return 0;
    Query q(db, QStringLiteral("SELECT ") + f.column + QStringLiteral(" FROM birthday WHERE Id = ?"), {BirthId});
    // next() is false both for a contact without a row and for a failed read; ok() tells 0 from
    // -1.
    if (!q.next())
        return q.ok() ? 0 : -1;
    // A growth entry is booked once it or a later one is.
    const bool booked = f.growth ? !q.isNull(0) && q.integer(0) >= CzDxId : q.textOrEmpty(0) == QLatin1String("1");
    return q.ok() ? int(booked) : -1;
}

// A flag is cleared only when its date text is filled in, the flag is "1" and both dates lie
// outside the window. The flags DxSend100 and DxSendBs and the growth day are not touched.
void ResetDxSendFlags()
{
    Station& s = g();
    // Journals a clock gone ahead for a start left are dated by this one
    // while they still lie ahead of it; a failure is tried at the next reset.
    DxRedateAhead(s.gCnLocal);
    // This stands after the redating, which must run even when no contacts are loaded.
    if (!s.gBirthHave || s.gBirth.empty())
        return;
    const QDate today = ClockToday();
    AnnivArrays a = MakeAnnivArrays();
    // The arrays run parallel to gBirth: entry i belongs to contact i in the loop below.
    GetDatesAll(today.year(), TodayLunarYear(today), a);
    const int lim = s.gDxSetup.intSjHourLim;
    // Both years' dates are tested because the window can reach over New Year. On 30 December a
    // birthday of 2 January is long past in this year's date but three days off in next year's,
    // and clearing the flag then could send the greeting twice.
    auto outside = [&](const QDate& d) { return !InDxWindow(today, d, lim); };
    Db& db = s.gCnLocal;

    // It lives to the end of the function, so one run spans all the writes, and a pass that clears
    // nothing begins none.
    std::optional<DxRun> run;  // begun with the first write
    for (size_t i = 0; i < s.gBirth.size(); ++i) {
        BirthRec& b = s.gBirth[i];
        auto write = [&](const QString& sql) {
            if (!run)
                run.emplace(db);
            db.exec(sql, {b.Id});
        };
        if (!b.strSr.trimmed().isEmpty() && b.DxSend == "1" && outside(a.SrThis[i]) && outside(a.SrNext[i])) {
            b.DxSend = "0";
            write(QStringLiteral("UPDATE birthday SET DxSend = '0' WHERE Id = ?"));
        }
        if (!b.strHr.trimmed().isEmpty() && b.DxSendHr == "1" && outside(a.HrThis[i]) && outside(a.HrNext[i])) {
            b.DxSendHr = "0";
            write(QStringLiteral("UPDATE birthday SET DxSendHr = '0' WHERE Id = ?"));
        }
        QStringList cols;
        for (size_t k = 0; k < 8; ++k) {
            if (b.AboutFj[k].trimmed().isEmpty() || b.strSrFj[k].trimmed().isEmpty() || b.DxSendFj[k] != "1")
                continue;
            // Extra date k has its two dates side by side at 2k and 2k + 1, so k = 3 reads entries
            // 6 and 7.
            if (!outside(a.FjDates[2 * k][i]) || !outside(a.FjDates[2 * k + 1][i]))
                continue;
            b.DxSendFj[k] = "0";
            cols << QStringLiteral("DxSendFj%1 = '0'").arg(k);
        }
        // A contact's extra dates go out in one update: k = 0 and 3 give "DxSendFj0 = '0',
        // DxSendFj3 = '0'".
        if (!cols.isEmpty())
            write(QStringLiteral("UPDATE birthday SET ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" WHERE Id = ?"));
    }
}
