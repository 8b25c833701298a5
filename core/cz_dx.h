#pragma once
// Three small settings tables: the growth-SMS list (CzDx, shared), the points
// rule (JfRule, shared) and the reminder-export choice (TxSaveAs, per station).
#include <QString>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

// Rebuilds g().gCzDx ordered by CzDxDay (one empty entry and gCzDxHave false
// when the table is empty) and lowers this station's flag 3 (master or online
// slave). 1, -2 network fault, -1 other error; on failure the list and the flag
// stay as they were.
int GetCzDxFromMdb();

// Reads the points rule through gCnWork; the out values are set only on 1.
// 1 / -2 / -1.
int GetJfRuleFromMdb(int16_t& int100Days, QString& strJfLw, int16_t& intTc);
// The gift list strJfLw of the points rule as (points, gift) pairs, in its
// order: its items are the texts between blanks, empty ones skipped (a
// double blank separates nothing), taken two by two; an item without its
// pair is dropped.
std::vector<std::pair<QString, QString>> JfLwPairs(const QString& strJfLw);
// Saves the points rule through gCnWork; `int100Days` is the typed number.
bool EditJfRuleToMdb(const QString& int100Days, const QString& strJfLw, int16_t intTc);

// Reads the export choices of this station (1 chosen, 0 not) in index order.
// On failure false; the choices read so far are set, the others kept.
bool GetTxSaveAsFromMdb(std::array<uint8_t, 7>& types, std::array<uint8_t, 32>& fields);
// Saves the export choices; false on failure, which shows nothing (the next
// export saves again).
bool EditTxSaveAsToMdb(const std::array<uint8_t, 7>& types, const std::array<uint8_t, 32>& fields);
