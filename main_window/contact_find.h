#pragma once
// The find of the main window: rows of the selected list whose value in the
// list's sort column contains the typed text. A master and an online slave
// search the rows on show with the list pattern; an offline slave searches
// its database with a bound LIKE.
#include <QString>

#include <vector>

class ContactListModel;

struct FindOutcome {
    QString status;              // for status panel 1; "" leaves it alone
    bool changeSelection = false;
    std::vector<int> rows;       // rows to select and scroll to, in order
    bool open = false;           // exactly one hit: open the contact
    bool netError = false;       // the connection is lost: go offline
};

// The message word of a searchable column ("姓名", ..., "生日备注"), "" else.
QString FindColumnName(int col);
// The birthday column searched in the database, "" for the others.
QString FindDbColumn(int col);

// Runs the find on list `tab` - 1 (tab 1..8) with the typed text.
FindOutcome RunFind(const ContactListModel& list, int tab, const QString& text);
// The two halves, for tests and benchmarks.
FindOutcome FindInList(const ContactListModel& list, int col, const QString& trimmed);
FindOutcome FindInDatabase(const ContactListModel& list, int tab, int col, const QString& trimmed);
