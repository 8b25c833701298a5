/*
 * Exports contacts as tab-separated text. One function walks the birthday table and hands on the
 * rows that pass the category filter; the other opens the file, writes settings lines and titles,
 * then adds one line per row from inside that walk. A failure ends the export with a status text
 * and false. The station's work connection must be open beforehand.
 */
#include "contact_file_out.h"

#include "section_lines.h"
#include "settings_block.h"

#include "core/backup_target.h"
#include "core/contact_backup.h"
#include "core/contact_cache.h"
#include "core/database.h"
#include "core/helpers.h"
#include "core/station.h"

#include "platform/ansi_codec.h"
#include "platform/db.h"

#include <QSaveFile>

namespace {

bool writeLine(QSaveFile& file, const QString& line)
{
    QByteArray bytes;
    AppendAnsi(bytes, line);
    bytes += "\r\n";
    // A short write counts as a failure, as does the -1 of an error.
    return file.write(bytes) == bytes.size();
}

}  // namespace

bool ForEachOutContact(bool all, const std::array<bool, 8>& tabs, const std::function<bool(const BirthRow&)>& each)
{
    const Station& s = g();
    std::array<QString, 8> captions;
    // The slots of gTabType[1] used here count from 1: tabs[0] goes with slot 1, tabs[7] with slot
    // 8.
    for (size_t n = 0; n < 8; ++n)
        captions[n] = s.gTabType[1][n + 1];
    Query q(*s.gCnWork, QStringLiteral("SELECT * FROM birthday ORDER BY Type, Class"));
    BirthColumns cols;
    if (cols.resolve(q, true)) {
        BirthRow row;
        while (q.next()) {
            if (!cols.read(q, row))
                break;
            if (!all && !IsFileOutType(TrimBlanks(row.Type), tabs, captions))
                continue;
            if (!each(row))
                return false;
        }
    }
    // A failed column lookup or row read also ends up here, so q.ok() decides the result.
    return q.ok();
}

bool OutBirthToTxt(bool all, bool settings, const std::array<bool, 8>& tabs, const TextSink& status,
                   const QString& path)
{
    if (path.isEmpty())
        return true;
    const QString accessFailed = path + (all ? QStringLiteral("目标文件不可访问,生日记录自动备份失败!")
                                             : QStringLiteral("目标文件不可访问,生日记录导出失败!"));
    const QString readFailed = (all ? QStringLiteral("共享冲突或网络故障,生日记录自动备份到")
                                    : QStringLiteral("共享冲突或网络故障,生日记录导出到")) +
                               path + QStringLiteral("失败!");
    const QString sep = BirthBackupDateSeparator();
    // A text file never replaces a database; and the file replaces the old
    // one only when complete, so a failure keeps the last good copy.
    if (IsDatabaseFile(path)) {
        Tell(status, accessFailed);
        return false;
    }
    // A return before commit() leaves it to the QSaveFile destructor to discard the temporary
    // file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Tell(status, accessFailed);
        return false;
    }
    if (settings)
        for (const QString& line : SettingsBlockLines())
            if (!writeLine(file, line)) {
                Tell(status, accessFailed);
                return false;
            }
    if (!writeLine(file, BirthBackupTitles().join(QLatin1Char('\t')))) {
        Tell(status, accessFailed);
        return false;
    }

    const QString progress =
        all ? QStringLiteral("生日记录自动备份中...") : QStringLiteral("生日导出到外部制表符分割的文本文件进行中...");
    int count = 0;
    QString line;
    const bool read = ForEachOutContact(all, tabs, [&](const BirthRow& row) {
        // AppendBirthBackupLine appends, so the string shared by the rows has to be emptied for
        // each contact.
        line.resize(0);
        AppendBirthBackupLine(line, row, sep);
        if (!writeLine(file, line))
            return false;
        ++count;
        Tell(status, progress + QString::number(count));
        return true;
    });
    if (!read) {
        // A line that could not be written also stops the walk with false, so it is reported here
        // like a failed read.
        Tell(status, DamageOr(*g().gCnWork, QStringLiteral("生日记录导出失败"), readFailed));
        return false;
    }
    // commit() also fails when an earlier write did, so success is told only after it.
    if (!file.commit()) {
        Tell(status, accessFailed);
        return false;
    }
    Tell(status, (settings ? QStringLiteral("配置信息以及") : QString()) + QString::number(count) +
                     (all ? QStringLiteral("条生日记录已自动备份到") : QStringLiteral("条生日记录已导出到")) + path);
    return true;
}
