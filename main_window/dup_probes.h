#pragma once
// Does a contact or a number exist already? The name probes look at the rows
// the lists show (same name, category and department); the number probes ask
// the database through gCnWork.
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class ContactLists;

// True when the list of the category's tab has a row with that name,
// category and department (trimmed, exact).
bool MyAboutHave(const ContactLists& lists, const QString& category, const QString& name, const QString& department);
// The rows (15 fields each, for gConfirmExist) of the category's list that
// match any of the triples.
QList<QStringList> MyAboutHaveItems(const ContactLists& lists, const QString& category, const QStringList& names,
                                    const QStringList& categories, const QStringList& departments);
// Flags the entries of a batch that collide with each other and gives the
// rows (for gConfirmBatch) at their positions (1-based) in list `selected`
// (0..7); `more` true when more than one row was given.
QList<QStringList> MyAboutHaveItems1(const ContactLists& lists, int selected, const QList<int>& positions,
                                     QList<bool>& flags, const QStringList& names, const QStringList& categories,
                                     const QStringList& departments, bool& more);
// 1 used, -1 free or empty argument, 0 database error.
int16_t MyTelHave(const QString& tel);
int16_t MyNoHave(const QString& no);
