#pragma once
// Which of the contacts' text backups in the data folder the advice names
// when no database file can restore the contacts: the copy that holds the
// newest contacts and, when an older one holds many more, that one too, each
// with its count and time, so that the user chooses knowingly.
#include <QDateTime>
#include <QString>
#include <optional>

struct TextBackupCopy {
    QString path;
    int contacts = 0;
    QDateTime time;  // the file's time
};

struct TextBackupChoice {
    std::optional<TextBackupCopy> newest;
    // An older copy that holds many more contacts than the newest (see
    // HoldsManyMoreContacts): the newest of them.
    std::optional<TextBackupCopy> fuller;
};

// Of the files the program writes in turn in `dir` (生日自动备份.txt,
// 生日自动备份1.txt … 5.txt and the …_新.txt written beside each) those
// that hold a contact as the import reads them. The newest is judged by the
// files' times; where these do not tell (times within kSameBackupTimeMs of
// each other, as a copy that does not keep file times gives), by the order
// the program writes them in: a run writes turn 1, 2 … 5, 0, 1 …, and a
// turn's …_新.txt only after its own file, which was then kept.
TextBackupChoice ChooseContactTextBackup(const QString& dir);
// The same for the turns of the backup file `base` (a chosen backup path).
TextBackupChoice ChooseContactTextBackupOf(const QString& base);
constexpr qint64 kSameBackupTimeMs = 2000;  // and FAT keeps times to 2 s

// "(存有N个联系人,备份于yyyy-MM-dd HH:mm:ss)".
QString TextBackupCountAndTime(const TextBackupCopy& copy);
