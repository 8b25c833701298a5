/*
 * Moves the SMS settings between the row of dxtishidata and the shared record gDxSetup, and
 * prepares the texts derived from them. Loading fills a local record first and replaces the shared
 * one only after the row has been read. Saving is split: the general settings go from the shared
 * record through gCnWork, while the four channel columns come from arguments and go through
 * gCnLocal. Loading and the channel save both refresh the account label.
 */
#include "dx_setup.h"

#include "database.h"
#include "helpers.h"
#include "station.h"
#include "stations.h"

#include "platform/services.h"

#include <QDate>

namespace {

QString col(const char* stem, int i) { return QLatin1String(stem) + QString::number(i); }

// A field of the holiday range: only digits count.
int digits(const QString& s, bool& ok)
{
    // An empty field must fail here, as the loop would pass over it and return 0 as a number.
    ok = !s.isEmpty();
    int v = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            ok = false;
            return 0;
        }
        // Cannot overflow, because isRangeDate passes at most four characters.
        v = v * 10 + (c.unicode() - '0');
    }
    return v;
}

// One half of the holiday range: "公历2024年 05月03日", blanks anywhere.
bool isRangeDate(QString half)
{
    half.remove(QLatin1Char(' '));
    half = half.mid(2);  // the calendar's name
    bool y = false, m = false, d = false;
    // With blanks and the two leading characters gone, "2024年05月03日" has its year at 0-3, month at
    // 5-6 and day at 8-9. The positions are fixed, so a one-digit month fails: "2024年5月03日" gives
    // "5月" for the month.
    const int year = digits(half.mid(0, 4), y);
    const int month = digits(half.mid(5, 2), m);
    const int day = digits(half.mid(8, 2), d);
    // QDate refuses days the month does not have, such as 02月30日.
    return y && m && d && QDate(year, month, day).isValid();
}

void showDxUser(const QString& user)
{
    Station& s = g();
    if (s.ui.setDxUserLabel)
        s.ui.setDxUserLabel(DxUserLabelText(user));
}

}  // namespace

QStringList SplitCardList(const QString& list, int cards)
{
    // Empty items are kept, because an item's position is its device number. "A  B" for four cards
    // gives "A", "", "B", "".
    QStringList items = list.split(QLatin1Char(' '));
    // A negative count is taken as 0, since a list cannot be resized below that.
    items.resize(qMax(0, cards));
    return items;
}

QString DxSignature(const QString& dxTail)
{
    // Full-width blanks too, as a Chinese input method types them.
    auto blank = [&dxTail](qsizetype i) { return dxTail.at(i) == u' ' || dxTail.at(i) == u'\u3000'; };
    qsizetype a = 0, b = dxTail.size();
    while (a < b && blank(a))
        ++a;
    while (b > a && blank(b - 1))
        --b;
    return a == b ? QString() : QStringLiteral("【") + dxTail.mid(a, b - a) + QStringLiteral("】");
}

QString DxUserLabelText(const QString& user)
{
    const QString t = user.trimmed();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return t;
    return t.left(blank) + QStringLiteral(" ...");
}

// Both halves are checked on copies without blanks; an accepted range is returned exactly as it
// came in, blanks included. A blank text counts as no range and also comes back unchanged.
QString CheckHolidayRange(const QString& range)
{
    const QString t = range.trimmed();
    if (t.isEmpty())
        return range;
    const qsizetype dash = t.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return {};
    QString first = t.left(dash), second = t.mid(dash + 1);
    first.remove(QLatin1Char(' '));
    second.remove(QLatin1Char(' '));
    if (first.isEmpty() || second.isEmpty() || !isRangeDate(first) || !isRangeDate(second))
        return {};
    return range;
}

