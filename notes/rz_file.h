#pragma once
// The work-log file: one entry per line, the day in the short date format,
// then the text. Its line writer and its line reader.
#include <QDate>
#include <QString>

// The tab form (day, TAB, the stored text with its ">>" marks), which the
// import reads; or the plain form (day, a blank, the text without ">>").
// The text stays on its line: a TAB is written as a blank, a line break as ">>".
QString RzFileLine(const QDate& day, const QString& text, bool plain);

// Reads one tab-form line: true when it is an entry, with the trimmed date
// text and the trimmed text.
bool ParseRzLine(const QString& line, QString& dateText, QString& text);
