#pragma once
// The rules of the three amount dialogs of the card editor: a purchase on a
// points card, a gift exchange, a top-up or reduction of a stored-value card.
// The windows show what these routines decide.
#include <QString>
#include <QStringList>
#include <cstdint>

// 1 to 8 digits, the first not 0 (trimmed).
bool JfAmountValid(const QString& text);

// What an amount box shows after a change: the status text, whether OK is
// enabled, and for a purchase the points it earns.
struct JfDlgCheck {
    QString status;
    bool okEnabled = false;
    qint64 points = 0;
};

// Purchase (frmAddJf) at `yuanPerPoint`.
JfDlgCheck AddJfCheck(const QString& text, int yuanPerPoint);
// OK of a purchase: empty when the points fit the balance, else the refusal.
QString AddJfRefusal(qint64 balance, qint64 points);

// Gift exchange (frmRemoveJf): the items offered for the balance, each the
// points right-aligned in 8 characters, "分兑换 " and the gift; the last is
// the one preselected.
QStringList RemoveJfItems(const QString& gJfLw, qint64 balance);
// The points and the gift of an item.
void RemoveJfPick(const QString& item, qint64& points, QString& gift);

// Top-up (topUp true) or reduction (frmChuZhi1).
JfDlgCheck ChuZhiCheck(const QString& text, bool topUp, qint64 balance);
// OK of a top-up or reduction: empty when accepted, else the refusal.
QString ChuZhiRefusal(bool topUp, qint64 balance, qint64 amount);
