#pragma once
// The marks of SMS parts being handed to the gateway, in a small file of the
// master's beside its database (same key). Before a part is handed over, a
// synced intent says that it may go: one write of the log covers the parts
// about to go of several SMS (a chunk). The part's own mark of leaving, its
// answer and a refusal are written without waiting for the disk: the system
// keeps them through a kill of the program, and a power cut can only lose
// them for parts an intent covers (such a part counts as of unknown outcome,
// as the boot it was written in is gone). The database's own bookkeeping is
// committed once per run; the marks of a run whose commit never landed are
// replayed at the next run.
//
// An unreadable file is discarded and made anew.
#include <QDateTime>
#include <QList>
#include <QString>

class Db;

struct DxMark {
    qint64 run = 0;      // the run that wrote it (see DxRun)
    QString key;         // the SMS (SendJournalKey)
    QDateTime first;     // when its journal began
    QString parts;       // its parts' states, as SendJournal keeps them
    QString hist;        // its history row (DxHistNote::toText)
    // An intent: `parts` holds DxPart::Intended for each part that may go
    // from now on (the others as they were known); `boot` the system's boot
    // it was written in.
    bool intent = false;
    QString boot;
};

// The marks file of the database at `mainPath`.
QString DxMarksPath(const QString& mainPath);

// Opens the marks file of `mainPath` on `marks` (kept open; reopened when
// the path changes). Without `create` a missing file stays missing (false).
bool DxMarksOpen(Db& marks, const QString& mainPath, bool create);
// Every mark in the order written, with the highest run number seen; none
// when there is no file or it cannot be read (it is then discarded).
void DxMarksLoad(Db& marks, const QString& mainPath, QList<DxMark>& out, qint64& lastRun);
// Writes the marks in one step; `durable`: on the disk when it returns.
bool DxMarksPut(Db& marks, const QString& mainPath, const QList<DxMark>& m, bool durable);
// Drops the marks of runs up to `run` (their state is in the database).
void DxMarksDrop(Db& marks, qint64 run);
