#include "core/contact_backup.h"
#include "core/contact_cache.h"
#include "core/schema_upgrade.h"
#include "core/station.h"
#include "core/stations.h"
#include "core/tab_type.h"
#include "fakes/fake_services.h"
#include "platform/ansi_codec.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/user_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <ostream>
#include <thread>

#include <unistd.h>

namespace {

class ContactBackupTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
        g().ui.setPanel = [this](int panel, const QString& text) { panels << QStringLiteral("%1:").arg(panel) + text; };
    }
    void TearDown() override { DbFault::disarm(); }

    QString file(const QString& name) const { return folder.path(name); }
    void registerStation(const QString& flag1)
    {
        AddComputerToMdb();
        ExecOn(path, QStringLiteral("UPDATE computers SET flag1 = ?"), {flag1});
    }
    // The start's read ahead, on a connection of its own.
    std::shared_ptr<BirthRead> readAhead(int schemaVersion = LatestSchemaVersion())
    {
        Db other;
        EXPECT_TRUE(other.open(path, DbDefaultKey()));
        auto read = ReadBirthAhead(other, QStringLiteral("STATION-A"), schemaVersion);
        EXPECT_FALSE(other.inTransaction());
        return read;
    }
    QString turnFile(int turn) const
    {
        return file(turn == 0 ? QStringLiteral("生日自动备份.txt") : QStringLiteral("生日自动备份%1.txt").arg(turn));
    }
    static QByteArray bytes(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The lines of a backup, decoded; checks the CR LF endings on the way.
    static QStringList lines(const QString& p)
    {
        const QByteArray b = bytes(p);
        EXPECT_TRUE(b.endsWith("\r\n"));
        EXPECT_EQ(b.count("\n"), b.count("\r\n")) << "every line ends in CR LF";
        QStringList l = FromAnsi(b).split(QStringLiteral("\r\n"));
        l.removeLast();
        return l;
    }
    QStringList backupFiles() const
    {
        return QDir(folder.root()).entryList({QStringLiteral("*.txt*")}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                                             QDir::Name);
    }

    TestFolder folder;
    QString path;
    QStringList panels;
};

TEST_F(ContactBackupTest, TitleLineHoldsTheFiftyTitlesInTheCodePage)
{
    ASSERT_EQ(GetBirthFromMdb(), 1);
    const QByteArray b = bytes(turnFile(1));
    // "[姓名]" TAB "[类别]" in GB18030, not UTF-8.
    EXPECT_TRUE(b.startsWith(QByteArray::fromHex("5bd0d5c3fb5d095bc0e0b1f05d")));
    const QStringList l = lines(turnFile(1));
    ASSERT_EQ(l.size(), 1);  // an empty table: the title line only
    const QStringList titles = l[0].split(QLatin1Char('\t'));
    ASSERT_EQ(titles.size(), 50);
    EXPECT_EQ(titles[0], QStringLiteral("[姓名]"));
    EXPECT_EQ(titles[12], QStringLiteral("[积分/储值记录]"));
    EXPECT_EQ(titles[24], QStringLiteral("[备注]"));
    EXPECT_EQ(titles[25], QStringLiteral("[附加提醒1名称]"));
    EXPECT_EQ(titles[26], QStringLiteral("[附加提醒1公/农历日期]"));
    EXPECT_EQ(titles[48], QStringLiteral("[附加提醒8提醒方式]"));
    EXPECT_EQ(titles[49], QStringLiteral("[回访日期]"));
    EXPECT_EQ(titles, BirthBackupTitles());
}

TEST_F(ContactBackupTest, RecordLineComesFromTheRowAsStored)
{
    AddContact(g().gCnLocal,
               TestContact(QStringLiteral(" 李四 "))
                   .set(QStringLiteral("Type"), QStringLiteral("客户"))
                   .set(QStringLiteral("Class"), QStringLiteral("销售部"))
                   .set(QStringLiteral("Tel"), QStringLiteral("1391234"))  // the cache says "否", the file "是"
                   .set(QStringLiteral("gdTel"), QStringLiteral("057188001234"))
                   .set(QStringLiteral("strSr"), QStringLiteral("公历1980年 05月03日"))
                   .set(QStringLiteral("strHr"), QStringLiteral("农历2012年闰04月05日"))
                   .set(QStringLiteral("No"), QStringLiteral("100001"))
                   .set(QStringLiteral("NoType"), QStringLiteral("积分卡"))
                   .set(QStringLiteral("Jifen"), 120)
                   .set(QStringLiteral("JifenProc"), QStringLiteral("2024-01-01 +120"))
                   .set(QStringLiteral("intNums"), 5)
                   .set(QStringLiteral("Nichen"), QStringLiteral("小李"))
                   .set(QStringLiteral("QQ_MSN"), QStringLiteral("12345"))
                   .set(QStringLiteral("Company"), QStringLiteral("  某公司  "))
                   .set(QStringLiteral("Address"), QStringLiteral("杭州"))
                   .set(QStringLiteral("SfzNo"), QStringLiteral("330106198005030011"))
                   .set(QStringLiteral("Beizhu"), QString(QStringLiteral("第一行>>") + QString(60, QChar(u'长'))))
                   .set(QStringLiteral("AboutFj0"), QStringLiteral("父亲生日"))
                   .set(QStringLiteral("strSrFj0"), QStringLiteral("农历1950年 08月15日"))
                   .set(QStringLiteral("AboutFj1"), QStringLiteral("纪念"))
                   .set(QStringLiteral("strSrFj2"), QStringLiteral("公历2000年 01月01日"))
                   .set(QStringLiteral("strHfr"), QStringLiteral("公历2024年 06月01日")));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    EXPECT_EQ(g().gBirth.at(0).Duanxin.str(), QStringLiteral("否"));

    const QStringList l = lines(turnFile(1));
    ASSERT_EQ(l.size(), 2);
    QStringList expected{
        QStringLiteral("李四"), QStringLiteral("客户"), QStringLiteral("销售部"), QStringLiteral("T:1391234"),
        QStringLiteral("T:057188001234"), QStringLiteral("1980-05-03"), QStringLiteral("按公历提醒"),
        QStringLiteral("2012-闰04-05"), QStringLiteral("按农历提醒"), QStringLiteral("100001"),
        QStringLiteral("积分卡"), QStringLiteral("120"), QStringLiteral("2024-01-01 +120"), QString(),
        QStringLiteral("5"), QStringLiteral("是"), QStringLiteral("男"), QStringLiteral("小李"),
        QStringLiteral("先生"), QStringLiteral("12345"), QStringLiteral("某公司"), QStringLiteral("杭州"),
        QStringLiteral("330106198005030011"), QString(), QStringLiteral("第一行>>") + QString(60, QChar(u'长')),
        QStringLiteral("父亲生日"), QStringLiteral("1950-08-15"), QStringLiteral("按农历提醒"),
        QStringLiteral("纪念"), QString(), QString(),
        QString(), QStringLiteral("2000-01-01"), QStringLiteral("按公历提醒"),
    };
    for (int k = 3; k < 8; ++k)
        expected << QString() << QString() << QString();
    expected << QStringLiteral("2024-06-01");
    ASSERT_EQ(expected.size(), 50);
    EXPECT_EQ(l[1], expected.join(QLatin1Char('\t')));
    // The leap month's "闰" in the code page.
    EXPECT_TRUE(bytes(turnFile(1)).contains(QByteArray(QByteArray("2012-") + QByteArray::fromHex("c8f2") + "04-05\t")));
}

