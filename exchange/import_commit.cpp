/*
 * Stores the ticked preview rows as contacts and reports the result both as text and as a
 * CommitOutcome. Each row's dates pass through ImportDateText, its remark and card history come
 * from the loaded file, and AddBirthToMdb stores the whole. SetOtherFlag1, on a master station,
 * and GetBirthFromMdb run only after the commit has succeeded.
 */
#include "import_commit.h"

#include "contacts/contact_services.h"
#include "core/contact_cache.h"
#include "core/date_text.h"
#include "core/helpers.h"
#include "core/station.h"
#include "core/stations.h"
#include "platform/db.h"

QString ImportDateText(const QString& date, const QString& mode)
{
    const QString d = TrimBlanks(date);
    if (d.isEmpty())
        return {};
    if (TrimBlanks(mode) == QStringLiteral("按农历提醒")) {
        const QStringList parts = d.split(QLatin1Char('-'));
        if (parts.size() < 3)
            return {};
        const QString day = d.section(QLatin1Char('-'), 2);
        // The month is padded to three characters, so a leap mark takes the place of the blank:
        // "1980-08-15" gives "农历1980年 08月15日" and "1980-闰04-01" gives "农历1980年闰04月01日".
        return QStringLiteral("农历") + parts[0] + QStringLiteral("年") + parts[1].rightJustified(3, QLatin1Char(' ')) +
               QStringLiteral("月") + day + QStringLiteral("日");
    }
    // Any mode but the exact lunar words reads as solar, an empty one included; cell 49, which has
    // no mode column, relies on this.
    return GlDateText(ReadFileSolarDate(d));
}

QString ImportSettingsFailedText() { return QStringLiteral(",配置信息导入时出错！导入失败！"); }

CommitOutcome CommitImportRecords(const std::vector<PreviewRow>& rows, const LoadedFile& file, const QString& caption,
                                  SettingsPart settings, const TextSink& status, int& stored)
{
    return CommitImportRecords(rows, file, caption, settings, status, status, stored);
}

CommitOutcome CommitImportRecords(const std::vector<PreviewRow>& rows, const LoadedFile& file, const QString& caption,
                                  SettingsPart settings, const TextSink& progress, const TextSink& status,
                                  int& stored)
{
    // Set at once and again on failure, so the caller never reads a count of records that were
    // rolled back.
    stored = 0;
    int ticked = 0;
    for (const PreviewRow& r : rows)
        ticked += r.ticked ? 1 : 0;
    // No transaction is begun for an empty choice. Without a settings part no text is sent either,
    // and the return value alone tells the caller.
    if (ticked == 0) {
        if (settings == SettingsPart::Imported)
            Tell(status, caption + QStringLiteral(",配置信息导入成功！"));
        else if (settings == SettingsPart::Damaged)
            Tell(status, caption + ImportSettingsFailedText());
        return CommitOutcome::NothingTicked;
    }
    Station& s = g();
    // Nothing is stored when the records fail, so an import whose settings
    // were damaged failed whole.
    const QString failed =
        caption + (settings == SettingsPart::Imported  ? QStringLiteral(",配置信息导入成功,生日记录导入失败！")
                   : settings == SettingsPart::Damaged ? ImportSettingsFailedText()
                                                       : QStringLiteral(",生日记录导入失败！"));
    Transaction t(s.gCnLocal);
    if (!t.ok()) {
        // Only an import whose settings were already taken reports this in words; otherwise the
        // caller has just NotBegun to go by.
        if (settings == SettingsPart::Imported)
            Tell(status, failed);
        return CommitOutcome::NotBegun;
    }
    bool ok = true;
    for (const PreviewRow& r : rows) {
        if (!ok)
            break;
        if (!r.ticked)
            continue;
        // The key is one character followed by the record's number in the file: 12 after it picks
        // records[12]. A number past the end leaves line null, and the remark and history are then
        // stored empty.
        const size_t n = r.key.mid(1).toULongLong();
        const ImportRecord* line = n < file.records.size() ? &file.records[n] : nullptr;
        const bool card = (r.mark & kDupCard) == 0;
        std::array<QString, 8> names, dates;
        for (int j = 1; j <= 8; ++j) {
            // Group j takes three cells: 25, 26 and 27 for j = 1, up to 46, 47 and 48 for j = 8,
            // just before cell 49.
            names[size_t(j - 1)] = r.cell(22 + 3 * j);
            dates[size_t(j - 1)] = ImportDateText(r.cell(23 + 3 * j), r.cell(24 + 3 * j));
        }
        // A repeated card loses its number, type, balance, history and cell 13 together, so no
        // balance is stored without its card. The rest of the contact is still stored.
        const int32_t id = contactServices().AddBirthToMdb(
            r.cell(0), r.cell(17), r.cell(1), (r.mark & kDupMobile) ? QString() : r.cell(3), r.cell(4),
            ImportDateText(r.cell(5), r.cell(6)), ImportDateText(r.cell(7), r.cell(8)),
            static_cast<int16_t>(r.cell(14).toInt()), r.cell(15), r.cell(16), r.cell(18), r.cell(2),
            r.cell(19), r.cell(20), r.cell(21), r.cell(22), card ? r.cell(9) : QString(),
            card ? r.cell(10) : QString(), card ? r.cell(11).toInt() : 0,
            card && line ? line->jifenProc : QString(), card ? r.cell(13) : QString(), r.cell(23),
            line ? line->beizhu : QString(), names, dates, ImportDateText(r.cell(49), QString()));
        if (id < 0) {
            ok = false;
            break;
        }
        ++stored;
        Tell(progress, caption + QStringLiteral("进行中,请耐心稍候...") + QString::number(stored));
    }
    // A failed commit is treated like a failed record, even though every row had been accepted.
    if (!ok || !t.commit()) {
        t.rollback();
        stored = 0;
        Tell(status, failed);
        return CommitOutcome::Failed;
    }
    if (s.isMaster())
        SetOtherFlag1();
    const QString before = settings == SettingsPart::Imported  ? QStringLiteral(",配置信息和")
                           : settings == SettingsPart::Damaged ? QStringLiteral(",配置信息导入时出错！")
                                                               : QStringLiteral(",");
    Tell(status, caption + before + QString::number(stored) + QStringLiteral("条生日记录导入成功！"));
    // Runs after the commit so that the contacts read include the new records.
    GetBirthFromMdb();
    return CommitOutcome::Stored;
}
