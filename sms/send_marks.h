#pragma once
// The marks of the SMS a run on the master hands to the gateway, in a small
// database beside the master's (same key): one row per SMS, written with
// what the SMS is before its first part goes, its parts' states rewritten at
// each part's leaving and at its answer, each change on the disk when the
// call returns. The run's bookkeeping lands in the database at its end; the
// marks of a run whose bookkeeping never landed are replayed by the next run
// (send_run.h).
//
// A file that cannot be read is discarded and made anew. The marks of an
// earlier version (rows per SMS and per intent, and a log beside the file)
// are read once for what they name and then dropped, the log removed.
#include <QDateTime>
#include <QList>
#include <QString>

class Db;

struct DxSmsMark {
    qint64 id = 0;
    qint64 run = 0;    // the run that wrote it (see DxRun)
    QDateTime first;   // when its SMS was first handed over
    QString parts;     // its parts' states (send_journal.h)
    QString note;      // what the SMS is (DxSmsNote::toText)
    QString end;       // how it ended unsent once the gateway refused it (DxSmsEnd::toText); else empty
};

// A mark of an earlier version: an SMS by the identity of its text, the
// states its row knew and its history note.
struct DxOldMark {
    qint64 run = 0;
    QString key;
    QString parts;
    QString hist;
};

// The page size of the marks file (small: a mark is a short row, and every
// page written is encrypted).
constexpr int kDxMarksPageSize = 1024;

// The marks file of the database at `mainPath`, and the log of an earlier version.
QString DxMarksPath(const QString& mainPath);
QString DxMarksLogPath(const QString& mainPath);

// The marks of runs after `after`, in the order written, the highest run
// number seen, and those of an earlier version, one per SMS. Nothing when
// there is no file; an unreadable file is discarded (false only when the
// file exists and cannot be opened or made anew).
bool DxMarksLoad(Db& marks, const QString& mainPath, qint64 after, QList<DxSmsMark>& out,
                 QList<DxOldMark>& old, qint64& lastRun);
// Whether marks of the log beside the marks file were lost to a damage
// (read before the file is opened, which reads past them without a word): a
// frame that fails its checksum with a whole commit after it. A log cut
// short while a mark was written lost nothing: that mark never returned.
bool DxMarksLogDamaged(const QString& mainPath);
// What the count beside the marks file (DbMarksCountPath) tells of the
// marks of run `run`, the last one the database holds began:
struct DxMarksCount {
    enum State {
        Whole,     // every mark it counts that said a part was leaving is in the log
        Short,     // the log lost some of them (damaged, cut short)
        Unproven,  // nothing tells: no count of that run (removed, emptied, cut,
                   // damaged, of a later run), or one behind the log
    } state = Unproven;
    qint64 run = 0;      // the run it counts (0: none read)
    qint64 reached = -1;  // Whole, Short: the place of the last composers' SMS
                          // a part of which left (0: none; -1: not told)
};
DxMarksCount DxMarksCounted(Db& marks, const QString& mainPath, qint64 run);
// The count beside the marks file `marks` (open) counts run `run` from now
// on, none of its marks having said a part was leaving (`onlyWhenNone`: only
// when there is no count file); on the disk when it returns.
bool DxMarksCountFrom(Db& marks, qint64 run, bool onlyWhenNone = false);
// Writes a new row (its id set); on the disk when it returns. A row that
// says a part is leaving is counted beside the file, with `place`, the
// place of its SMS in its run's order when the database held it so (0:
// none).
bool DxMarkPut(Db& marks, const QString& mainPath, DxSmsMark& m, qint64 place = 0);
// Rewrites the parts' states of row `id` and how it ended; on the disk when
// it returns (counted as DxMarkPut counts).
bool DxMarkParts(Db& marks, qint64 id, const QString& parts, const QString& end = QString(), qint64 place = 0);
// The rows `ids` belong to run `run` from now on (so that the next run
// replays them), none of them counted as one of its marks that said a part
// was leaving; on the disk when it returns.
bool DxMarksMove(Db& marks, const QList<qint64>& ids, qint64 run);
// Drops the marks of runs up to `run` (their state is in the database) and
// what an earlier version left.
void DxMarksDrop(Db& marks, const QString& mainPath, qint64 run);
