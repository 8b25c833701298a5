#pragma once
// What a row of a list holds when it holds a name: a contact, or a line of
// the sheet that only sits among them (a note or a signature, a total, a
// group's title), judged by what its name says and whether it holds a
// phone, never by one value its field cannot take. Where the row stands in
// the sheet its reader judges first (ContactRows). A name is judged on the line it
// is read from (NameLine), without what is noted after it in brackets, and
// blanks of every width are none of a value, as the fields read them.
#include "platform/services.h"

#include <QStringView>
#include <cstdint>
#include <span>

enum class RowReading : uint8_t { Contact, Note, Total, Group };

// A row as the program's own export writes it (a category, a balance, the
// days ahead and the greeting switch): a contact whatever its name, and the
// only row above a sheet's titles that is.
bool IsExportRow(std::span<const QStringView> cells);
// A row of more than one value, its cells the export's columns: judged by
// its name, never by a value its field cannot take (that goes to the
// remark), and a contact wherever it holds a phone number but beside a
// label. A name whose value cannot be read (`faulty`, but a formula's result
// to be computed again, judged as the file holds it) is not judged.
RowReading ReadRowOfValues(std::span<const QStringView> cells, std::span<const FaultyCell> faulty = {});
// A row whose one value is the name.
RowReading ReadNameAlone(QStringView name);
// A phone number: one of seven digits or more, as people write it.
bool IsPhoneNumber(QStringView value);
// A category that is a kind of contacts people file them under: 客户, VIP.
bool NamesAKind(QStringView category);
// A name alone that is a group's title with its count ("金卡会员 12人"):
// under the last contact, a total.
bool CountsGroup(QStringView name);
// A row of one value that names a group of the rows after it: one whose
// category or department (`type`, `cls`) is that value.
bool NamesGroupOf(QStringView name, QStringView type, QStringView cls);