TEST_F(ContactBackupTest, ContactWithoutPhonesOrDatesKeepsEveryTab)
{
    AddContact(g().gCnLocal, TestContact(QStringLiteral("王五")).set(QStringLiteral("Chenhu"), QVariant()));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    const QStringList l = lines(turnFile(1));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[1].count(QLatin1Char('\t')), 49);
    EXPECT_TRUE(l[1].endsWith(QLatin1Char('\t')));  // no return-visit date after the last TAB
    const QStringList f = l[1].split(QLatin1Char('\t'));
    for (int i = 3; i < 9; ++i)
        EXPECT_TRUE(f[i].isEmpty()) << i;
    EXPECT_TRUE(f[18].isEmpty());  // a Null form of address
}

TEST_F(ContactBackupTest, BreaksAndTabsInsideFieldsKeepOneLineOfFiftyFields)
{
    AddContact(g().gCnLocal, TestContact(QStringLiteral("赵\t六"))
                                 .set(QStringLiteral("Address"), QStringLiteral("杭州\t西湖区\r\n文三路\r8号\n3楼"))
                                 .set(QStringLiteral("Company"), QStringLiteral("\t某公司\r\n"))
                                 .set(QStringLiteral("AboutFj0"), QStringLiteral("纪\n念"))
                                 .set(QStringLiteral("strHfr"), QStringLiteral("公历不\t是日期")));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    const QStringList l = lines(turnFile(1));
    ASSERT_EQ(l.size(), 2);
    const QStringList f = l[1].split(QLatin1Char('\t'));
    ASSERT_EQ(f.size(), 50);
    EXPECT_EQ(f[0], QStringLiteral("赵 六"));
    EXPECT_EQ(f[20], QStringLiteral("某公司"));
    EXPECT_EQ(f[21], QStringLiteral("杭州 西湖区>>文三路>>8号>>3楼"));
    EXPECT_EQ(f[25], QStringLiteral("纪>>念"));
    EXPECT_FALSE(f[49].contains(QLatin1Char('\t')));
}

// Every field at its longest: a value of line breaks between characters takes
// twice its length on the line, and the line keeps what it held before.
TEST(ContactBackupLine, ValuesOfLineBreaksDoubleAndEveryFieldLands)
{
    QString breaks;
    for (int i = 0; i < 300; ++i)
        breaks += QStringLiteral("甲\r");
    breaks += QStringLiteral("乙");
    QString doubled = breaks;
    doubled.replace(QStringLiteral("\r"), QStringLiteral(">>"));
    BirthRow r;
    for (QString* f : {&r.About, &r.Type, &r.Class, &r.Tel, &r.gdTel, &r.No, &r.NoType, &r.JifenProc, &r.jsNo,
                       &r.Duanxin, &r.Sex, &r.Nichen, &r.Chenhu, &r.QQ_MSN, &r.Company, &r.Address, &r.SfzNo,
                       &r.strPic, &r.Beizhu})
        *f = breaks;
    for (size_t k = 0; k < 8; ++k)
        r.AboutFj[k] = breaks;
    r.strSr = QStringLiteral("农历2012年闰04月05日");
    r.strHr = QStringLiteral("公历2010年10月01日");
    r.strSrFj[7] = QStringLiteral("农历1950年 08月15日");
    r.strHfr = QStringLiteral("公历2024年05月03日");

    QString line = QStringLiteral("前");
    AppendBirthBackupLine(line, r, QStringLiteral("<->"));
    ASSERT_TRUE(line.startsWith(QStringLiteral("前")));
    const QStringList f = line.mid(1).split(QLatin1Char('\t'));
    ASSERT_EQ(f.size(), 50);
    for (int i : {0, 1, 2, 9, 10, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 28, 46})
        EXPECT_EQ(f[i], doubled) << "field " << i;
    EXPECT_EQ(f[3], QStringLiteral("T:") + doubled);
    EXPECT_EQ(f[4], QStringLiteral("T:") + doubled);
    EXPECT_EQ(f[5], QStringLiteral("2012<->闰04<->05"));
    EXPECT_EQ(f[6], QStringLiteral("按农历提醒"));
    EXPECT_EQ(f[7], QStringLiteral("2010-10-01"));
    EXPECT_EQ(f[8], QStringLiteral("按公历提醒"));
    EXPECT_EQ(f[11], QStringLiteral("0"));
    EXPECT_EQ(f[14], QStringLiteral("0"));
    EXPECT_TRUE(f[26].isEmpty() && f[27].isEmpty());  // an extra date without its date
    EXPECT_EQ(f[47], QStringLiteral("1950<->08<->15"));
    EXPECT_EQ(f[48], QStringLiteral("按农历提醒"));
    EXPECT_EQ(f[49], QStringLiteral("2024-05-03"));
}

