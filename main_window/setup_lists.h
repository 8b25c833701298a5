#pragma once
// The shared lists the settings window edits: the departments / types of each
// category, the salutations, and the points rule with its gift list.
#include "core/class_lists.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// ---- departments / types and salutations ----

// What a department / type box keeps of a typed text: no CR, LF, TAB or blank.
QString CleanTsBmText(const QString& text);
// A salutation or gift name: also no comma.
QString CleanChenhuText(const QString& text);

// ---- the gift list --------------------------------------------------------------

struct GiftRow {
    QString points;  // digits, trimmed
    QString gift;
};

// Is the gift entry valid: a gift name and 1 to 8 digits without a leading zero.
bool ChkJfLwInput(const QString& points, const QString& gift);
// The points right-aligned in 8 characters, so the texts sort as the numbers.
QString PaddedPoints(const QString& points);
// The rows of a stored gift list, read as the card windows read it (JfLwPairs).
std::vector<GiftRow> ParseGiftList(const QString& strJfLw);
// Does a row with these points (both trimmed) exist?
bool MyJfLwHave(const std::vector<GiftRow>& rows, const QString& points);
// Puts the rows in ascending order of points, as the list shows them.
void SortGiftRows(std::vector<GiftRow>& rows);
// The stored text of rows in ascending order: points, blank, gift, blank, ...
// without the final blank.
QString GiftListText(std::vector<GiftRow> rows);

// ---- the points rule -----------------------------------------------------------------

struct JfRuleLoaded {
    bool read = false;  // could be read when the window opened
    int16_t int100Days = 0;
    QString strJfLw;
    int16_t intTc = 0;
};
JfRuleLoaded LoadJfRule();

enum class JfRuleSave { Unchanged, Saved, Bad100Days, BadTc, Failed };
// The checks and the write of the settings window's OK: writes only when a
// value differs from the loaded one.
JfRuleSave SaveJfRuleOnOk(const JfRuleLoaded& loaded, const QString& txt100Days, const QString& txtTc,
                          const std::vector<GiftRow>& rows);
// The status text of a refusal or failure, "" otherwise.
QString JfRuleSaveMessage(JfRuleSave result);
