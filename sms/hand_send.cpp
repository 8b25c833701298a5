/*
 * Looks at the unconfirmed recipients again and runs the caller's write in one atomic step on
 * gCnWork.
 */
#include "hand_send.h"

#include "core/station.h"

#include "platform/db.h"

DxHandOn DxHandOnUnbooked(const QList<DxRecipient>& recipients, const QSet<QString>& confirmed,
                          const std::function<bool()>& write, const QDateTime& at, qint64 row)
{
    DxHandOn out = DxHandOn::Unreadable;
    const bool committed = DxAtomically(*g().gCnWork, [&] {
        for (const DxRecipient& r : recipients) {
            if (confirmed.contains(r.key()))
                continue;
            // A negative answer leaves `out` at Unreadable, the value it also keeps if the lambda
            // never runs.
            const int sent = DxBooked(r, at, row);
            if (sent < 0)
                return false;
            if (sent == 1) {
                out = DxHandOn::Booked;
                return false;
            }
        }
        out = write() ? DxHandOn::Written : DxHandOn::NotTaken;
        return out == DxHandOn::Written;
    });
    // The write can succeed and its commit still fail, which leaves nothing on file.
    if (out == DxHandOn::Written && !committed)
        out = DxHandOn::NotTaken;
    return out;
}
