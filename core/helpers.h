#pragma once
// Small routines shared by every part of the program.
#include "records.h"

#include <QString>
#include <QStringList>
#include <vector>

// The line break of every stored and shown text.
inline const QString kCrLf = QStringLiteral("\r\n");

// The parts between blanks (commas), index 0 onward. Every separator ends a
// part: two in a row give an empty part, an empty text one empty part.
void SplitBlank(const QString& text, QStringList& parts);
void SplitComma(const QString& text, QStringList& parts);

// The text without the blanks at both ends (blanks only, not TABs or line
// breaks).
QString TrimBlanks(const QString& text);

// A blank of any width, as text copied from web pages and chats holds them:
// the blank, the no-break and the ideographic blank, the blanks of the
// typographic widths, the characters of no width (U+200B to U+200D,
// U+2060, U+FEFF, U+180E, the soft hyphen U+00AD), which look like nothing at
// all, the Hangul fillers that chat nicknames carry as blanks (U+3164,
// U+FFA0, U+115F, U+1160), and the line and paragraph separators.
bool IsAnyBlank(QChar c);
// Such a blank, or any other white space (TABs, line breaks): as a cell's
// words are compared, which leave them all out.
bool IsBlankOrSpace(QChar c);
// The text without such blanks at both ends (not TABs or line breaks).
QStringView TrimAnyBlanks(QStringView text);

// Equal as the database's lists of departments, salutations and note
// categories compare their values: the letters A to Z without regard to case,
// every other character exactly.
bool SameWithoutCase(const QString& a, const QString& b);
// The text with a to z as A to Z: texts those lists hold as one value give
// the same.
QString CaseFolded(const QString& text);

// The text without its trailing blanks and NUL characters, in any mix.
QString RTrimNull(const QString& text);

// A colour text "RRGGBB" as red + 256 * green + 65536 * blue. A pair that is
// missing or not hexadecimal counts 0.
int HexToRgb(const QString& hex);

// A mobile number ("1" + 10 digits, "01" + 9 digits) or a landline number with
// its area code ("0", a digit 2-9, then 8 to 10 digits). Blanks around the
// number are allowed, nothing else.
bool IsTelNo(const QString& text);

// Cuts a text to a width in bytes of the ANSI code page (a Chinese character
// counts 2). Mode 1: the limit is b and a the caller's known width of the
// text; any other mode: the limit is a and b the known width. The whole text
// when the known width or the text's own width is within the limit, else its
// longest prefix (whole characters) within the limit.
QString CutStrByBytes(int mode, const QString& text, int a, int b);

// May a placeholder such as "{姓名}" be inserted at the caret (characters
// before it)? False only when the nearest brace before the caret is "{" and the
// nearest after it is "}".
bool CanInsertCode(const QString& text, int caret);

// Unflags (Flag 0) every card that the card `no` introduced, directly or
// through a chain of introductions. Each card is unflagged at most once, so
// introductions that form a cycle end too. An empty number introduces nobody.
void ClearJsNoChild(std::vector<CardCandRec>& cards, const QString& no);

// The first three items of a reminder list. mode true: items separated by CR,
// kept whole; false: items separated by blanks, each without its "Id|" prefix.
// When more items follow, the hint "更多请双击..." (hint true) or
// "更多请见生日提醒窗口..." (hint false) is added as a fourth item.
QString MyTxShortText(const QString& text, bool mode, bool hint);

// Marks one line of a day's note list ("processed date|Id[HH:MM]title..."):
// "√" when the processed date is on or after the day of dayText (a solar date
// text), else the full-width blank "　"; followed by the line from its "[" on.
QString MyJsLineMark(const QString& line, const QString& dayText);

// The calendar tooltips: at most four lines of a CR LF separated text, then
// "----更多请双击小图标----" (note lines, each marked by MyJsLineMark) or
// "----更多请双击日期----" when more lines follow.
QString MyWnlIconTip(const QString& text, const QString& dayText);
QString MyWnlDayTip(const QString& text);

// Height in pixels of a panel (taskbar) at the bottom of the screen, 0 when
// there is none: the one the desktop publishes, or the one holding the tray
// icon when the icon sits in the lower half of the screen.
int GetTaskbarHeight();