TEST_F(ContactBackupTest, LinesFollowTheCacheOrder)
{
    AddContact(g().gCnLocal, TestContact(QStringLiteral("甲")).set(QStringLiteral("Type"), QStringLiteral("同事")));
    AddContact(g().gCnLocal, TestContact(QStringLiteral("乙")).set(QStringLiteral("Type"), QStringLiteral("代理商")));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    const QStringList l = lines(turnFile(1));
    ASSERT_EQ(l.size(), 3);
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("乙\t")));
    EXPECT_TRUE(l[2].startsWith(QStringLiteral("甲\t")));
}

TEST_F(ContactBackupTest, SixFilesInTurnStartingWithOne)
{
    AddContact(g().gCnLocal, TestContact());
    const int expected[] = {1, 2, 3, 4, 5, 0, 1};
    for (int turn : expected) {
        for (const QString& f : backupFiles())
            QFile::remove(file(f));
        ASSERT_EQ(GetBirthFromMdb(), 1);
        EXPECT_EQ(g().gBkupTurn, turn);
        EXPECT_EQ(backupFiles(), QStringList{QFileInfo(turnFile(turn)).fileName()}) << "turn " << turn;
    }
    EXPECT_EQ(panels.mid(panels.size() - 2),
              (QStringList{QStringLiteral("1:生日自动备份中..."), QStringLiteral("1:生日自动备份完毕!")}));
}

// The start puts its backup off until the window is up: nothing is written
// by the load, and the file written later is byte for byte the load's own.
TEST_F(ContactBackupTest, PutOffBackupIsTheFileTheLoadWouldHaveWritten)
{
    for (int i = 0; i < 40; ++i)
        AddContact(g().gCnLocal, GeneratedContact(i));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    const QByteArray now = bytes(turnFile(1));
    ASSERT_EQ(lines(turnFile(1)).size(), 41);
    QFile::remove(turnFile(1));
    g().gBkupTurn = 0;
    panels.clear();

    ASSERT_EQ(GetBirthFromMdbBackupLater(), 1);
    EXPECT_EQ(g().gBirth.size(), 40u);
    EXPECT_TRUE(backupFiles().isEmpty());
    EXPECT_TRUE(panels.isEmpty());
    // A change after the load is not in the put-off file: it holds the load's rows.
    AddContact(g().gCnLocal, GeneratedContact(40));

    EXPECT_TRUE(WritePutOffBirthBackup());
    EXPECT_EQ(bytes(turnFile(1)), now);
    EXPECT_EQ(panels, (QStringList{QStringLiteral("1:生日自动备份中..."), QStringLiteral("1:生日自动备份完毕!")}));
    EXPECT_FALSE(WritePutOffBirthBackup()) << "written once";
    EXPECT_EQ(backupFiles(), QStringList{QFileInfo(turnFile(1)).fileName()});
}

// What the start read ahead on another connection is loaded and backed up
// exactly as the start's own read would have been.
TEST_F(ContactBackupTest, ReadAheadLoadsAndBacksUpAsTheLoadWould)
{
    for (int i = 0; i < 40; ++i)
        AddContact(g().gCnLocal, GeneratedContact(i));
    registerStation(QStringLiteral("0"));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    const QByteArray now = bytes(turnFile(1));
    QStringList cached;
    for (const BirthRec& r : g().gBirth)
        cached << QStringLiteral("%1|%2|%3|%4|%5").arg(r.Id).arg(r.Flags, r.Beizhu, r.Duanxin, r.About);
    QFile::remove(turnFile(1));
    g().gBkupTurn = 0;
    g().gBirth.clear();
    ExecOn(path, QStringLiteral("UPDATE computers SET flag1 = '1'"));

    g().gBirthReadAhead = readAhead();
    ASSERT_TRUE(g().gBirthReadAhead);
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT flag1 FROM computers")).toString(), QStringLiteral("0"));
    // A change after the read is for the next load.
    AddContact(g().gCnLocal, GeneratedContact(40));

    ASSERT_EQ(GetTabTypeFromMdb(), 1);  // as the binding loads the tabs first
    ASSERT_EQ(GetBirthFromMdbBackupLater(), 1);
    EXPECT_FALSE(g().gBirthReadAhead) << "taken once";
    QStringList loaded;
    for (const BirthRec& r : g().gBirth)
        loaded << QStringLiteral("%1|%2|%3|%4|%5").arg(r.Id).arg(r.Flags, r.Beizhu, r.Duanxin, r.About);
    EXPECT_EQ(loaded, cached);
    EXPECT_TRUE(WritePutOffBirthBackup());
    EXPECT_EQ(bytes(turnFile(1)), now);
}

