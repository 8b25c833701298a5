#include "main_window/frmGet.h"
#include "main_window/frmGet_start.h"
#include "main_window/main_logic.h"

#include "core/contact_backup.h"
#include "core/lunar.h"
#include "core/schema_upgrade.h"
#include "core/startup.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "fakes/fake_main_port.h"
#include "fakes/fake_services.h"
#include "fakes/recording_neighbours.h"
#include "platform/ansi_codec.h"
#include "sms/gateway_send.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "ui/forms.h"
#include "ui/status_panel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <memory>

#define SQLITE_HAS_CODEC 1
#include <sqlcipher/sqlite3.h>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A start over a file with one damaged page, or none.
struct DamageCase {
    const char* name;
    const char* table;  // the damaged table, none when null
    int bytes;
    bool backup;        // a backup of an earlier start is there
    const char* panel;  // panel 1 after the start and after its contact backup
};

class StartFixture : public testing::Test {
protected:
    void SetUp() override
    {
        InitNlInfo();
        fakes().system.dir = folder.root();
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 30)));
    }
    void TearDown() override
    {
        main.reset();
        for (const QString& name : forms().loadedNames())
            forms().unload(name);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FrmGet& start()
    {
        main = StartToMainWindow(QString(), 0);
        WaitForStartBackup();
        EXPECT_TRUE(main);
        return *static_cast<FrmGet*>(main.get());
    }

    TestFolder folder;
    RecordingNeighbours n;
    std::unique_ptr<QWidget> main;
};

class StartTest : public StartFixture, public testing::WithParamInterface<DamageCase> {};
class StartBackupFailed : public StartFixture {};

// The forms of address are read only by the windows that offer them, never
// by the start. A damaged page there leaves the start as it is, but the
// backup of the last sound start must stay, and the user learns why it no
// longer follows the database. A damaged page of the contacts leaves the
// lists empty: the one message that stays says why, and where the last sound
// copy is.
TEST_P(StartTest, ADamagedPageKeepsTheBackupAndIsToldOnPanelOne)
{
    const DamageCase& c = GetParam();
    const QString db = folder.path(QStringLiteral("natus5.db"));
    const QString bak = folder.path(QStringLiteral("natus5_bak.db"));
    MakeTestDb(db);
    AddContactOn(db, TestContact(QStringLiteral("甲")));
    g().gDbPath = db;
    if (c.backup) {
        ASSERT_TRUE(CompactBkupMdb());
    }
    const QByteArray before = fileBytes(bak);
    AddContactOn(db, TestContact(QStringLiteral("乙")));
    if (c.table)
        DamageRootPage(db, QString::fromUtf8(c.table), c.bytes);
    const bool contactsLost = c.table && std::strcmp(c.table, "birthday") == 0;

    FrmGet& f = start();
    ASSERT_TRUE(main);
    EXPECT_EQ(g().gBirth.size(), contactsLost ? 0u : 2u);
    EXPECT_EQ(f.panelText(1), QString::fromUtf8(c.panel));
    // The start's contact backup, written after the window, leaves it there.
    f.TimerStartBkup_Timer();
    EXPECT_EQ(f.panelText(1), c.table ? QString::fromUtf8(c.panel) : QStringLiteral("生日自动备份完毕!"));

    EXPECT_EQ(QFileInfo::exists(bak), c.backup || !c.table);
    EXPECT_EQ(fileBytes(bak) == before, c.table != nullptr);
    if (c.backup) {
        EXPECT_EQ(ValueOn(bak, QStringLiteral("SELECT count(*) FROM birthday")).toInt(), c.table ? 1 : 2);
    }
    EXPECT_FALSE(QFileInfo::exists(folder.path(QStringLiteral("natus5_tmp.db"))));
}

