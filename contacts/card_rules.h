#pragma once
// Member cards: the history text of a card (JifenProc), the rules every row of
// it keeps, the card rules of JfRule and what is computed from them: points
// for a purchase, the gifts on offer and the introducer commission.
#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

// The highest balance a card holds (8 digits).
inline constexpr qint64 kJifenMax = 99999999;

inline QString JfPointsCardText() { return QStringLiteral("积分卡"); }
inline QString JfValueCardText() { return QStringLiteral("储值卡"); }
inline QString JfCommissionText() { return QStringLiteral("提成"); }
inline QString JfTopUpText() { return QStringLiteral("充值"); }
inline QString JfReduceText() { return QStringLiteral("减值"); }

// One row of a history: time stamp, amount or kind, gift or reduction, signed change.
struct JfRow {
    QString stamp, amount, gift, change;
    friend bool operator==(const JfRow&, const JfRow&) = default;
};

// ---- the history text ----

// A moment as a row's stamp: "yyyy-MM-dd" + blank + the time in eight
// characters with the hour padded by a blank ("2024-05-03  9:05:03").
QString JfStampText(const QDateTime& moment);
// Reads a stamp: a date (also with "/" or ".", one-digit months and days),
// any number of blanks, then H:MM:SS or HH:MM:SS. Invalid when it is not one.
QDateTime JfParseStamp(const QString& stamp);
// The rows of a history; false when the item count is not a multiple of 4.
// An empty text is no row.
bool JfSplitRows(const QString& proc, QList<JfRow>& rows);
QString JfJoinRows(const QList<JfRow>& rows);
QString JfRowText(const JfRow& row);
// A signed change: "+" or "-" and 1 to 8 digits without a leading zero.
bool JfReadChange(const QString& change, qint64& value);
// The change text of a value other than 0 ("+15", "-100").
QString JfChangeText(qint64 value);
// Whether a stored history keeps the rules: four fields a row, readable
// stamps and changes, a first row that adds, a sum equal to the balance, and
// a balance of 0 to 99999999 (an empty history goes with 0).
bool JifenProcValid(const QString& proc, qint64 jifen);
// The sum of the changes; false when a change is not well-formed.
bool JfSum(const QList<JfRow>& rows, qint64& sum);

// The moment of a new row: now (to the second) unless the card's last row is
// stamped at or after it, then one second after that stamp. An empty or
// unreadable last stamp counts as none.
QDateTime NextStamp(const QString& lastStamp, const QDateTime& now);

// ---- the card rules ----

// The gift list of the rules, in its order.
struct JfGift {
    qint64 points = 0;
    QString name;
};
QList<JfGift> JfGiftList(const QString& strJfLw);
// The gifts a balance affords: the list up to, not including, the first gift
// dearer than the balance.
QList<JfGift> JfGiftsOnOffer(const QString& strJfLw, qint64 balance);
// The reduce command of a points card: a balance above 0 that affords the
// first gift.
bool JfCanExchange(const QString& strJfLw, qint64 balance);
// Points for a purchase: the whole part of amount / yuan per point (0 for a
// rule of 0 or less).
qint64 JfPointsFor(qint64 amount, int yuanPerPoint);
// Whether a credit of `add` keeps the balance within 99999999.
bool JfFitsBalance(qint64 balance, qint64 add);

// The base of the commission when a points card is saved. `rows` is the whole
// history after the edit, `firstNew` the index of the first row added while
// the editor was open.
qint64 TcBase(bool pointsCard, bool introducerAtOpen, bool introducerNow, const QList<JfRow>& rows, int firstNew);

// base x percent / 100 on whole numbers, a half going to the even neighbour.
qint64 JfCommission(qint64 base, int percent);

// The commission walk from the saved card's introducer up the chain. `credit`
// credits one card and hands back its own introducer: 1 credited, 0 no such
// card, -3 its row vanished, -1 / -2 failure (which ends the walk with that
// result). The walk ends at an empty introducer, an amount of 0, a card it
// has met already (the saved card included), or a credit that was not 1.
using JfCreditFn = std::function<int(const QString& card, qint64 amount, QString& next)>;
int JfCommissionWalk(qint64 base, int percent, const QString& savedCard, const QString& introducer,
                     const JfCreditFn& credit);
