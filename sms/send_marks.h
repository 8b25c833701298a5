#pragma once
// The marks of SMS parts being handed to the gateway, beside the master's
// database. Before a part is handed over, a synced intent says that it may
// go: one write covers the parts about to go of several SMS (a chunk). The
// intents, with what identifies each SMS and its history note, are rows of a
// small database (same key). The part's own mark of leaving, its answer and a
// refusal are short records of numbers only, appended to a log without
// waiting for the disk (it is synced before each intent): the system keeps
// them through a kill of the program, and a power cut can only lose them for
// parts an intent covers, which then count as of unknown outcome, as the boot
// they were written in is gone. The database's own bookkeeping is committed
// once per run; the marks of a run whose commit never landed are replayed at
// the next run.
//
// An unreadable marks database is discarded and made anew; the log is read
// up to its first damaged record.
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

// A part's mark in the log: in run `run`, part `part` of the SMS of intent
// row `intent` went to `state` (DxPart).
struct DxPartMark {
    qint64 run = 0;
    qint64 intent = 0;
    int part = 0;
    char16_t state = 0;
};

// The page size of the marks file (small: a mark is a short row, and every
// page written is encrypted).
constexpr int kDxMarksPageSize = 1024;

// The marks file of the database at `mainPath`, and its log.
QString DxMarksPath(const QString& mainPath);
QString DxMarksLogPath(const QString& mainPath);

// Opens the marks file of `mainPath` on `marks` (kept open; reopened when
// the path changes). Without `create` a missing file stays missing (false).
bool DxMarksOpen(Db& marks, const QString& mainPath, bool create);
// Every mark in the order written (the rows with their ids, the log's
// records), with the highest run number seen; none when there is no file or
// it cannot be read (it is then discarded).
void DxMarksLoad(Db& marks, const QString& mainPath, QList<DxMark>& out, QList<qint64>& ids,
                 QList<DxPartMark>& log, qint64& lastRun);
// Writes the rows in one step (their ids to `ids`); `durable`: the rows and
// the log before them on the disk when it returns.
bool DxMarksPut(Db& marks, const QString& mainPath, const QList<DxMark>& m, bool durable,
                QList<qint64>* ids = nullptr);
// Appends a part's mark to the log, not waiting for the disk.
bool DxPartMarkPut(const QString& mainPath, const DxPartMark& m);
// Drops the marks of runs up to `run` (their state is in the database).
void DxMarksDrop(Db& marks, const QString& mainPath, qint64 run);
