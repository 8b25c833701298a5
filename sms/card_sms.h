#pragma once
// SMS to a card holder for each card-history row a card save added, and to
// every introducer credited with commission; sent now by the route rule.
#include <QString>
#include <QStringList>

// AddRows / SubRows: history rows "time,amount or kind,gift or reduction,
// signed change"; xfDx / dhDx: the editor's switches for added and deducted
// rows (BirthEditRec XfDx, DhDx).
void SendJfDx(const QString& strBirthType, const QString& strTitle, const QString& strTel, const QString& nickname,
              const QString& salutation, const QString& cardNo, const QString& cardType, const QStringList& AddRows,
              const QStringList& SubRows, const QString& balance, bool xfDx, bool dhDx);
// gTcDx: "category,name,mobile,nickname,salutation,card number,commission,new total".
void SendTcJfDx(const QStringList& gTcDx, bool xfDx);

// Sends one text of a kind to one number by the route rule (modem queue,
// relay request on a slave, gateway on the master), without schedule.
void SendByRoute(const QString& kind, const QString& strBirthType, const QString& strTitle, const QString& strTel,
                 const QString& text);
