#include "import_commit.h"

#include "contacts/contact_services.h"
#include "core/contact_cache.h"
#include "core/date_text.h"
#include "core/station.h"
#include "core/stations.h"
#include "platform/db.h"

namespace {

QString cell(const PreviewRow& r, int i) { return r.columns.value(i).trimmed(); }

}  // namespace

QString ImportDateText(const QString& date, const QString& mode)
{
    const QString d = date.trimmed();
    if (d.isEmpty())
        return {};
    if (mode.trimmed() == QStringLiteral("按农历提醒")) {
        const QStringList parts = d.split(QLatin1Char('-'));
        if (parts.size() < 3)
            return {};
        const QString day = d.section(QLatin1Char('-'), 2);
        return QStringLiteral("农历") + parts[0] + QStringLiteral("年") + parts[1].rightJustified(3, QLatin1Char(' ')) +
               QStringLiteral("月") + day + QStringLiteral("日");
    }
    return GlDateText(ReadFileSolarDate(d));
}

CommitOutcome CommitImportRecords(const std::vector<PreviewRow>& rows, const LoadedFile& file, const QString& caption,
                                  bool hasSettings, const TextSink& status, int& stored)
{
    return CommitImportRecords(rows, file, caption, hasSettings, status, status, stored);
}

CommitOutcome CommitImportRecords(const std::vector<PreviewRow>& rows, const LoadedFile& file, const QString& caption,
                                  bool hasSettings, const TextSink& progress, const TextSink& status, int& stored)
{
    stored = 0;
    int ticked = 0;
    for (const PreviewRow& r : rows)
        ticked += r.ticked ? 1 : 0;
    if (ticked == 0) {
        if (hasSettings)
            Tell(status, caption + QStringLiteral(",配置信息导入成功！"));
        return CommitOutcome::NothingTicked;
    }
    Station& s = g();
    const QString failed = caption + (hasSettings ? QStringLiteral(",配置信息导入成功,生日记录导入失败！")
                                                   : QStringLiteral(",生日记录导入失败！"));
    Transaction t(s.gCnLocal);
    if (!t.ok()) {
        if (hasSettings)
            Tell(status, failed);
        return CommitOutcome::NotBegun;
    }
    bool ok = true;
    for (const PreviewRow& r : rows) {
        if (!ok)
            break;
        if (!r.ticked)
            continue;
        const size_t n = r.key.mid(1).toULongLong();
        const ImportLine* line = n < file.records.size() ? &file.records[n] : nullptr;
        const bool card = (r.mark & kDupCard) == 0;
        std::array<QString, 8> names, dates;
        for (int j = 1; j <= 8; ++j) {
            names[size_t(j - 1)] = cell(r, 22 + 3 * j);
            dates[size_t(j - 1)] = ImportDateText(cell(r, 23 + 3 * j), cell(r, 24 + 3 * j));
        }
        const int32_t id = contactServices().AddBirthToMdb(
            cell(r, 0), cell(r, 17), cell(r, 1), (r.mark & kDupMobile) ? QString() : cell(r, 3), cell(r, 4),
            ImportDateText(cell(r, 5), cell(r, 6)), ImportDateText(cell(r, 7), cell(r, 8)),
            static_cast<int16_t>(cell(r, 14).toInt()), cell(r, 15), cell(r, 16), cell(r, 18), cell(r, 2),
            cell(r, 19), cell(r, 20), cell(r, 21), cell(r, 22), card ? cell(r, 9) : QString(),
            card ? cell(r, 10) : QString(), card ? cell(r, 11).toInt() : 0,
            card && line ? line->jifenProc : QString(), card ? cell(r, 13) : QString(), cell(r, 23),
            line ? line->beizhu : QString(), names, dates, ImportDateText(cell(r, 49), QString()));
        if (id < 0) {
            ok = false;
            break;
        }
        ++stored;
        Tell(progress, caption + QStringLiteral("进行中,请耐心稍候...") + QString::number(stored));
    }
    if (!ok || !t.commit()) {
        t.rollback();
        stored = 0;
        Tell(status, failed);
        return CommitOutcome::Failed;
    }
    if (s.isMaster())
        SetOtherFlag1();
    Tell(status, caption + (hasSettings ? QStringLiteral(",配置信息和") : QStringLiteral(",")) +
                     QString::number(stored) + QStringLiteral("条生日记录导入成功！"));
    GetBirthFromMdb();
    return CommitOutcome::Stored;
}
