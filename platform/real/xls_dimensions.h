#pragma once
// What an Excel 97-2003 workbook claims before it is read: the cells that the
// dimension records of its sheets span. The .xls reader sets aside memory for
// every claimed cell, so a claim is checked before the reader sees the file.
#include <QByteArray>
#include <cstdint>
#include <optional>

// The claimed cells of every sheet added up, from the bytes of a compound file
// holding a "Workbook" (or "Book") stream; none when the bytes are no such
// file or its structure is damaged (a directory entry whose name is longer
// than its field counts as damaged: the reader would read past the field).
std::optional<uint64_t> XlsClaimedCells(const QByteArray& file);