int GetDxSetupFromMdb()
{
    Station& s = g();
    Db& cn = *s.gCnWork;
    FlagLoad flag(2);
    DxSetupRec r;
    bool ok = false;
    {
        Query q(cn, QStringLiteral("SELECT * FROM dxtishidata ORDER BY Id"));
        if (q.next()) {
            r.DxUserFlag = q.text("DxUserFlag");
            r.DxUser = q.text("DxUser");
            r.DxUserCom = q.text("DxUserCom");
            r.DxUserSjErr = q.text("DxUserSjErr");
            for (int i = 0; i < 26; ++i) {
                r.DxTxFlags[size_t(i)] = q.text(col("DxTxFlags", i).toLatin1().constData());
                // The only guarded columns: a missing template is an empty one.
                r.DxTxContent[size_t(i)] = q.textOrEmpty(col("DxTxContent", i).toLatin1().constData());
            }
            for (int i = 0; i < 22; ++i)
                r.DxTxTqDays[size_t(i)] = int16_t(q.integer(col("DxTxTqDays", i).toLatin1().constData()));
            r.DxTxRetryNums = uint8_t(q.integer("DxTxRetryNums"));
            r.DxSendTime = q.text("DxSendTime");
            r.DxTail = q.text("DxTail");
            r.intSjHourLim = int16_t(q.integer("intSjHourLim"));
            r.intSjDayLim = int16_t(q.integer("intSjDayLim"));
            r.intSjStackKeep = int16_t(q.integer("intSjStackKeep"));
            ok = q.ok();
        } else if (q.ok()) {
            // An empty table is no SQL error, so one is recorded here for AdoErrorCode to find on
            // the connection below.
            q.fail(DbCode::NotFound, QStringLiteral("the SMS settings row is missing"));
        }
    }
    if (!ok)
        return AdoErrorCode(cn);

    // Corrected in memory only; the row keeps what it holds.
    if (r.intSjHourLim > 7)
        r.intSjHourLim = 0;
    // Both corrections reach the row with the next EditDxSetupToMdb, which writes whatever
    // gDxSetup then holds: an hour limit of 8 becomes 0, and a malformed range becomes empty.
    r.DxTxContent[19] = CheckHolidayRange(r.DxTxContent[19]);

    s.gDxSetup = r;
    showDxUser(r.DxUser);
    // Reached only after gDxSetup is replaced; the error return above skips it, so the flag stays
    // raised for a later load.
    flag.done();
    return 1;
}

int EditDxSetupToMdb()
{
    Station& s = g();
    Db& cn = *s.gCnWork;
    const DxSetupRec& r = s.gDxSetup;
    QStringList sets;
    QVariantList v;
    // Adds a column and its value together, which keeps the nth placeholder matched to the nth
    // bound value. Adding to one list alone would shift every later value into the wrong column.
    auto add = [&](const QString& column, const QVariant& value) {
        sets << column + QStringLiteral("=?");
        v << value;
    };
    for (int i = 0; i < 26; ++i)
        add(col("DxTxFlags", i), r.DxTxFlags[size_t(i)].str());
    for (int i = 0; i < 26; ++i)
        add(col("DxTxContent", i), r.DxTxContent[size_t(i)].trimmed());
    for (int i = 0; i < 22; ++i)
        add(col("DxTxTqDays", i), int(r.DxTxTqDays[size_t(i)]));
    add(QStringLiteral("DxTxRetryNums"), int(r.DxTxRetryNums));
    add(QStringLiteral("DxSendTime"), r.DxSendTime.trimmed());
    add(QStringLiteral("DxTail"), r.DxTail.trimmed());
    add(QStringLiteral("intSjHourLim"), int(r.intSjHourLim));
    add(QStringLiteral("intSjDayLim"), int(r.intSjDayLim));
    add(QStringLiteral("intSjStackKeep"), int(r.intSjStackKeep));

    if (!cn.exec(QStringLiteral("UPDATE dxtishidata SET ") + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE Id=1"), v))
        return AdoErrorCode(cn);
    // An UPDATE that matches no row still succeeds in SQL; only the count of changed rows shows
    // that nothing was stored.
    if (cn.changes() == 0)
        return -1;  // no settings row: nothing was saved
    return 1;
}

bool EditDxUserToMdb(const QString& flag, const QString& user, const QString& ports, const QString& types)
{
    Station& s = g();
    Db& cn = s.gCnLocal;
    // Cut to the record's widths first, so the row and gDxSetup hold the same.
    DxSetupRec r = s.gDxSetup;
    r.DxUserFlag = flag;
    r.DxUser = user;
    r.DxUserCom = ports;
    r.DxUserSjErr = types;
    bool ok = cn.exec(QStringLiteral("UPDATE dxtishidata SET DxUserFlag=?,DxUser=?,DxUserCom=?,DxUserSjErr=? WHERE Id=1"),
                      {r.DxUserFlag.str(), r.DxUser.str(), r.DxUserCom.str(), r.DxUserSjErr.str()});
    // The missing row is recorded as an error so that the message box below has something to list.
    if (ok && cn.changes() == 0) {
        cn.recordError(DbCode::NotFound, QStringLiteral("the SMS settings row is missing"));
        ok = false;
    }
    if (!ok) {
        svc().prompter->msgBox(AdoErrorList(cn), QString());
        return false;
    }
    // The shared record changes only after the row is written, so a failed save leaves both as
    // they were. Just the four channel fields are copied.
    s.gDxSetup.DxUserFlag = r.DxUserFlag;
    s.gDxSetup.DxUser = r.DxUser;
    s.gDxSetup.DxUserCom = r.DxUserCom;
    s.gDxSetup.DxUserSjErr = r.DxUserSjErr;
    showDxUser(r.DxUser);
    return true;
}
