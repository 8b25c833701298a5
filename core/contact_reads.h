#pragma once
// Reads of one contact row straight from the working connection, for windows
// that need the row as it is now and its whole remark. They change nothing,
// show nothing, and fill their outputs only on a hit.
#include "records.h"

#include <QString>
#include <array>
#include <cstdint>

// The row with this ID: fields Id, About ... strHfr of `rec` as the cache fills
// them (Flags and rec.Beizhu keep what was passed; an extra date lacking its
// name or its date empties both), `beizhu` the whole remark without trailing
// blanks. 1 found, 0 none, -2 network fault, -1 other failure.
int16_t GetOneBirthFromMdb(int32_t id, BirthRec& rec, QString& beizhu);

// The row with this mobile number, every value as stored (Beizhu without
// trailing blanks); an extra date only where both its name and its date are
// set, other positions keep what was passed. 1 one row, 0 none, 2 several
// (outputs untouched), -2 network fault, -1 other failure.
int16_t GetBirthByTel(const QString& tel, QString& About, QString& Nichen, QString& Type, QString& Sex,
                      QString& Chenhu, QString& gdTel, QString& Beizhu, QString& strSr, QString& strHr,
                      int16_t& intNums, QString& Duanxin, QString& Class, QString& QQ_MSN, QString& Company,
                      QString& Address, QString& SfzNo, QString& strPic, QString& No, QString& NoType,
                      int32_t& Jifen, QString& jsNo, std::array<QString, 8>& AboutFj,
                      std::array<QString, 8>& strSrFj);

// The stored remark of the row with this ID (Null reads as ""). 1 found, 0
// none, -2 network fault, -1 other failure.
int16_t GetBeizhuFromMdb(int32_t id, QString& beizhu);
