#pragma once
// The work log (Gzrz): one free text per day, through the local connection.
#include <QDate>
#include <QString>
#include <cstdint>
#include <vector>

// 1 when the day has an entry, 0 none, -1 on a database error.
int MyRzHave(const QDate& day);
// Inserts an entry; its new ID, or -1 on a database error.
int32_t AddRzToMdb(const QDate& day, const QString& text);
// Rewrites an entry's text; 1 once the statement ran, -1 on error.
int EditRzToMdb(int32_t id, const QString& text);
// Deletes the entries of the given IDs, all or none; 1 done, -1 on error.
int DelRzFromMdb(const std::vector<int32_t>& ids);

// The list's form of a stored text: whole up to 100 characters (trailing
// blanks not counted), else its first 97 characters and ">>>".
QString RzShownText(const QString& stored);
// A text of the editor in stored form: line breaks as ">>", no TAB, no
// trailing blanks.
QString RzStoredText(const QString& edited);
// The editor's text of a stored one: every ">>" a line break, left to right.
QString RzEditText(const QString& stored);

// The checks of the work-log editor's 确定, in order.
struct RzCheck {
    bool ok = false;
    QString message;
    enum Focus { None, Date, Content } focus = None;
    int selStart = -1;  // the part of the text to select
    int selLength = 0;
};
RzCheck RzEditorCheck(const QString& dateText, const QString& content);

// One row of the work-log manager: key ID, the day's solar date text and the
// shown text.
struct RzListRow {
    int32_t Id = 0;
    QString date;
    QString text;
};
// Every entry; false on a database error, with the rows read before it.
bool ReadRzRows(std::vector<RzListRow>& rows);

// Does a row's shown text match the find text? The find text is a pattern
// between two "*": ? one character, * any run, # one digit, [..] one of a set.
bool RzFindMatch(const QString& shown, const QString& findText);