INSTANTIATE_TEST_SUITE_P(
    File, StartTest,
    testing::Values(
        DamageCase{"Sound", nullptr, 0, true, ""},
        DamageCase{"DamagedFormsOfAddress", "Chenhu", 2048, true,
                   "严重警告:数据库已损坏,启动校验失败!完好的备份在natus5_bak.db"},
        DamageCase{"DamagedContacts", "birthday", 8, true,
                   "严重警告:数据库已损坏,生日记录读取失败!完好的备份在natus5_bak.db"},
        DamageCase{"DamagedContactsWithoutBackup", "birthday", 8, false,
                   "严重警告:数据库已损坏,生日记录读取失败!"},
        DamageCase{"DamagedCategories", "TabType", 8, true,
                   "严重警告:数据库已损坏,生日类别读取失败!完好的备份在natus5_bak.db"}),
    [](const testing::TestParamInfo<DamageCase>& i) { return std::string(i.param.name); });

// A start whose contacts cannot be read (a damaged page of the contact
// table) runs on with its lists empty, and says so once in a box with the
// steps that bring them back; followed word for word, the next start has
// them: from the backup when it is sound, else from the text backup the box
// names to import, which that start keeps whole.
struct UnreadableCase {
    const char* name;
    bool backupDamaged;
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class ContactsUnreadable : public StartFixture, public testing::WithParamInterface<UnreadableCase> {
protected:
    static constexpr int kContacts = 30;
    // A new program: a station of its own, nothing kept from the last run.
    void restart()
    {
        TearDown();
        g().gCnLocal.close();
        runs.push_back(std::make_unique<Station>());
        SetCurrentStation(runs.back().get());
        fakes().prompter.calls.clear();
        start().TimerStartBkup_Timer();
    }
    void TearDown() override
    {
        StartFixture::TearDown();
        WaitForStartBackup();
    }
    std::vector<std::unique_ptr<Station>> runs;
};

TEST_P(ContactsUnreadable, AreToldWithTheStepsThatBringThemBack)
{
    const QString db = folder.path(QStringLiteral("natus5.db"));
    const QString bak = folder.path(QStringLiteral("natus5_bak.db"));
    MakeTestDb(db);
    {
        Db cn;
        ASSERT_TRUE(cn.open(db, DbDefaultKey()));
        ASSERT_TRUE(AddGeneratedContacts(cn, kContacts));
    }
    // A sound start: the backup and the text backup of every contact.
    start().TimerStartBkup_Timer();
    ASSERT_EQ(g().gBirth.size(), size_t(kContacts));
    const QString text = folder.path(QStringLiteral("生日自动备份1.txt"));
    ASSERT_EQ(BirthBackupContacts(text), kContacts);
    TearDown();
    DamageRootPage(db, QStringLiteral("birthday"), 8);
    if (GetParam().backupDamaged)
        DamageRootPage(bak, QStringLiteral("birthday"), 8);

    restart();
    EXPECT_TRUE(g().gBirth.empty());
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    const QString advice = fakes().prompter.calls[0].text;
    SCOPED_TRACE(advice.toStdString());
    EXPECT_TRUE(advice.startsWith(QStringLiteral("    严重警告:数据库") + db + QStringLiteral("已损坏,生日记录读取失败!\n")));
    EXPECT_EQ(fakes().prompter.calls[0].icon, MsgIcon::Critical);
    EXPECT_EQ(BirthBackupContacts(text), kContacts);
    const auto says = [&advice](const char* words) { return advice.contains(QString::fromUtf8(words)); };
    const QString named = QStringLiteral("导入联系人最新的文本备份") + text + QStringLiteral("(存有30个联系人,备份于");
    if (says("请先把损坏的文件改名保存(例如改为natus5_damaged.db),再把该备份复制为natus5.db,然后重新启动。")) {
        EXPECT_FALSE(GetParam().backupDamaged);
        ASSERT_TRUE(QFile::rename(db, folder.path(QStringLiteral("natus5_damaged.db"))));
        ASSERT_TRUE(QFile::copy(bak, db));
    } else {
        ASSERT_TRUE(says("可以把这两个文件改名保存(例如改为natus5_damaged.db和natus5_bak_damaged.db)后重新启动,"
                         "程序会新建一个空的数据库"));
        EXPECT_TRUE(GetParam().backupDamaged);
        EXPECT_TRUE(advice.contains(named));
        ASSERT_TRUE(QFile::rename(db, folder.path(QStringLiteral("natus5_damaged.db"))));
        ASSERT_TRUE(QFile::rename(bak, folder.path(QStringLiteral("natus5_bak_damaged.db"))));
    }

    restart();
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    EXPECT_EQ(g().gBirth.size(), GetParam().backupDamaged ? 0u : size_t(kContacts));
    EXPECT_EQ(BirthBackupContacts(text), kContacts);
}

INSTANTIATE_TEST_SUITE_P(Backup, ContactsUnreadable,
                         testing::Values(UnreadableCase{"sound", false}, UnreadableCase{"damaged_too", true}),
                         [](const testing::TestParamInfo<UnreadableCase>& i) { return std::string(i.param.name); });

// Runs `act` once, the moment a connection opened while it is arming has
// read TabType and then ended a transaction (its locks given up): where
// another station's change lands first when it waits for the file.
class AfterTheTabsAreRead {
public:
    explicit AfterTheTabsAreRead(std::function<void()> act) : act_(std::move(act))
    {
        current() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&onOpen));
    }
    ~AfterTheTabsAreRead()
    {
        stopArming();
        current() = nullptr;
    }
    void stopArming() { sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&onOpen)); }
    bool acted() const { return done_; }

