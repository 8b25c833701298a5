#pragma once
// The writers of contact rows (`birthday`) on the working connection: add,
// edit, batch edit, delete, and the member card with its introducer
// references and commission. Every value is bound. Results: 1 (or a new key),
// 0 where said, -3 when fewer rows changed than expected (what else the
// routine changed stays committed), -2 the file is out of reach, -1 any
// other failure; -1 and -2 roll the whole transaction back. Nothing is shown.
#include "birth_edit.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// Inserts a contact with every sent flag cleared; the new Id, or -2 / -1. Opens
// no transaction (an import covers it with its own).
int32_t AddBirthToMdb(const BirthValues& v);
// Updates the contact fields of a row (not the card and not the sent flags).
// 1, -3 no such row, -2, -1. No transaction.
int EditBirthToMdb1(int32_t Id, const BirthValues& v);
// Sets the ticked fields on the rows of the groups; with `changeDuanxin` the
// "是" group also gets Duanxin "是" and the "否" group "否". 1, -3, -2, -1.
int EditMultiBirthToMdb(bool changeType, bool changeClass, bool changeNums, bool changeDuanxin,
                        const QString& Type, const QString& Class, int16_t intNums,
                        const std::vector<int32_t>& yesIds, bool yesPresent,
                        const std::vector<int32_t>& noIds, bool noPresent);
// Deletes the rows, clears the introducer references to the card numbers and
// deletes the SMS history of the mobile numbers. 1, -3 some row was gone
// already, -2, -1.
int DelBirthFromMdb(const std::vector<int32_t>& Ids, const QStringList& cardNos, const QStringList& tels);
// Reads a contact's card and the introducers it may choose. 1, 0 no such row,
// -2, -1.
int GetJifenFromMdb(int32_t Id, QString& No, QString& NoType, int32_t& Jifen, QString& JifenProc, QString& jsNo,
                    QString& jsNoName, QStringList& JsCands, QString& Beizhu);
// Saves a card: its fields, the commission up the introducer chain and the
// references of other cards to its number, in one transaction. 1, -3 no such
// row, -2, -1.
int EditJifenToMdb(int32_t Id, const QString& oldNo, const QString& newNo, const QString& oldNoType,
                   const QString& newNoType, int32_t Jifen, const QString& JifenProc, const QString& jsNo,
                   int32_t TcBase);
// Credits a commission to the card with that number and hands back its own
// introducer. 1, 0 no contact holds the number, -3 its row vanished, -2, -1.
int AddTcJfToMdb(const QString& cardNo, qint64 commission, QString& nextJsNo);
// Renames (or with an empty new number clears) every reference to a card. 1, -2, -1.
int EditJsNoToMdb(const QString& oldNo, const QString& newNo);

// Ids per statement of an IN-list, well within the engine's 999 parameters.
inline constexpr int kInListChunk = 500;
