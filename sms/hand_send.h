#pragma once
// A request for the master's file (a relay request, a row queued for the
// modems) of a send by hand, after its recipients were looked at and the user
// perhaps asked, or of a note's occasion: the master may book one of them as
// sent meanwhile. The look is made again, and the request written, under one
// write lock of that file, so that a booking either comes before it and is
// seen, or after it and cancels the request (DxHandRequestsOvertaken, the
// relay's look at a note's occasion) or removes the queued row (DxBook).
#include "send_journal.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>

enum class DxHandOn {
    Written,     // `write` wrote it
    NotTaken,    // `write` failed or found nothing to write: nothing written
    Booked,      // a recipient not confirmed was booked meanwhile: nothing written
    Unreadable,  // the look could not be made (the file held, damaged): nothing written
};

// Under the write lock of gCnWork: the recipients whose keys are not in
// `confirmed` (those the user said to send to again) are looked at again, as
// at `at`, or since the history row `row` (DxBooked); when one of them is
// booked as sent now nothing is written, else `write` runs.
DxHandOn DxHandOnUnbooked(const QList<DxRecipient>& recipients, const QSet<QString>& confirmed,
                          const std::function<bool()>& write, const QDateTime& at = {}, qint64 row = 0);