private:
    static AfterTheTabsAreRead*& current()
    {
        static AfterTheTabsAreRead* c = nullptr;
        return c;
    }
    static int onOpen(sqlite3* db, const char**, const sqlite3_api_routines*)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, &onStatementEnd, nullptr);
        return SQLITE_OK;
    }
    static int onStatementEnd(unsigned, void*, void* statement, void*)
    {
        AfterTheTabsAreRead* me = current();
        if (!me || me->done_)
            return 0;
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (std::strstr(sql, "FROM TabType"))
            me->tabsRead_ = true;
        else if (me->tabsRead_ && (std::strcmp(sql, "COMMIT") == 0 || std::strcmp(sql, "ROLLBACK") == 0)) {
            me->done_ = true;
            me->act_();
        }
        return 0;
    }
    std::function<void()> act_;
    bool tabsRead_ = false;
    bool done_ = false;
};

// Another station renames a category while this one starts without a read
// ahead to take (the read ahead was dropped, or never made): it lands as soon
// as this station's tab read lets it. The start's tabs and contacts still
// agree, and the rename is left flagged for the next sync.
TEST(StartRace, ARenameNeverLandsBetweenTheTabsAndTheContacts)
{
    InitNlInfo();
    TestFolder folder;
    const QString path = folder.newDb();
    for (int i = 0; i < 3; ++i)
        AddContactOn(path, TestContact(QStringLiteral("客%1").arg(i)));
    ExecOn(path, QStringLiteral("INSERT INTO computers (name, flag0, flag1, flag2, flag3) VALUES "
                                "('MASTER', '0', '0', '0', '0'), ('STATION-B', '0', '0', '0', '0')"));
    bool renamed = false;
    AfterTheTabsAreRead race([&] {
        Db b;
        ASSERT_TRUE(b.open(path, DbDefaultKey()));
        Transaction t(b);
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(b.exec(QStringLiteral("UPDATE TabType SET Type = '大客户' WHERE ID = 1")));
        ASSERT_TRUE(b.exec(QStringLiteral("UPDATE birthday SET Type = '大客户' WHERE Type = '客户'")));
        ASSERT_TRUE(t.commit());
        ASSERT_TRUE(b.exec(QStringLiteral("UPDATE computers SET flag0 = '1' WHERE name <> 'STATION-B'")));
        renamed = true;
    });
    OpenStation(g(), path, QStringLiteral("MASTER"));
    race.stopArming();
    FakeMainPort port;
    MainLogic logic(port);
    logic.ProcInit(true);
    ASSERT_TRUE(race.acted());
    ASSERT_TRUE(renamed);

    const Station& s = g();
    ASSERT_EQ(s.gBirth.size(), 3u);
    for (const BirthRec& r : s.gBirth)
        EXPECT_EQ(s.gTabType[1][size_t(GetTypeIndex(r.Type.str()))], r.Type.str()) << r.About.str().toStdString();
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT flag0 FROM computers WHERE name = 'MASTER'")).toString(),
              QStringLiteral("1"));
}