// The records, rows and order of a read, as one text per record in the
// order of the cache (the row beside it by its position in `order`).
QStringList ReadText(const BirthRead& read)
{
    QStringList out;
    EXPECT_EQ(read.recs.size(), read.order.size());
    EXPECT_EQ(read.rows.size(), read.order.size());
    for (size_t k = 0; k < read.recs.size() && k < read.order.size(); ++k) {
        const BirthRec& r = read.recs[k];
        const BirthRow& row = read.rows[size_t(read.order[k])];
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(r.Id)
                   .arg(r.Type.str(), r.Flags.str(), r.Beizhu.str(), row.Beizhu, row.JifenProc)
                   .arg(row.ID);
    }
    return out;
}

// The main connection reads from the top while the read ahead reads from the
// bottom: wherever the two meet, the records, the rows kept for the backup and
// their order are those of one read alone.
class ReadFromTop : public ContactBackupTest, public testing::WithParamInterface<int> {};

TEST_P(ReadFromTop, GivesWhatOneReadGivesWhereverTheReadsMeet)
{
    // Ids with gaps, captions out of their order.
    for (int i = 0; i < 30; ++i)
        AddContact(g().gCnLocal, GeneratedContact(i));
    ExecOn(path, QStringLiteral("DELETE FROM birthday WHERE ID IN (3, 4, 17, 30)"));
    Db bottom, top;
    ASSERT_TRUE(bottom.open(path, DbDefaultKey()));
    ASSERT_TRUE(top.open(path, DbDefaultKey()));
    BirthRead alone;
    ASSERT_TRUE(ReadBirthRecords(bottom, true, alone));
    ASSERT_EQ(alone.recs.size(), 26u);

    // The read from the top ends where the bottom's had come to; past the
    // last row, it read nothing; below the first, it read every row.
    const int meet = GetParam();
    BirthReadFromTop fromTop;
    fromTop.begin();
    ASSERT_TRUE(fromTop.takeFromBottom(meet));
    fromTop.read(top);
    EXPECT_FALSE(top.inTransaction());
    BirthRead shared;
    ASSERT_TRUE(ReadBirthRecords(bottom, true, shared, &fromTop));
    EXPECT_EQ(ReadText(shared), ReadText(alone));

    // The backup written from either read.
    const auto backupOf = [this](BirthRead& read) {
        g().gBirthBackupLater =
            std::make_shared<PutOffBirthBackup>(PutOffBirthBackup{1, std::move(read.rows), std::move(read.order)});
        EXPECT_TRUE(WritePutOffBirthBackup());
        return bytes(turnFile(1));
    };
    const QByteArray fromAlone = backupOf(alone);
    EXPECT_EQ(lines(turnFile(1)).size(), 27);
    EXPECT_EQ(backupOf(shared), fromAlone);
}

INSTANTIATE_TEST_SUITE_P(Meets, ReadFromTop, testing::Values(0, 1, 2, 5, 16, 17, 18, 29, 30, 31));

// At the start the two reads run at once, the read ahead in its transaction.
TEST_F(ContactBackupTest, ReadAheadSharedWithTheMainConnectionLowersTheFlagAndReadsEveryRow)
{
    for (int i = 0; i < 300; ++i)
        AddContact(g().gCnLocal, GeneratedContact(i));
    registerStation(QStringLiteral("1"));
    BirthRead alone;
    ASSERT_TRUE(ReadBirthRecords(g().gCnLocal, true, alone));

    Db ahead, top;
    ASSERT_TRUE(ahead.open(path, DbDefaultKey()));
    ASSERT_TRUE(top.open(path, DbDefaultKey()));
    BirthReadFromTop fromTop;
    std::thread helper([&] { fromTop.read(top); });
    const auto read = ReadBirthAhead(ahead, QStringLiteral("STATION-A"), LatestSchemaVersion(), &fromTop);
    helper.join();
    ASSERT_TRUE(read);
    read->wait();
    EXPECT_EQ(ReadText(*read), ReadText(alone));
    EXPECT_FALSE(ahead.inTransaction());
    EXPECT_FALSE(top.inTransaction());
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT flag1 FROM computers")).toString(), QStringLiteral("0"));
}

// While another station writes, the read ahead reads alone instead of
// waiting for its write lock.
TEST_F(ContactBackupTest, ReadAheadBesideAWritingStationReadsAlone)
{
    for (int i = 0; i < 20; ++i)
        AddContact(g().gCnLocal, GeneratedContact(i));
    registerStation(QStringLiteral("0"));
    Db writer, ahead, top;
    ASSERT_TRUE(writer.open(path, DbDefaultKey()));
    ASSERT_TRUE(ahead.open(path, DbDefaultKey()));
    ASSERT_TRUE(top.open(path, DbDefaultKey()));
    ASSERT_TRUE(writer.exec(QStringLiteral("BEGIN IMMEDIATE")));
    ASSERT_TRUE(writer.exec(QStringLiteral("UPDATE birthday SET Nichen = 'x' WHERE ID = 1")));

    BirthReadFromTop fromTop;
    std::thread helper([&] { fromTop.read(top); });
    const auto read = ReadBirthAhead(ahead, QStringLiteral("STATION-A"), LatestSchemaVersion(), &fromTop);
    helper.join();
    ASSERT_TRUE(read) << "read, not refused for the writer's lock";
    read->wait();
    EXPECT_EQ(read->recs.size(), 20u);
    EXPECT_FALSE(ahead.inTransaction());
    EXPECT_TRUE(writer.commit());
}

