/*
 * Turns the index picked in the version list into what an import needs: the second file option,
 * the browse rule, and the run of the matching loader. The functions share one index, 0 for v5.2
 * down to 7 for v1.0, so the list entries, the switch cases and kVersions must stay in the same
 * order. RunImport carries one ImportSession through loading, captioning, the settings check and
 * the row analysis, and a session that fails on the way ends with no preview. The database option
 * of v4.x leaves that path at once for its own window.
 */
#include "ver_select.h"

#include "import_commit.h"

#include "core/station.h"

namespace {

// Indexed by the position in VerSelectEntries(): 3 gives V4x, 7 gives V10. The range test in
// RunImport depends on the length of this table.
const FileVersion kVersions[] = {FileVersion::V52, FileVersion::V51, FileVersion::V50, FileVersion::V4x,
                                 FileVersion::V31, FileVersion::V30, FileVersion::V20, FileVersion::V10};


}  // namespace

QStringList VerSelectEntries()
{
    return {QStringLiteral("云雀生日提醒v5.2"), QStringLiteral("云雀生日提醒v5.1"), QStringLiteral("云雀生日提醒v5.0"),
            QStringLiteral("云雀生日提醒v4.x"), QStringLiteral("云雀生日提醒v3.1"), QStringLiteral("云雀生日提醒v3.0"),
            QStringLiteral("云雀生日提醒v2.0"), QStringLiteral("云雀生日提醒v1.0")};
}

SecondOption VerSecondOption(int version)
{
    if (version == 0)
        return {QStringLiteral("Excel文件"), true};
    // Versions without a second option get this caption too, but with shown false: index 5 yields
    // the MDB text, hidden.
    return {QStringLiteral("MDB数据库"), version == 3};
}

QString VerChangeHint(int version)
{
    if (version != 3)
        return {};
    return QStringLiteral("从v4.x导入数据时，如果要导入配置信息(比如您修改了生日类别等)，可以直接从v4.x数据库(natus4.mdb)"
                          "导入生日记录和配置信息!");
}

BrowseRule VerBrowseRule(int version, bool second)
{
    const QString txt = QStringLiteral("要导入的文件应该是*.txt文本文件!");
    auto text = [&](const QString& ver) {
        return BrowseRule{0, QStringLiteral("从") + ver + QStringLiteral("导出的制表符分割的文本文件(*.txt)导入生日记录"),
                          {QStringLiteral(".TXT")}, txt};
    };
    switch (version) {
    case 0:
        if (second)
            // Our own export writes .xlsx; a workbook of the old format is read as well.
            return {5, WorkbookTitle(), {QStringLiteral(".XLS"), QStringLiteral(".XLSX")},
                    QStringLiteral("要导入的文件应该是*.xlsx或*.xls文件!")};
        return text(QStringLiteral("v5.2"));
    case 1: return text(QStringLiteral("v5.1"));
    case 2: return text(QStringLiteral("v5.0"));
    case 3:
        // The ending is a whole file name here, so "D:/old/natus4.mdb" is accepted and
        // "D:/old/copy.mdb" is not.
        if (second)
            return {2, QStringLiteral("从v4.0生日数据库文件(natus4.mdb)导入生日记录"), {QStringLiteral("NATUS4.MDB")},
                    QStringLiteral("要导入的文件应该是natus4.mdb文件!")};
        return text(QStringLiteral("v4.0"));
    case 4: return text(QStringLiteral("v3.1"));
    case 5: return text(QStringLiteral("v3.0"));
    case 6: return text(QStringLiteral("v2.0"));
    // Takes index 7 and also any index outside the list.
    default:
        return {0, QStringLiteral("从v1.0生日文件(natus.txt)导入生日记录"), {QStringLiteral("NATUS.TXT")},
                QStringLiteral("要导入的文件应该是natus.txt生日文件!")};
    }
}

bool PathEndingAccepted(const QString& path, const BrowseRule& rule)
{
    // Just the path is upper-cased, so a rule's endings must be stored in upper case: " d:/a.txt "
    // becomes "D:/A.TXT" and matches ".TXT".
    const QString p = path.trimmed().toUpper();
    if (p.isEmpty())
        return false;
    for (const QString& e : rule.endings)
        if (p.endsWith(e))
            return true;
    return false;
}

void RunImport(int version, bool second, const QString& path, const QDateTime& now, LoaderPort& port)
{
    // Keeps the index inside kVersions below.
    if (version < 0 || version > 7 || path.isEmpty())
        return;
    if (version == 3 && second) {
        g().gV4Path = path;
        port.showMdbV40(path);
        return;
    }
    ImportSession s;
    s.version = kVersions[version];
    // The option counts for index 0 alone; with index 5 and second set, the text loader still
    // runs.
    s.workbook = version == 0 && second;
    s.path = path;
    s.title = s.workbook ? WorkbookTitle(path) : LoaderTitle(s.version);
    const QString words = s.workbook ? WorkbookWords() : SourceWords(s.version);
    const TextSink progress = [&](const QString& t) { port.setPanel(t); };
    const bool loaded = s.workbook ? LoadWorkbook52(path, now, s.file, progress)
                                   : LoadContactFile(s.version, path, now, s.file, progress);
    if (!loaded) {
        // A loader that fails without an error text leaves the last progress text on the panel.
        if (!s.file.error.isEmpty())
            port.setPanel(s.file.error);
        return;
    }
    if (s.version == FileVersion::V10)
        s.caption = s.title;
    else
        s.caption = QStringLiteral("从") + words + QLatin1Char('(') + path + QLatin1Char(')') +
                    (s.file.records.empty() && IsV5(s.version) ? QStringLiteral("导入设置信息")
                                                               : QStringLiteral("导入生日记录"));
    // A damaged settings block and no contact: nothing to import.
    if (s.file.records.empty() && s.file.cfgDamaged) {
        port.setPanel(s.caption + ImportSettingsFailedText());
        return;
    }
    // The preview reads the settings lines when it loads; a bad number there
    // fails the import.
    if (!ReadFiSettings(s.file.cfg, g().gSetup, s.fi)) {
        port.setPanel(s.title + QStringLiteral("失败!"));
        return;
    }
    QString error;
    HeldContacts probes(port);
    if (!s.rows.fill(s.file, s.version, probes, s.title, error, progress,
                     QStringLiteral("对") + words + QStringLiteral("数据分析中,请稍候..."))) {
        // Damage met by the probes during the analysis takes precedence over the error text that
        // fill() returned.
        port.setPanel(probes.damage().isEmpty() ? error : probes.damage());
        return;
    }
    // The session lives in this call and is passed by reference, so it is valid just until the
    // modal preview closes.
    port.showPreview(s);
}
