#pragma once
// What only a whole list tells of its rows: where each row stands against
// the list's people. Under the last person every row is the footer until a
// row reads as a person, above the first person under the titles the
// heading, above each row of titles a printed list repeats that page's
// heading; between people, where they hold a phone, a date or a card, a row
// that holds none of it and reads as no person is a note or a group's title.
// A row still listed ticked that holds nothing of what most of the people
// hold is marked for the preview to name.
#include "file_loaders.h"

#include <deque>
#include <vector>

// Where a list's rows of titles stood among its records.
struct ListShape {
    // The first record after the list's first row of titles (0 without one):
    // the records before it were judged by the titles.
    size_t firstAfterTitles = 0;
    // For each row of titles repeated further down, the records taken before it.
    std::vector<size_t> pageTitles;
    // A row of a name and more values read as a contact.
    bool contactSeen = false;
};

// Judges the records of a list read whole (their doubt, why and thin).
void JudgeByTheList(std::deque<ImportRecord>& records, const ListShape& shape);

// A record that holds what persons hold: a phone number, a date (a
// birthday, a wedding day, an extra date, as read or kept in the remark), a
// card.
bool HoldsWhatPersonsHold(const ImportRecord& r);
// A record with a value only a person has: a card, a sex, a form of
// address, a QQ or WeChat account, an ID number.
bool HoldsAPersonsOwn(const ImportRecord& r);