// A read ahead that does not happen leaves no read from the top waiting.
TEST_F(ContactBackupTest, ReadFromTopEndsWhenTheReadAheadDoesNotRead)
{
    AddContact(g().gCnLocal, TestContact(QStringLiteral("甲")));  // the station is not registered
    Db ahead, top;
    ASSERT_TRUE(ahead.open(path, DbDefaultKey()));
    ASSERT_TRUE(top.open(path, DbDefaultKey()));
    BirthReadFromTop fromTop;
    std::thread helper([&] { fromTop.read(top); });
    EXPECT_FALSE(ReadBirthAhead(ahead, QStringLiteral("STATION-A"), LatestSchemaVersion(), &fromTop));
    helper.join();
    EXPECT_FALSE(top.inTransaction());
}

struct TakeCase {
    const char* name;
    bool startLoad;
    bool otherFile;
    bool slave;
    bool renamed;  // a category renamed between the read and the tabs' load
};
void PrintTo(const TakeCase& c, std::ostream* os) { *os << c.name; }

// Only the start's load of the master's own file, with the tabs the contacts
// were read with, takes what was read ahead; any other load reads the file,
// and what was read ahead is dropped.
class ReadAheadTaken : public ContactBackupTest, public testing::WithParamInterface<TakeCase> {};

TEST_P(ReadAheadTaken, OnlyByTheStartsLoadOfTheSameFile)
{
    const TakeCase& c = GetParam();
    AddContact(g().gCnLocal, TestContact(QStringLiteral("甲")));
    registerStation(QStringLiteral("0"));
    g().gBirthReadAhead = readAhead();
    ASSERT_TRUE(g().gBirthReadAhead);
    if (c.otherFile)
        g().gBirthReadAhead->path += QStringLiteral(".old");
    if (c.slave)
        g().gSetup.strC_S = QStringLiteral("C");
    AddContact(g().gCnLocal, TestContact(QStringLiteral("乙")));
    if (c.renamed)
        ExecOn(path, QStringLiteral("UPDATE TabType SET Type = '大客户' WHERE ID = 1"));
    ASSERT_EQ(GetTabTypeFromMdb(), 1);

    ASSERT_EQ(c.startLoad ? GetBirthFromMdbBackupLater() : GetBirthFromMdb(), 1);
    const bool taken = c.startLoad && !c.otherFile && !c.slave && !c.renamed;
    EXPECT_EQ(g().gBirth.size(), taken ? 1u : 2u);
    EXPECT_FALSE(g().gBirthReadAhead);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadAheadTaken,
                         testing::Values(TakeCase{"StartLoad", true, false, false, false},
                                         TakeCase{"LaterLoad", false, false, false, false},
                                         TakeCase{"AnotherFile", true, true, false, false},
                                         TakeCase{"Slave", true, false, true, false},
                                         TakeCase{"TabsChanged", true, false, false, true}),
                         [](const testing::TestParamInfo<TakeCase>& i) { return std::string(i.param.name); });

struct ReadCase {
    const char* name;
    const char* role;
    bool listed;
    bool currentSchema;
    bool read;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadAheadRead : public ContactBackupTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(ReadAheadRead, OnlyOnARegisteredMastersCurrentFile)
{
    const ReadCase& c = GetParam();
    AddContact(g().gCnLocal, TestContact(QStringLiteral("甲")));
    ExecOn(path, QStringLiteral("UPDATE tishidata SET strC_S = ?"), {QString::fromUtf8(c.role)});
    if (c.listed)
        registerStation(QStringLiteral("1"));
    const auto read = readAhead(LatestSchemaVersion() + (c.currentSchema ? 0 : 1));
    EXPECT_EQ(bool(read), c.read);
    if (read) {
        read->wait();
        EXPECT_EQ(read->recs.size(), 1u);
    }
    if (c.listed) {
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT flag1 FROM computers")).toString(),
                  c.read ? QStringLiteral("0") : QStringLiteral("1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadAheadRead,
                         testing::Values(ReadCase{"RegisteredMaster", "S", true, true, true},
                                         ReadCase{"NotRegistered", "S", false, true, false},
                                         ReadCase{"Slave", "C", true, true, false},
                                         ReadCase{"OtherSchema", "S", true, false, false}),
                         [](const testing::TestParamInfo<ReadCase>& i) { return std::string(i.param.name); });

// A load before the put-off backup was written writes it first, so no turn is
// skipped; a slave holds nothing.
TEST_F(ContactBackupTest, NextLoadWritesThePutOffBackupFirst)
{
    AddContact(g().gCnLocal, TestContact(QStringLiteral("甲")));
    ASSERT_EQ(GetBirthFromMdbBackupLater(), 1);
    AddContact(g().gCnLocal, TestContact(QStringLiteral("乙")));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    EXPECT_EQ(lines(turnFile(1)).size(), 2);
    EXPECT_EQ(lines(turnFile(2)).size(), 3);
    EXPECT_FALSE(WritePutOffBirthBackup());

    g().gSetup.strC_S = QStringLiteral("C");
    ASSERT_EQ(GetBirthFromMdbBackupLater(), 1);
    EXPECT_FALSE(WritePutOffBirthBackup());
    EXPECT_EQ(backupFiles().size(), 2);
}

// A failed load puts nothing off and keeps the last good file.
TEST_F(ContactBackupTest, FailedLoadPutsNoBackupOff)
{
    AddContact(g().gCnLocal, TestContact(QStringLiteral("甲")));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    const QByteArray good = bytes(turnFile(1));
    AddContact(g().gCnLocal, TestContact(QStringLiteral("乙")).set(QStringLiteral("intNums"), QVariant()));
    g().gBkupTurn = 0;
    EXPECT_EQ(GetBirthFromMdbBackupLater(), -1);
    EXPECT_FALSE(WritePutOffBirthBackup());
    EXPECT_EQ(bytes(turnFile(1)), good);
}

TEST_F(ContactBackupTest, ChosenBaseNameRotatesWithTxtSiblings)
{
    QDir().mkpath(file(QStringLiteral("备份")));
    g().gSetup.intAutoBkup = 1;
    g().gSetup.strAutoBkup = QStringLiteral("  ") + file(QStringLiteral("备份/通讯录.dat")) + QStringLiteral(" ");
    g().gTxStatus[1] = QStringLiteral("<生日自动备份失败>");
    g().gBkupTurn = 5;
    ASSERT_EQ(GetBirthFromMdb(), 1);
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("备份/通讯录.dat"))));
    EXPECT_TRUE(g().gTxStatus[1].isEmpty());
    ASSERT_EQ(GetBirthFromMdb(), 1);
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("备份/通讯录1.txt"))));
}

