// A damaged page of the database, told the same way wherever it is met, and
// the warning that then stands on panel 1 of the main window.
#include "core/class_lists.h"
#include "core/database.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "support/test_db.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Panel 1 of a main window, as the station's ui reaches it.
class DamageTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        g().ui.setPanel = [this](int panel, const QString& text) {
            if (panel == 1)
                panel1 = text;
        };
        g().ui.panelText = [this](int panel) { return panel == 1 ? panel1 : QString(); };
    }
    // A sound backup beside the station's file.
    void makeBackup() const { MakeTestDb(folder.path(QStringLiteral("natus5_bak.db"))); }
    // The station's own file with `table` damaged, opened after the damage
    // (an open connection would still read the page from its cache).
    void openDamaged(const char* table)
    {
        DamageRootPage(path, QString::fromLatin1(table));
        OpenStation(g(), path);
    }
    // A read of `table` that fails on the station's connection.
    void failToRead(const char* table)
    {
        Query q(g().gCnLocal, QStringLiteral("SELECT * FROM ") + QLatin1String(table));
        while (q.next()) {
        }
        ASSERT_FALSE(q.ok());
    }

    TestFolder folder;
    QString path;
    QString panel1;
};

TEST_F(DamageTest, TheWarningNamesWhatFailedAndTheBackupWhereThereIsOne)
{
    g().gDbPath = path;
    const QString master = folder.path(QStringLiteral("master/natus5.db"));
    const QString failed = QStringLiteral("生日记录读取失败");
    EXPECT_EQ(DamageWarning(path, failed), QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!"));
    makeBackup();
    EXPECT_EQ(DamageWarning(path, failed), QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!完好的备份在natus5_bak.db"));
    EXPECT_EQ(DamageWarning(path, failed, true),
              QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!完好的备份在") + folder.path(QStringLiteral("natus5_bak.db")));
    // The master's file: its own backup, not this station's.
    EXPECT_EQ(DamageWarning(master, failed), QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!"));
    QDir().mkpath(folder.path(QStringLiteral("master")));
    QFile(folder.path(QStringLiteral("natus5_bak.db"))).copy(folder.path(QStringLiteral("master/natus5_bak.db")));
    EXPECT_EQ(DamageWarning(master, failed),
              QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!完好的备份在主站的natus5_bak.db"));
}

// A backup older than this run's start (the start could not refresh it, or
// the master's) is named with its time: never taken for the start's copy.
TEST_F(DamageTest, ABackupOlderThanTheStartIsNamedWithItsTime)
{
    g().gDbPath = path;
    makeBackup();
    const QString bak = folder.path(QStringLiteral("natus5_bak.db"));
    const QString failed = QStringLiteral("生日记录读取失败");
    g().gStartedAt = QDateTime(QDate(2026, 3, 1), QTime(8, 0));
    const auto dated = [&bak](const QDateTime& t) {
        QFile f(bak);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
    };
    dated(QDateTime(QDate(2026, 3, 1), QTime(8, 0, 1)));
    EXPECT_EQ(DamageWarning(path, failed), QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!完好的备份在natus5_bak.db"));
    dated(QDateTime(QDate(2026, 1, 2), QTime(3, 4)));
    EXPECT_EQ(DamageWarning(path, failed),
              QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!完好的备份在natus5_bak.db(备份于2026-01-02 03:04)"));
    // A box gives the time to the second.
    EXPECT_EQ(DamageWarning(path, failed, true), QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!完好的备份在") + bak +
                                                     QStringLiteral("(备份于2026-01-02 03:04:00)"));
}

// The first damage met stands: a later one is shown in its turn, a cleared
// panel shows the standing one again, and each is boxed once at most.
TEST_F(DamageTest, TheFirstDamageStandsAndEachIsBoxedOnce)
{
    makeBackup();
    openDamaged("JsTx");
    const QString notes = QStringLiteral("严重警告:数据库已损坏,记事提醒读取失败!完好的备份在natus5_bak.db");
    const QString added = QStringLiteral("严重警告:数据库已损坏,张三添加失败!完好的备份在natus5_bak.db");
    for (int i = 0; i < 2; ++i) {
        failToRead("JsTx");
        EXPECT_EQ(TellDamage(g().gCnLocal, QStringLiteral("记事提醒读取失败"), true), notes);
    }
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("严重警告:数据库已损坏,记事提醒读取失败!完好的备份在") +
                                                  folder.path(QStringLiteral("natus5_bak.db")));
    EXPECT_EQ(fakes().prompter.calls[0].icon, MsgIcon::Critical);
    EXPECT_EQ(panel1, notes);

    failToRead("JsTx");
    EXPECT_EQ(DamageOr(g().gCnLocal, QStringLiteral("张三添加失败"), QStringLiteral("共享冲突")), added);
    EXPECT_EQ(panel1, added);
    EXPECT_EQ(fakes().prompter.calls.size(), 1);
    SetPanel(1, QString());
    EXPECT_EQ(panel1, notes);
}

// A failure of another kind is told as before, its errors left for the
// caller's message; the panel is untouched.
TEST_F(DamageTest, AnotherFailureIsNoDamage)
{
    OpenStation(g(), path);
    Db& cn = g().gCnLocal;
    {
        Query q(cn, QStringLiteral("SELECT * FROM no_such_table"));
        ASSERT_FALSE(q.ok());
    }
    const QString errors = AdoErrorList(cn);
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_EQ(DamageOr(cn, QStringLiteral("生日记录读取失败"), QStringLiteral("共享冲突,读取生日记录出错!"), true),
              QStringLiteral("共享冲突,读取生日记录出错!"));
    EXPECT_EQ(AdoErrorList(cn), errors);
    EXPECT_TRUE(panel1.isEmpty());
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    EXPECT_TRUE(g().gStandingWarning.isEmpty());
}

// The salutations read over a damaged table say so; a failure of another
// kind keeps the caller's text.
TEST_F(DamageTest, TheSalutationsOfADamagedTable)
{
    const QString otherwise = QStringLiteral("提取称谓出错!");
    {
        OpenStation(g(), path);
        ASSERT_TRUE(g().gCnLocal.exec(QStringLiteral("DROP TABLE Chenhu")));
        QStringList names;
        EXPECT_FALSE(ReadChenhuList(names));
        EXPECT_EQ(ChenhuListFailure(otherwise), otherwise);
        g().gCnLocal.close();
    }
    path = folder.newDb(QStringLiteral("damaged"));
    openDamaged("Chenhu");
    QStringList names;
    EXPECT_FALSE(ReadChenhuList(names));
    EXPECT_EQ(ChenhuListFailure(otherwise), QStringLiteral("严重警告:数据库已损坏,称谓读取失败!"));
    EXPECT_EQ(panel1, QStringLiteral("严重警告:数据库已损坏,称谓读取失败!"));
}

// A window's texts on panel 1 go with it, unless another text replaced
// them; the standing warning then shows again.
TEST_F(DamageTest, AClosedWindowTakesItsTextOffPanelOne)
{
    {
        Panel1Texts window;
        window.show(QStringLiteral("查询完成!"));
        EXPECT_EQ(panel1, QStringLiteral("查询完成!"));
    }
    EXPECT_TRUE(panel1.isEmpty());

    StandOnPanel1(QStringLiteral("严重警告:数据库已损坏"));
    {
        Panel1Texts window;
        window.show(QStringLiteral("查询完成!"));
    }
    EXPECT_EQ(panel1, QStringLiteral("严重警告:数据库已损坏"));
    {
        Panel1Texts window;
        window.show(QStringLiteral("查询完成!"));
        SetPanel(1, QStringLiteral("生日自动备份完毕!"));
    }
    EXPECT_EQ(panel1, QStringLiteral("生日自动备份完毕!"));
}

}  // namespace