// A start that could not refresh the backup says so on panel 1, where the
// backup's time shows at the panel's width in the program's font, whatever
// the cause; the whole text is in the terminal.
TEST_F(StartBackupFailed, ShowsTheBackupsTimeOnPanelOne)
{
    const QFont before = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    MakeTestDb(folder.path(QStringLiteral("natus5.db")));
    const QString bak = folder.path(QStringLiteral("natus5_bak.db"));
    MakeTestDb(bak);
    {
        QFile f(bak);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2024, 4, 28), QTime(17, 45)), QFileDevice::FileModificationTime));
    }
    // In the way of the copy, and not to be removed.
    ASSERT_TRUE(QDir().mkpath(folder.path(QStringLiteral("natus5_tmp.db/in_the_way"))));
    FrmGet& w = start();
    w.TimerStartBkup_Timer();
    w.show();
    QApplication::sendPostedEvents();
    auto* panel = w.findChild<StatusPanel*>(QStringLiteral("Panel1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(w.panelText(1), QStringLiteral("严重警告:备份仍是2024-04-28 17:45的,启动时备份失败:文件读写出错!"));
    for (const char* cause : {"磁盘已满", "文件读写出错", "被其他站点占用"}) {
        g().gBackupFailure = QString::fromUtf8(cause);
        w.setPanelText(1, StartBackupWarning());
        EXPECT_EQ(panel->shownText(), panel->text()) << cause;
    }
    QApplication::setFont(before);
}

// At the program's font and the main window's width, a text backup kept
// from a much smaller list shows its name and count on panel 1, and the
// composers' wait for a held file shows its cause on panel 3.
TEST_F(StartBackupFailed, TheKeptTextBackupAndTheHeldFileShowOnTheirPanels)
{
    const QFont before = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 10));
    const QString db = folder.path(QStringLiteral("natus5.db"));
    MakeTestDb(db);
    for (int i = 0; i < 5; ++i)
        AddContactOn(db, GeneratedContact(i));
    {
        QFile f(folder.path(QStringLiteral("生日自动备份1.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QString text = BirthBackupTitles().join(QLatin1Char('\t')) + QStringLiteral("\r\n");
        for (int i = 0; i < 2400; ++i)
            text += QStringLiteral("名%1").arg(i) + QString(49, QLatin1Char('\t')) + QStringLiteral("\r\n");
        f.write(ToAnsi(text));
    }
    FrmGet& w = start();
    w.TimerStartBkup_Timer();
    w.show();
    QApplication::sendPostedEvents();
    auto* panel1 = w.findChild<StatusPanel*>(QStringLiteral("Panel1"));
    auto* panel3 = w.findChild<StatusPanel*>(QStringLiteral("Panel3"));
    ASSERT_NE(panel1, nullptr);
    ASSERT_NE(panel3, nullptr);
    EXPECT_EQ(w.panelText(1), QStringLiteral("生日自动备份:未覆盖生日自动备份1.txt(存有2400个联系人),5个联系人写入生日自动备份1_新.txt"));
    EXPECT_TRUE(panel1->shownText().startsWith(QStringLiteral("生日自动备份:未覆盖生日自动备份1.txt(存有2400个联系人),")))
        << qPrintable(panel1->shownText());
    w.setPanelText(1, QStringLiteral("生日自动备份:联系人为空,未覆盖生日自动备份1.txt(存有2400个联系人)"));
    EXPECT_EQ(panel1->shownText(), panel1->text());
    for (const char* kind : {"生日短信", "附加短信", "成长短信", "记事短信"}) {
        w.setPanelText(3, DxGreetingWaitPanel(QString::fromUtf8(kind), HeldFileCause()));
        EXPECT_EQ(panel3->shownText(), panel3->text());
    }
    EXPECT_EQ(panel3->text(), QStringLiteral("[记事短信]暂未发送:数据库被其他站点占用"));
    QApplication::setFont(before);
}

}  // namespace