TEST_F(ContactBackupTest, MissingChosenFolderSkipsTheBackupWithItsNote)
{
    AddContact(g().gCnLocal, TestContact());
    g().gSetup.intAutoBkup = 1;
    g().gSetup.strAutoBkup = file(QStringLiteral("无此目录/备份.txt"));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    EXPECT_EQ(g().gBirth.size(), 1u);
    EXPECT_EQ(g().gTxStatus[1], QStringLiteral("<生日自动备份失败>"));
    EXPECT_EQ(panels, QStringList{QStringLiteral("1:严重警告:生日自动备份文件路径不可存取，生日记录自动备份失败!")});
    EXPECT_TRUE(backupFiles().isEmpty());
}

TEST_F(ContactBackupTest, ADatabaseFileAsChosenBaseIsAnAccessError)
{
    QFile db(path);
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    const QByteArray before = db.readAll();
    db.close();
    g().gSetup.intAutoBkup = 1;
    for (const QString& base : {path, file(QStringLiteral("natus5_bak.db")), file(QStringLiteral("natus5_tmp.db"))}) {
        g().gSetup.strAutoBkup = base;
        for (int turn = 0; turn < 6; ++turn) {
            panels.clear();
            ASSERT_EQ(GetBirthFromMdb(), 1);
            EXPECT_EQ(panels, QStringList{QStringLiteral("1:严重警告:生日自动备份时文件访问出错！")});
        }
    }
    EXPECT_TRUE(backupFiles().isEmpty());
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    EXPECT_EQ(db.readAll(), before);
}

// Every file kept beside the database is refused as the base, above all the
// journal another station is rolling a transaction back from.
TEST_F(ContactBackupTest, AFileKeptBesideTheDatabaseAsChosenBaseIsAnAccessError)
{
    fakes().system.dir = folder.root();  // the program's folder holds its settings file
    AddContact(g().gCnLocal, TestContact(QStringLiteral("甲")));
    Db other;
    ASSERT_TRUE(other.open(path, DbDefaultKey()));
    ASSERT_TRUE(other.begin());
    ASSERT_TRUE(other.exec(QStringLiteral("UPDATE birthday SET About = '改过'")));
    const QString journal = path + QStringLiteral("-journal");
    const QByteArray rollback = bytes(journal);
    ASSERT_FALSE(rollback.isEmpty());

    g().gCnLocal.setBusyTimeout(100);  // the load's own writes wait on the open transaction
    g().gSetup.intAutoBkup = 1;
    for (const char* name : {"natus5.db-journal", "natus5_dxmarks.db", "natus5_dxmarks.db-wal", "natus5.ini"}) {
        g().gSetup.strAutoBkup = file(QString::fromUtf8(name));
        g().gBkupTurn = 5;  // the next load's turn 0 writes the base itself
        panels.clear();
        ASSERT_EQ(GetBirthFromMdb(), 1) << name;
        EXPECT_EQ(panels, QStringList{QStringLiteral("1:严重警告:生日自动备份时文件访问出错！")}) << name;
    }
    EXPECT_EQ(bytes(journal), rollback);
    EXPECT_TRUE(other.rollback());
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT About FROM birthday")).toString(), QStringLiteral("甲"));
    EXPECT_TRUE(backupFiles().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("natus5_dxmarks.db"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("natus5.ini"))));
}

TEST_F(ContactBackupTest, ChosenPathWithoutFolderIsAnAccessError)
{
    g().gSetup.intAutoBkup = 1;
    g().gSetup.strAutoBkup = QStringLiteral("备份.txt");
    g().gTxStatus[1] = QStringLiteral("旧的提示");
    ASSERT_EQ(GetBirthFromMdb(), 1);
    EXPECT_EQ(panels, QStringList{QStringLiteral("1:严重警告:生日自动备份时文件访问出错！")});
    EXPECT_EQ(g().gTxStatus[1], QStringLiteral("旧的提示"));
}

