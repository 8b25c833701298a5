#pragma once
// The contacts of the chosen categories as a workbook: sheet "Sheet1", the
// 50 column names in its first row, one row per contact with the values of
// the contact text file's record line (phones without "T:", the points and
// the reminder days as numbers).
#include "core/text_sink.h"

#include <QString>
#include <QStringList>
#include <array>

struct BirthRow;

// The 50 column names of the sheet.
const QStringList& BirthXlsColumns();
// The 50 texts of a row as the sheet holds them (the two number columns as
// their decimal texts).
QStringList BirthXlsValues(const BirthRow& row, const QString& separator);

// True after a complete export; false after a failure, with its text on `status`.
bool OutBirthToXls(const std::array<bool, 8>& tabs, const TextSink& status, const QString& path);
