// A full contacts file written by one station and imported into another,
// empty one: every settings row arrives, TABs and line breaks in the texts
// included (as the record lines carry them: a blank, ">>"), ideographic
// spaces at a text's ends kept. Before, a TAB in
// one template made its line fail its check and the settings were dropped.
#include "exchange/contact_file_out.h"
#include "exchange/file_in_commit.h"
#include "exchange/ver_select.h"

#include "contacts/contact_services_impl.h"
#include "core/cz_dx.h"
#include "core/dx_setup.h"
#include "core/settings.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "fakes/fake_services.h"
#include "fakes/recording_neighbours.h"
#include "platform/db.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

// A fixed moment is handed to RunImport as the present, so the outcome doesn't hang on the day the
// test runs.
const QDateTime kRoundTripNow(QDate(2026, 5, 10), QTime(10, 0));

// Commits what the loader read, as 确定(&Y) of the preview does.
class CommittingPort : public LoaderPort, public FileInPort {
public:
    void setPanel(const QString& text) override { panel = text; }
    // RunImport calls this once the file has been read. The input holds bare pointers into the
    // session, so the commit has to run inside this call, while the session is still alive. If the
    // loader refuses the file first, outcome stays empty, and the later comparison with Close
    // fails for that case too.
    void showPreview(ImportSession& s) override
    {
        FileInInput in;
        in.fi = &s.fi;
        in.haveLines = s.haveLines();
        in.rows = &s.rows.rows();
        in.file = &s.file;
        in.caption = s.caption;
        outcome = FileInCommit(in, *this);
    }
    void showMdbV40(const QString&) override {}
    int MyNoHave(const QString&) override { return -1; }
    int MyTelHave(const QString&) override { return -1; }
    bool MyAboutHave(const QString&, const QString&, const QString&) override { return false; }
    // The loader, the commit and the version window report through three different setters. All of
    // them write the one panel string, so it holds the last message, whichever stage sent it.
    void setPanels(const QString& text) override { panel = text; }
    void setVerSelectPanel(const QString& text) override { panel = text; }
    void MyFrmGetHf() override {}
    void setMainTimer(const QString&, bool) override {}
    void ProcTelSelect() override {}
    void MyDisplayBirth() override {}
    void TabStrip1_Click() override {}

    QString panel;
    std::optional<FileInOutcome> outcome;
};

QStringList columnsOf(const QString& path, const QString& table)
{
    // A function that returns a value can't use the ASSERT macros, so a failed open is recorded
    // here and the function goes on. The caller then sees the failure along with whatever list
    // comes back.
    Db db;
    EXPECT_TRUE(db.open(path, DbDefaultKey(), false));
    Query q(db, QStringLiteral("PRAGMA table_info(%1)").arg(table));
    QStringList names;
    while (q.next())
        names << q.textOrEmpty(1);
    return names;
}

// Every row of the table as texts, in the order of `order`.
QStringList rowsOf(const QString& path, const QString& table, const QStringList& columns, const QString& order)
{
    Db db;
    EXPECT_TRUE(db.open(path, DbDefaultKey(), false));
    // Table and column names can't be bound as parameters in SQLite, so they are put into the
    // text. The list is joined in the caller's order, which is why value(c) below belongs to
    // columns[c].
    Query q(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns.join(QLatin1Char(',')), table, order));
    QStringList rows;
    while (q.next()) {
        QStringList r;
        for (int c = 0; c < columns.size(); ++c)
            r << columns[c] + QLatin1Char('=') + q.value(c).toString();
        // The test later splits the row at this same bar. A value holding a bar itself would shift
        // every field after it, so the test's own texts must have none.
        rows << r.join(QLatin1Char('|'));
    }
    return rows;
}

// A value as a line of the file can carry it.
QString onOneLine(QString v)
{
    // The pair goes first: were the lone line feed replaced before it, a carriage return would be
    // left in front of the ">>". Slot 5's "第5条\t祝您\r\n生日快乐" becomes "第5条 祝您>>生日快乐".
    v.replace(QStringLiteral("\r\n"), QStringLiteral(">>"));
    v.replace(QLatin1Char('\n'), QStringLiteral(">>"));
    v.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return v;
}

}  // namespace

