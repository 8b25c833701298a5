#pragma once
// The card statistics (frmJfQuery): counts, the card list and the introducer
// tree from the contact cache, points by balance range, and the purchases,
// gifts and stored-value movements of a date range read from the card
// histories on the working connection.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

struct JfCardNums {
    qint64 total = 0, points = 0, value = 0;
    qint64 maxPoints = 0;  // the highest points balance
    qint64 valueSum = 0;   // the sum of the stored-value balances
};
JfCardNums GetJfCardNums();

// One line of the card list: key "R" + Id and its 13 texts.
struct JfListLine {
    QString key;
    QStringList texts;
};
// filter 0 all cards, 1 points cards, 2 stored-value cards.
QList<JfListLine> MyDisplayJfList(int filter);

// One node of the introducer tree; the root has key "R" and no parent.
struct JfTreeNode {
    QString key, parent, text;
    int image = 1;  // 1 the root, 2 a card
};
// Cards whose introducers form a cycle (imported data) hang under the root,
// the first of them in cache order breaking the cycle.
QList<JfTreeNode> MyDisplayJfTree();

// The range statistic's boxes: start "0" or 1 to 8 digits without a leading
// zero; interval 1 to 8 digits without a leading zero.
bool ChkFdTjInput(const QString& start, const QString& interval);
bool FdTjStartValid(const QString& start);
// Most ranges one statistic lists.
inline constexpr qint64 kFdTjMaxRanges = 10000;
struct JfRange {
    QString key, text;
    qint64 count = 0;
};
// Points cards by balance range; an empty status and the ranges, or the
// refusal in status.
QString FdTj(qint64 start, qint64 interval, QList<JfRange>& ranges);

// The date-range statistics. kind: purchases, gifts, stored value.
enum class JfStatKind { Purchases, Gifts, StoredValue };
struct JfStatResult {
    qint64 sum = 0;     // purchases, or the top-ups
    qint64 reduce = 0;  // the reductions
    QList<std::pair<QString, qint64>> gifts;  // in the order first met
};
// The texts of a statistic: refusal, start, end, network, conflict.
struct JfStatTexts {
    QString refusal, start, end, network, conflict;
};
JfStatTexts JfStatTextsOf(JfStatKind kind);
// The date of a date box ("公历2024年 05月03日"); invalid when it holds none.
QDate JfBoxDate(const QString& text);
// Reads the histories of the kind's card type and sums the rows stamped from
// `start` 0:00:00 up to and including 0:00:00 of the day after `end`. 1, -2
// network failure, -1 any other failure (an unreadable stamp included); the
// gift lines met before a failure stay in `out`.
int JfDateStat(JfStatKind kind, const QDate& start, const QDate& end, JfStatResult& out);
