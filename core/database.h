#pragma once
// Opening the database files and the conventions every data routine follows:
// result codes, the error list shown to the user, the role probe of a master.
#include "core/db_files.h"
#include "platform/db.h"

#include <QString>
#include <functional>
#include <thread>

// The program title used in message boxes.
inline QString AppTitle() { return QStringLiteral("云雀生日提醒v5.2"); }

// Describes which file a connection opens. The key is never part of the text.
QString MdbConnStr(const QString& path);

// Opens g().gCnLocal on an existing database file; false on any error (the
// connection is then closed).
bool OpenLocalMdb(const QString& path);
// Opens `connection` on an existing database file; false on any error.
bool OpenMdb(const QString& path, Db& connection);

// Opens an existing database file with `key` on a thread of its own: most of
// an open is the derivation of its key, and the start reads meanwhile.
// `thenOnItsThread` runs on that thread once the file is open, before the
// connection is handed over.
class BackgroundOpen {
public:
    BackgroundOpen(const QString& path, const QString& key, std::function<void(Db&)> thenOnItsThread = nullptr);
    ~BackgroundOpen();  // waits for the open
    BackgroundOpen(const BackgroundOpen&) = delete;
    BackgroundOpen& operator=(const BackgroundOpen&) = delete;
    // Waits, then hands the connection (open or not, with the errors of its
    // open) to `connection`; true when it opened.
    bool finish(Db& connection);

private:
    Db db_;
    bool opened_ = false;
    std::thread thread_;
};
// Reads the role (strC_S) of the station whose file `connection` has open.
bool GetServerRole(Db& connection, QString& role);

// Each error of the connection's last operation as
// "SQLite reported <code> - <message>" CR LF.
QString AdoErrorList(const Db& connection);
// -2 when one of the connection's errors means the file can no longer be
// reached (I/O error, cannot open, moved, not a database); -1 otherwise.
int AdoErrorCode(const Db& connection);
// What a window says when a send met the master's file held by another
// station and did not wait for it.
inline QString HeldMasterFileText() { return QStringLiteral("主站数据库文件正被其他站点占用,请稍后再发送"); }

// How the database file at `path` opens with `key`, checked as the start
// checks its database: every page read and its structure walked, and our
// schema found. A file whose first page the key does not open is
// NotADatabase (another kind of file, another key, or a damaged first page
// that no later page tells from one), but Damaged when the key checks a
// later page of it (DbKeyChecksALaterPage); one that opens but fails the
// check, or holds none of our tables, is Damaged; Fails for any other cause
// (a file that cannot be read).
enum class MdbCheck { Sound, NotADatabase, Damaged, Fails };
MdbCheck CheckMdb(const QString& path, const QString& key);

// "(备份于yyyy-MM-dd HH:mm:ss)" of the backup file `bakPath`, as its file
// tells: how old the copy is that a warning points at (empty for no file).
// Without `seconds`, to the minute, for a status panel.
QString BackupTime(const QString& bakPath, bool seconds = true);
// What a read or a change that failed on a damaged page of the database file
// at `dbPath` says, wherever it is told: the database is damaged, what failed
// (`failed`, such as "生日记录读取失败") and, when there is one, the backup
// that holds the last copy of the file found sound, natus5_bak.db beside it
// (the master's, when the file is not this station's own), with its time
// when it is older than this run's start (the start could not refresh it).
// Short enough for panel 1; `withPath` names the backup by its full path,
// for a box.
QString DamageWarning(const QString& dbPath, const QString& failed, bool withPath = false);
// The advice for the damaged database file at `dbPath` that stops the
// start, one line beginning with four blanks: where the backup beside it is
// and how old, and to keep the damaged file aside under another name before
// the backup is copied to its name (or that there is no backup).
QString DamageAdvice(const QString& dbPath);
// The step left when no database file in the data folder `dir` can restore
// the contacts, one line beginning with four blanks: to keep the files
// aside (`keepAside`, such as KeepBothAside) and start again on the new
// empty database the program then makes, and to import the newest text
// backup of the contacts there, named with its count and time, when there
// is one; then, on a line of its own, an older one that holds many more
// (ChooseContactTextBackup). With a command line (no file is made) only
// that the text backups are there, or the empty text.
QString StartAnewAdvice(const QString& dir, const QString& keepAside);
// "该文件改名保存(例如改为natus5_damaged.db)", for the database alone.
QString KeepDbAside();
// "这两个文件改名保存(例如改为natus5_damaged.db和natus5_bak_damaged.db)".
QString KeepBothAside();
// The box of a damage met at the start (one that stops it, or the contacts
// that cannot be read): the file, what failed, then DamageAdvice.
QString DamageStopsStart(const QString& dbPath, const QString& failed);
// The box of a start that stops because another station holds the database
// file at `dbPath` longer than the start waits for it (its import or a long
// write): the file, the cause and the step, to start again once that is done.
QString HeldStopsStart(const QString& dbPath);
// Tells a failed operation of `cn` that met a damaged page of its file: its
// warning goes on panel 1 of the main window, where the first one met stands
// from then on, and with `box` it is shown in a box the first time it is met.
// Returns the warning; the empty text when the failure was another (the
// connection's errors are then as they were).
QString TellDamage(Db& cn, const QString& failed, bool box = false);
// The text of a failure of `cn`: the warning TellDamage tells when it met a
// damaged page, else `otherwise`.
QString DamageOr(Db& cn, const QString& failed, const QString& otherwise, bool box = false);

// The exit's last step: the local connection and, while online, the master's.
void CloseConnections();

// Creates a new database file with every table and its seed rows. The file
// appears complete or not at all. False when it exists or cannot be made;
// `failure` then holds SQLite's errors, when it reported any, and `diskFull`
// says whether the disk was full.
bool CreateDatabase(const QString& path, const QString& key, QString* failure = nullptr, bool* diskFull = nullptr);
// The schema and seed rows the program creates databases from.
QString SchemaSql();
