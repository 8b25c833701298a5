#pragma once
// The settings-section lines of the contact text file and their checks.
#include <QString>
#include <QStringList>
#include <array>

// The exclusive or of the text's bytes in the code page, upper-case hex
// without a leading zero; "0" for an empty text.
QString GetXorChk(const QString& text);

// Reads a section line: the tag (first field, trimmed) and, for a section tag,
// every further field untrimmed. True for a section line and for the title
// line ("[姓名]", values left alone); false otherwise. The list is replaced
// only when the line has at least one value.
// A line of more values than kCfgLineValues (no list of the settings holds
// as many) is not split: it has none, and fails every check.
constexpr qsizetype kCfgLineValues = 65536;
bool ParseCfgLine(const QString& line, QString& tag, QStringList& values);

// n > 0: the list becomes exactly n items (cut, or lengthened with empty
// ones). n <= 0: the list is cut before its first empty or blank item.
void TrimStrAry(int n, QStringList& list);

// Is a contact of category `caption` exported for the chosen tabs? `captions`
// are the captions of tabs 1..8; a caption of no tab goes with tab 8.
bool IsFileOutType(const QString& caption, const std::array<bool, 8>& tabs, const std::array<QString, 8>& captions);
