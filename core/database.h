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

// The exit's last step: the local connection and, while online, the master's.
void CloseConnections();

// Creates a new database file with every table and its seed rows. The file
// appears complete or not at all. False when it exists or cannot be made.
bool CreateDatabase(const QString& path, const QString& key);
// The schema and seed rows the program creates databases from.
QString SchemaSql();