// A backup that cannot be written leaves the last good file of its turn as it
// was, and the contacts load all the same.
TEST_F(ContactBackupTest, FailedWriteKeepsTheLastGoodBackup)
{
    AddContact(g().gCnLocal, TestContact(QStringLiteral("甲")));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    const QByteArray good = bytes(turnFile(1));
    ASSERT_FALSE(good.isEmpty());
    AddContact(g().gCnLocal, TestContact(QStringLiteral("乙")));

    const QString temp = turnFile(1) + QStringLiteral(".tmp");
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"cannot create", [&] { QDir().mkpath(temp); }},
        {"cannot write", [&] { ASSERT_EQ(symlink("/dev/full", QFile::encodeName(temp).constData()), 0); }},
    };
    for (const auto& c : cases)
        for (const bool putOff : {false, true}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(putOff ? "put off" : "in the load");
            g().gBkupTurn = 0;
            panels.clear();
            c.arrange();
            ASSERT_EQ(putOff ? GetBirthFromMdbBackupLater() : GetBirthFromMdb(), 1);
            if (putOff) {
                EXPECT_TRUE(WritePutOffBirthBackup());
            }
            EXPECT_EQ(g().gBirth.size(), 2u);
            EXPECT_EQ(panels.value(panels.size() - 1), QStringLiteral("1:严重警告:生日自动备份时文件访问出错！"));
            EXPECT_EQ(bytes(turnFile(1)), good);
            QDir(temp).removeRecursively();
            QFile::remove(temp);
        }
}

TEST_F(ContactBackupTest, FailedLoadKeepsTheLastGoodBackup)
{
    AddContact(g().gCnLocal, TestContact(QStringLiteral("甲")));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    const QByteArray good = bytes(turnFile(1));
    AddContact(g().gCnLocal, TestContact(QStringLiteral("乙")).set(QStringLiteral("intNums"), QVariant()));
    g().gBkupTurn = 0;
    EXPECT_EQ(GetBirthFromMdb(), -1);
    EXPECT_EQ(bytes(turnFile(1)), good);
    EXPECT_EQ(backupFiles(), QStringList{QFileInfo(turnFile(1)).fileName()});  // no temporary file left
}

// A text column that holds Null (only a file another program wrote has one)
// reads as empty: the contact is listed and backed up, no load fails.
TEST_F(ContactBackupTest, ANullTextReadsAsEmpty)
{
    AddContact(g().gCnLocal, TestContact(QStringLiteral("甲")).set(QStringLiteral("Tel"), QVariant()));
    ExecOn(path, QStringLiteral("UPDATE birthday SET Company = NULL, Sex = NULL, Beizhu = NULL"));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    ASSERT_EQ(g().gBirth.size(), 1u);
    EXPECT_TRUE(g().gBirth[0].Tel.isEmpty());
    EXPECT_EQ(lines(turnFile(1)).size(), 2);
}

// A new or emptied database never takes the place of the contacts a turn's
// file holds: an empty list writes nothing, a list of less than half of
// them (and at least 10 fewer) is written beside it; panel 1 says so. In the
// load and put off alike.
TEST_F(ContactBackupTest, AFileThatHoldsContactsIsNeverReplacedByAnEmptyOrMuchSmallerList)
{
    for (int i = 0; i < 30; ++i)
        AddContact(g().gCnLocal, GeneratedContact(i));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    const QByteArray full = bytes(turnFile(1));
    ASSERT_EQ(BirthBackupContacts(turnFile(1)), 30);
    ASSERT_EQ(BirthBackupContacts(turnFile(1), 5), 5);
    const QString beside = file(QStringLiteral("生日自动备份1_新.txt"));
    const auto load = [this](bool putOff) {
        g().gBkupTurn = 0;
        panels.clear();
        ASSERT_EQ(putOff ? GetBirthFromMdbBackupLater() : GetBirthFromMdb(), 1);
        if (putOff) {
            EXPECT_TRUE(WritePutOffBirthBackup());
        }
    };
    for (const bool putOff : {false, true}) {
        SCOPED_TRACE(putOff ? "put off" : "in the load");
        ExecOn(path, QStringLiteral("DELETE FROM birthday WHERE ID NOT IN (SELECT ID FROM birthday ORDER BY ID LIMIT 5)"));
        load(putOff);
        EXPECT_EQ(bytes(turnFile(1)), full);
        EXPECT_EQ(BirthBackupContacts(beside), 5);
        EXPECT_EQ(panels.constLast(),
                  QStringLiteral("1:生日自动备份:未覆盖生日自动备份1.txt(存有30个联系人),5个联系人写入生日自动备份1_新.txt"));

        ExecOn(path, QStringLiteral("DELETE FROM birthday"));
        QFile::remove(beside);
        load(putOff);
        EXPECT_EQ(bytes(turnFile(1)), full);
        EXPECT_FALSE(QFileInfo::exists(beside));
        EXPECT_EQ(panels.constLast(), QStringLiteral("1:生日自动备份:联系人为空,未覆盖生日自动备份1.txt(存有30个联系人)"));
        EXPECT_EQ(backupFiles(), QStringList{QFileInfo(turnFile(1)).fileName()}) << "no temporary file left";
        for (int i = 0; i < 30; ++i)
            AddContact(g().gCnLocal, GeneratedContact(i));
    }

    // A few lost, or half and fewer than 10: the list replaces the file as usual.
    for (const auto& [keep, before] : {std::pair{21, 30}, std::pair{3, 12}}) {
        ExecOn(path, QStringLiteral("DELETE FROM birthday"));
        for (int i = 0; i < before; ++i)
            AddContact(g().gCnLocal, GeneratedContact(i));
        load(false);
        ExecOn(path, QStringLiteral("DELETE FROM birthday WHERE ID NOT IN (SELECT ID FROM birthday ORDER BY ID LIMIT ?)"),
               {keep});
        load(false);
        EXPECT_EQ(BirthBackupContacts(turnFile(1)), keep);
        EXPECT_EQ(panels.constLast(), QStringLiteral("1:生日自动备份完毕!"));
    }
    EXPECT_FALSE(QFileInfo::exists(beside));
}

