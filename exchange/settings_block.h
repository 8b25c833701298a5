#pragma once
// The settings block at the head of a contact text file: category tabs, class
// tables, forms of address, general and SMS settings, growth SMS. Each line is
// tag, TAB, check value, TAB, the values joined by TAB.
#include <QString>
#include <QStringList>

// The `Class` values of a class table (one of the eight fixed names) through
// gCnWork; false for an empty table, an unknown name or a database error.
bool MyGetClassList(const QString& table, QStringList& list);
// The `Name` values of `Chenhu`; false when empty or on error.
bool MyGetChenhuList(QStringList& list);

// One settings line from its tag and values; a line break in a value is
// written ">>" and a TAB a blank, as in the record lines.
QString SettingsLine(const QString& tag, const QStringList& values);

// The whole block, in file order, from the station's settings and gCnWork.
QStringList SettingsBlockLines();