TEST(SettingsRoundTrip, EverySettingsRowArrivesWithTabsAndLineBreaksInEveryTemplate)
{
    TestFolder folder;
    const QString from = folder.newDb(QStringLiteral("from")), to = folder.newDb(QStringLiteral("to"));
    Station source, target;
    // An ASSERT inside a helper leaves only the helper. This wrapper ends the test as well, so
    // nothing below runs on a station that didn't open.
    ASSERT_NO_FATAL_FAILURE(OpenStation(source, from));
    ASSERT_NO_FATAL_FAILURE(OpenStation(target, to, QStringLiteral("STATION-B")));

    // Every setting away from its seed; each template holds a TAB and a line break.
    for (int k = 0; k < 26; ++k)
        ExecOn(from, QStringLiteral("UPDATE dxtishidata SET DxTxFlags%1 = '1', DxTxContent%1 = ?").arg(k),
               {QStringLiteral("第%1条\t祝您\r\n生日快乐").arg(k)});
    // An ideographic space is no blank: it stays at a text's ends.
    ExecOn(from, "UPDATE dxtishidata SET DxTxContent3 = ?", {QStringLiteral("\u3000祝您生日快乐\u3000")});
    // Slot 19 holds the holiday, which a station reads only as a span of dates.
    ExecOn(from, "UPDATE dxtishidata SET DxTxContent19 = '公历2026年 10月01日-公历2026年 10月07日'");
    // The values run 1 to 7 and start again (slot 6 gets 7, slot 7 gets 1), so neighbouring slots
    // differ and a value that arrives one slot off is noticed.
    for (int k = 0; k < 22; ++k)
        ExecOn(from, QStringLiteral("UPDATE dxtishidata SET DxTxTqDays%1 = %2").arg(k).arg(k % 7 + 1));
    ExecOn(from, "UPDATE dxtishidata SET DxTxRetryNums = 2, DxSendTime = '08:30', DxTail = ?, intSjHourLim = 3, "
                 "intSjDayLim = 50, intSjStackKeep = 5",
           {QStringLiteral("店\t名")});
    ExecOn(from, "UPDATE tishidata SET intQipao = 0, strQpTime = '10:00', intFdTx = 0, strFdTxTime = '1小时', "
                 "intMusic = 1, strMcFile = '/音乐/a.mp3', strMcFile1 = '/音乐/b.mp3', intCj = 0, intSd = 0, intNums = 5, "
                 "strInitType = '同事', intManyue = 0, intNowSkin = 2, intAutoBkup = 1, strAutoBkup = '/备份/b.txt', "
                 "intAutoBkupJs = 1, strAutoBkupJs = '/备份/j.txt', intAutoBkupRz = 1, strAutoBkupRz = '/备份/r.txt', "
                 "intFindBirth = 1, intStartBirth = 1, intMcTx = 1");
    ExecOn(from, "UPDATE JfRule SET int100Days = 20, strJfLw = ?, intTc = 7", {QStringLiteral("100积分\t换杯")});
    // Only the first text is bound, as it carries the TAB and the line break; the plain one stands
    // in the SQL.
    ExecOn(from, "INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (30, ?), (365, '周岁')",
           {QStringLiteral("满月\t快乐\r\n宝宝")});
    ExecOn(from, "INSERT INTO khclass (Class) VALUES ('销售部'), ('技术部')");
    ExecOn(from, "INSERT INTO Chenhu (Name) VALUES ('老板')");
    // The contact added below uses this new type name, which the source alone has so far. The
    // target must learn it from the file.
    ExecOn(from, "UPDATE TabType SET Type = '大客户' WHERE ID = 1");
    AddContactOn(from, TestContact()
                           .set("Type", QStringLiteral("大客户"))
                           .set("Address", QStringLiteral("\u3000北京路1号\u3000"))
                           .set("Beizhu", QStringLiteral("\u3000老客户\u3000")));

    const QString path = folder.path(QStringLiteral("全部.txt"));
    {
        // The loading calls name no station; the scope is what points them at the source. It
        // closes with the block, before the target gets a scope of its own.
        StationScope scope(source);
        // The rows above were changed straight in the database file, so the settings, templates
        // and types are loaded here, before the export writes them.
        ASSERT_TRUE(GetSetupFromMdb());
        ASSERT_EQ(GetDxSetupFromMdb(), 1);
        ASSERT_EQ(GetCzDxFromMdb(), 1);
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        const std::array<bool, 8> all{true, true, true, true, true, true, true, true};
        // The export's messages are gathered only so that a failure can print what it said on the
        // way.
        QStringList said;
        const bool written = OutBirthToTxt(true, true, all, [&](const QString& t) { said << t; }, path);
        ASSERT_TRUE(written) << said.join('\n').toStdString();
    }
    {
        StationScope scope(target);
        ASSERT_EQ(GetDxSetupFromMdb(), 1);
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        RealContactServices contacts;
        RecordingSmsEngine engine;
        SetContactServices(&contacts);
        SetSmsEngine(&engine);
        CommittingPort port;
        RunImport(0, false, path, kRoundTripNow, port);
        // Both services are locals of this block and were registered by address. They are taken
        // out before the ASSERT below, because a failing ASSERT returns at once and would leave
        // the globals pointing at dead objects.
        SetContactServices(nullptr);
        SetSmsEngine(nullptr);
        ASSERT_EQ(port.outcome, FileInOutcome::Close) << port.panel.toStdString();
        EXPECT_TRUE(port.panel.endsWith(QStringLiteral(",配置信息和1条生日记录导入成功！"))) << port.panel.toStdString();
    }

    // These columns are left out of the comparison. One list serves all three tables, since
    // removing a name that a table lacks changes nothing.
    const QStringList notCarried{"Id", "strC_S", "strServer", "intClient", "strClient"};
    for (const char* table : {"tishidata", "dxtishidata", "JfRule"}) {
        // The columns come from the table itself, so a setting added later is compared without a
        // change here; if the file doesn't carry it and its values differ, the test fails.
        QStringList columns = columnsOf(from, table);
        for (const QString& c : notCarried)
            columns.removeAll(c);
        const QStringList want = rowsOf(from, table, columns, "rowid"), got = rowsOf(to, table, columns, "rowid");
        ASSERT_EQ(got.size(), 1) << table;
        const QStringList w = want[0].split(QLatin1Char('|')), g = got[0].split(QLatin1Char('|'));
        // Only the expected side is put on one line; what arrived must already have that form. As
        // each piece begins with its column's name, a mismatch says which setting was lost.
        for (qsizetype c = 0; c < w.size(); ++c)
            EXPECT_EQ(g[c], onOneLine(w[c])) << table;
    }
    EXPECT_EQ(rowsOf(to, "CzDx", {"CzDxDay", "CzDxContent"}, "CzDxDay"),
              (QStringList{QStringLiteral("CzDxDay=30|CzDxContent=满月 快乐>>宝宝"),
                           QStringLiteral("CzDxDay=365|CzDxContent=周岁")}));
    // No TAB or line break was put into these tables, so source and target are compared as they
    // stand. tsclass wasn't touched above: its rows are those the source was opened with.
    for (const auto& [table, columns, order] :
         {std::tuple{"TabType", QStringList{"ID", "Type", "Name"}, "ID"}, std::tuple{"khclass", QStringList{"Class"}, "rowid"},
          std::tuple{"tsclass", QStringList{"Class"}, "rowid"}, std::tuple{"Chenhu", QStringList{"Name"}, "rowid"}})
        EXPECT_EQ(rowsOf(to, table, columns, order), rowsOf(from, table, columns, order)) << table;
    // The expected texts are written out here, so an error in onOneLine can't hide one in the
    // import.
    EXPECT_EQ(ValueOn(to, "SELECT DxTxContent5 FROM dxtishidata").toString(), QStringLiteral("第5条 祝您>>生日快乐"));
    EXPECT_EQ(ValueOn(to, "SELECT DxTxContent3 FROM dxtishidata").toString(),
              QStringLiteral("\u3000祝您生日快乐\u3000"));
    EXPECT_EQ(rowsOf(to, "birthday", {"Address", "Beizhu"}, "ID"),
              QStringList{QStringLiteral("Address=\u3000北京路1号\u3000|Beizhu=\u3000老客户\u3000")});
}
