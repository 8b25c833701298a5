#pragma once
// The rotating text backup of the contacts that a master writes in the same
// pass as every reload of the contact cache: six files in turn, GB18030,
// CR LF lines, TAB fields, the record format of the contact text file.
#include "text_file.h"

#include <QString>
#include <QStringList>
#include <climits>

struct BirthRow;

// The 50 titles of the contact text file, in field order.
const QStringList& BirthBackupTitles();
// The base path: strAutoBkup (trimmed) when intAutoBkup is 1, else
// "生日自动备份.txt" in the data folder.
QString BirthBackupBase();
// The file of a turn: the base itself for turn 0; for turn 1..5 the base
// without its last four characters, the digit and ".txt".
QString BirthBackupFileOfTurn(const QString& base, int turn);
// The date separator: the first of "-", "/", "." in today's date as the
// system writes it; "" when none occurs.
QString BirthBackupDateSeparator();
// Appends the 50 fields of a row, trimmed, joined by TAB (no line end).
void AppendBirthBackupLine(QString& line, const BirthRow& row, const QString& separator);
// The contacts the contact text file at `path` holds as the import reads it
// (in the encoding and by the lines the import reads it in, whatever
// encoding an editor saved it in again): its lines after the title line
// whose name is not empty (counted up to `enough`). 0 for a file that is
// not there, cannot be read or has no title line.
int BirthBackupContacts(const QString& path, int enough = INT_MAX);
// The name a backup is written under when its turn's file holds many more
// contacts (see BirthBackup): "…_新.txt" beside it.
QString BirthBackupBeside(const QString& turnFile);
// Whether a list of `held` contacts holds many more than one of `than`: more
// than twice as many and at least kFewContactsLost more, as the shop's list
// against the one a new or emptied database gives.
constexpr int kFewContactsLost = 10;
constexpr bool HoldsManyMoreContacts(qint64 held, qint64 than)
{
    return held > 2 * than && held - than >= kFewContactsLost;
}

// One backup, alive for one load. Written to a temporary file beside the
// target and renamed over it only when complete, so a failed write or a failed
// load never destroys the last good backup. Nor does a list that a new or
// emptied database gives: a turn's file that holds contacts is never replaced
// by an empty list (nothing is written) or by one of less than half its
// contacts (written beside it, BirthBackupBeside); panel 1 says so.
class BirthBackup {
public:
    BirthBackup() = default;
    ~BirthBackup();
    BirthBackup(const BirthBackup&) = delete;
    BirthBackup& operator=(const BirthBackup&) = delete;

    // Names the file of the turn, creates the temporary file and writes the
    // title line, with the notes and panel texts of each outcome. False: no
    // backup for this load.
    bool begin(int turn);
    bool isOn() const { return on_; }
    // Adds a row's line. A failure switches the backup off for this load and
    // shows the warning; the load goes on.
    void writeRow(const BirthRow& row);
    // After a good load: completes the file and shows the completion.
    void finish();
    // After a failed load: drops the temporary file.
    void abandon();

    const QString& target() const { return target_; }

private:
    void fail();

    bool on_ = false;
    QString base_;    // the file of turn 0
    QString target_;
    QString sep_;
    AnsiTextWriter file_;
    QString line_;      // the line being built
    int rows_ = 0;      // the lines of contacts written
};