// After a list cut on purpose the newest contacts are in the …_新.txt: an
// emptied database names it before the older list it keeps.
TEST_F(ContactBackupTest, AnEmptyListNamesTheNewestCopyBeforeTheOlderListItKeeps)
{
    for (int i = 0; i < 30; ++i)
        AddContact(g().gCnLocal, GeneratedContact(i));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    ExecOn(path, QStringLiteral("DELETE FROM birthday WHERE ID NOT IN (SELECT ID FROM birthday ORDER BY ID LIMIT 5)"));
    g().gBkupTurn = 0;
    ASSERT_EQ(GetBirthFromMdb(), 1);
    ASSERT_EQ(BirthBackupContacts(file(QStringLiteral("生日自动备份1_新.txt"))), 5);

    ExecOn(path, QStringLiteral("DELETE FROM birthday"));
    g().gBkupTurn = 0;
    panels.clear();
    ASSERT_EQ(GetBirthFromMdb(), 1);
    EXPECT_EQ(panels.constLast(), QStringLiteral("1:生日自动备份:联系人为空,最新的文本备份是生日自动备份1_新.txt(存有5个联系人),"
                                                 "未覆盖生日自动备份1.txt(存有30个联系人)"));
    EXPECT_EQ(BirthBackupContacts(turnFile(1)), 30);
    EXPECT_EQ(BirthBackupContacts(file(QStringLiteral("生日自动备份1_新.txt"))), 5);
}

// A turn's file saved again by an editor in another encoding holds its
// contacts all the same: a new or emptied database leaves it as it is, and
// the panel counts them.
TEST_F(ContactBackupTest, ABackupSavedAgainInAnotherEncodingIsKeptFromAnEmptyList)
{
    for (int i = 0; i < 30; ++i)
        AddContact(g().gCnLocal, GeneratedContact(i));
    ASSERT_EQ(GetBirthFromMdb(), 1);
    const QString text = FromAnsi(bytes(turnFile(1)));
    ExecOn(path, QStringLiteral("DELETE FROM birthday"));
    for (const QString& encoding : UserTextEncodings()) {
        SCOPED_TRACE(encoding.toStdString());
        const QByteArray saved = InEncoding(text, encoding);
        {
            QFile f(turnFile(1));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(saved);
        }
        ASSERT_EQ(BirthBackupContacts(turnFile(1)), 30);
        g().gBkupTurn = 0;
        panels.clear();
        ASSERT_EQ(GetBirthFromMdb(), 1);
        EXPECT_EQ(bytes(turnFile(1)), saved);
        EXPECT_EQ(panels.constLast(), QStringLiteral("1:生日自动备份:联系人为空,未覆盖生日自动备份1.txt(存有30个联系人)"));
    }
}

TEST_F(ContactBackupTest, SlaveAdvancesTheTurnButWritesNothing)
{
    g().gSetup.strC_S = QStringLiteral("C");
    ASSERT_EQ(GetBirthFromMdb(), 1);
    ASSERT_EQ(GetBirthFromMdb(), 1);
    EXPECT_EQ(g().gBkupTurn, 2);
    EXPECT_TRUE(backupFiles().isEmpty());
    EXPECT_TRUE(panels.isEmpty());
}

// The contacts a text backup holds: its lines after the title line whose
// name is not empty, whatever comes before it (a full export's settings)
// and whether or not the last line has its end; in each encoding an editor
// saves it in again, as the import reads it.
TEST(ContactBackupNames, ContactsCountedAfterTheTitleLine)
{
    TestFolder folder;
    const QString title = BirthBackupTitles().join(QLatin1Char('\t'));
    const struct {
        const char* name;
        QString text;
        int contacts;
    } cases[] = {
        {"title only", title + QStringLiteral("\r\n"), 0},
        {"two", title + QStringLiteral("\r\n甲\t\r\n乙\t\r\n"), 2},
        {"last line without its end", title + QStringLiteral("\r\n甲\t\r\n乙\t"), 2},
        {"blank lines", title + QStringLiteral("\r\n\r\n甲\t\r\n\r\n"), 1},
        {"no name", title + QStringLiteral("\r\n 　,\t客户\r\nab\t\r\n\t\t\r\n"), 1},
        {"settings first", QStringLiteral("[设置]\r\n甲=1\r\n") + title + QStringLiteral("\r\n乙\t\r\n"), 1},
        {"no title", QStringLiteral("甲\t\r\n乙\t\r\n"), 0},
        {"empty", QString(), 0},
    };
    for (const QString& encoding : UserTextEncodings())
        for (const auto& c : cases) {
            const QString path = folder.path(QStringLiteral("b.txt"));
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(InEncoding(c.text, encoding));
            f.close();
            EXPECT_EQ(BirthBackupContacts(path), c.contacts) << c.name << " " << encoding.toStdString();
        }
    EXPECT_EQ(BirthBackupContacts(folder.path(QStringLiteral("none.txt"))), 0);
    EXPECT_EQ(BirthBackupBeside(QStringLiteral("/d/生日自动备份1.txt")), QStringLiteral("/d/生日自动备份1_新.txt"));
}

TEST(ContactBackupNames, FileOfTurnAndSeparator)
{
    EXPECT_EQ(BirthBackupFileOfTurn(QStringLiteral("/d/生日自动备份.txt"), 0), QStringLiteral("/d/生日自动备份.txt"));
    EXPECT_EQ(BirthBackupFileOfTurn(QStringLiteral("/d/生日自动备份.txt"), 3), QStringLiteral("/d/生日自动备份3.txt"));
    EXPECT_EQ(BirthBackupFileOfTurn(QStringLiteral("/d/x.dat"), 5), QStringLiteral("/d/x5.txt"));
    EXPECT_EQ(BirthBackupDateSeparator(), QStringLiteral("-"));
}

}  // namespace
