#pragma once
// What a row of a list holds when it holds a name: a contact, or a line of
// the sheet that only sits among them (a note or a signature, a total, a
// group's title), judged by whether each cell holds what its column's field
// takes rather than by whether it is filled. A name is judged on the line it
// is read from (NameLine), without what is noted after it in brackets, and
// blanks of every width are none of a value, as the fields read them.
#include "platform/services.h"

#include <QStringView>
#include <cstdint>
#include <span>

enum class RowReading : uint8_t { Contact, Note, Total, Group };

// A row of more than one value, its cells the export's columns. A cell whose
// value the file may not show as it is (`faulty`: a formula's result to be
// computed again) is not judged.
RowReading ReadRowOfValues(std::span<const QStringView> cells, std::span<const FaultyCell> faulty = {});
// A row whose one value is the name.
RowReading ReadNameAlone(QStringView name);
// A row of one value that names a group of the rows after it: one whose
// category or department (`type`, `cls`) is that value.
bool NamesGroupOf(QStringView name, QStringView type, QStringView cls);
