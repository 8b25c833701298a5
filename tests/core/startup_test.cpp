#include "core/contact_backup.h"
#include "core/contact_cache.h"
#include "core/database.h"
#include "core/schema_upgrade.h"
#include "core/startup.h"
#include "core/tab_type.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "platform/ansi_codec.h"
#include "platform/db.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/user_text.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <thread>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray fileBytes(const QString& path);

class StartupTest : public testing::Test {
protected:
    void SetUp() override { fakes().system.dir = folder.root(); }
    void TearDown() override
    {
        gCompactStepHook = nullptr;
        DbFault::disarm();
    }
    // Runs Main; true when it handed over to the main window.
    bool run(const QString& commandLine = QString())
    {
        handedOver = false;
        const bool r = Main(commandLine, [this](bool s) {
            handedOver = true;
            shown = s;
        });
        WaitForStartBackup();
        EXPECT_EQ(r, handedOver);
        return r;
    }
    QString file(const QString& name) const { return folder.path(name); }
    const MsgBoxCall& lastBox() const { return fakes().prompter.calls.constLast(); }

    TestFolder folder;
    bool handedOver = false;
    bool shown = false;
};

TEST_F(StartupTest, AnEmptyProgramFolderGetsADatabaseAndItsBackup)
{
    ASSERT_TRUE(run());
    EXPECT_TRUE(shown);
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("natus5.db"))));
    EXPECT_TRUE(QFileInfo::exists(file(QStringLiteral("natus5_bak.db"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("natus5_tmp.db"))));
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    const Station& s = g();
    EXPECT_EQ(s.gAppPath, folder.root());
    EXPECT_EQ(s.gComputer, QStringLiteral("station-a"));
    EXPECT_TRUE(s.isMaster());
    EXPECT_EQ(s.gSetup.strInitType.str(), QStringLiteral("客户"));
    EXPECT_EQ(s.gSkinColor[14][4], QStringLiteral("7B97E0"));
    EXPECT_EQ(s.gSkinColor[1][4], QStringLiteral("Dbd187"));
    // The backup is a database in its own right, with the same key.
    EXPECT_EQ(ValueOn(file(QStringLiteral("natus5_bak.db")), QStringLiteral("SELECT strC_S FROM tishidata")).toString(),
              QStringLiteral("S"));
}

TEST_F(StartupTest, AMissingDatabaseBesideItsBackupIsNeverRecreated)
{
    const QString bak = file(QStringLiteral("natus5_bak.db"));
    MakeTestDb(bak);
    ExecOn(bak, QStringLiteral("INSERT INTO Chenhu (Name) VALUES ('老师')"));
    QFile b(bak);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    const QByteArray before = b.readAll();
    b.close();

    EXPECT_FALSE(run());
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    // Copied, not renamed: the backup stays whatever happens to the copy.
    EXPECT_EQ(lastBox().text, QStringLiteral("    本地生日数据库文件:") + file(QStringLiteral("natus5.db")) +
                                  QStringLiteral("不存在!\n    它的备份") + bak +
                                  QStringLiteral("还在:可以把该备份复制为natus5.db后重新启动。"));
    EXPECT_EQ(lastBox().icon, MsgIcon::Critical);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("natus5.db"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("natus5_tmp.db"))));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), before);
    EXPECT_EQ(QDir(folder.root()).entryList(QDir::Files), QStringList{QStringLiteral("natus5_bak.db")});
}

TEST_F(StartupTest, ASecondInstanceIsRefused)
{
    fakes().instance.answer = InstanceLockResult::HeldByAnother;
    EXPECT_FALSE(run());
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(lastBox().text, QStringLiteral("云雀生日提醒v5.2已经处于运行状态"));
    EXPECT_EQ(lastBox().title, QStringLiteral("云雀生日提醒v5.2"));
    EXPECT_EQ(lastBox().icon, MsgIcon::Information);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("natus5.db"))));
}

// A lock file whose holder cannot be told: named, with the one step that
// frees it, never told as a running program; the step fits what is there
// and loses nothing.
struct LockKind {
    const char* name;
    std::function<void(const QString& path)> make;
    const char* step;
};
void PrintTo(const LockKind& c, std::ostream* os) { *os << c.name; }

class UndecidedLock : public StartupTest, public testing::WithParamInterface<LockKind> {};

TEST_P(UndecidedLock, NamesTheStepThatFreesIt)
{
    const QString lock = file(QStringLiteral("natus5.lock"));
    if (GetParam().make)
        GetParam().make(lock);
    fakes().instance.answer = InstanceLockResult::Undecided;
    EXPECT_FALSE(run());
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(lastBox().text, QStringLiteral("    数据文件夹:") + folder.root() +
                                  QStringLiteral("中的natus5.lock无法判断是否有程序正在使用!\n"
                                                 "    如果没有云雀生日提醒v5.2在该文件夹上运行(在任何一台计算机上),") +
                                  QString::fromUtf8(GetParam().step) + QStringLiteral("后重新启动。"));
    EXPECT_EQ(lastBox().icon, MsgIcon::Critical);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("natus5.db"))));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UndecidedLock,
    testing::Values(LockKind{"none", nullptr, "请删除该文件"},
                    LockKind{"file",
                             [](const QString& p) {
                                 QFile f(p);
                                 f.open(QIODevice::WriteOnly);
                             },
                             "请删除该文件"},
                    LockKind{"folder", [](const QString& p) { QDir().mkpath(p + QStringLiteral("/kept")); },
                             "请把该文件夹改名或移到别处(其中的文件都会保留)"},
                    LockKind{"pipe", [](const QString& p) { ::mkfifo(QFile::encodeName(p).constData(), 0600); },
                             "请删除该管道(它不保存任何数据)"},
                    LockKind{"socket",
                             [](const QString& p) {
                                 const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                                 sockaddr_un a{};
                                 a.sun_family = AF_UNIX;
                                 const QByteArray name = QFile::encodeName(p);
                                 ASSERT_LT(size_t(name.size()), sizeof a.sun_path);
                                 std::memcpy(a.sun_path, name.constData(), size_t(name.size()));
                                 ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
                                 ::close(fd);
                             },
                             "请删除该套接字(它不保存任何数据)"},
                    LockKind{"link",
                             [](const QString& p) {
                                 QDir().mkpath(p + QStringLiteral(".target"));
                                 QFile::link(p + QStringLiteral(".target"), p);
                             },
                             "请删除该链接(它所指向的文件或文件夹不受影响)"}),
    [](const testing::TestParamInfo<LockKind>& i) { return std::string(i.param.name); });

TEST_F(StartupTest, AKeyFromTheSettingsFileOpensTheDatabase)
{
    QFile ini(file(QStringLiteral("natus5.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Database]\nPassword=246810\n");
    ini.close();
    ASSERT_TRUE(run());
    Db db;
    EXPECT_FALSE(db.open(file(QStringLiteral("natus5.db")), DbDefaultKey()));
    EXPECT_TRUE(db.open(file(QStringLiteral("natus5.db")), QStringLiteral("246810")));
}

struct KeyCase {
    const char* name;
    const char* ini;
    bool withDatabase;  // else a first run
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class EmptyKeySetting : public StartupTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(EmptyKeySetting, NamesTheSettingAndLeavesNothingBehind)
{
    if (GetParam().withDatabase)
        folder.newDb();
    QFile ini(file(QStringLiteral("natus5.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(GetParam().ini);
    ini.close();
    const QStringList before = QDir(folder.root()).entryList(QDir::Files);

    EXPECT_FALSE(run());
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_TRUE(lastBox().text.contains(QStringLiteral("[Database] Password")));
    EXPECT_TRUE(lastBox().text.contains(file(QStringLiteral("natus5.ini"))));
    EXPECT_FALSE(lastBox().text.contains(QStringLiteral("连接建立失败")));
    EXPECT_EQ(lastBox().icon, MsgIcon::Critical);
    EXPECT_EQ(QDir(folder.root()).entryList(QDir::Files), before);
}

INSTANTIATE_TEST_SUITE_P(Values, EmptyKeySetting,
                         testing::Values(KeyCase{"empty", "[Database]\nPassword=\n", true},
                                         KeyCase{"empty_first_run", "[Database]\nPassword=\n", false},
                                         KeyCase{"list", "[Database]\nPassword=12,34\n", false},
                                         KeyCase{"quoted_empty", "[Database]\nPassword=\"\"\n", true}),
                         [](const testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

// A database that does not open is told by its cause: a path that names no
// file, a key that does not open it (the backup beside it, with the same key,
// tells a wrong key from a damaged first page), a damaged file. Only a damaged
// file is pointed at its backup, and only once it is kept aside; nothing is
// created or changed.
struct BadPath {
    const char* name;
    std::function<QString(const TestFolder&)> make;
    // The box's text, from the path, its folder and the settings file.
    std::function<QString(const QString& path, const QString& dir, const QString& ini)> told;
};

void PrintTo(const BadPath& c, std::ostream* os) { *os << c.name; }

QString FileHead(const QString& path) { return QStringLiteral("    本地生日数据库文件:") + path; }
QString CheckThePath() { return QStringLiteral("    请检查启动命令行中的数据库文件路径是否正确。"); }
QString KeyOpensNot(const QString& path, const QString& ini)
{
    return QStringLiteral("    设置文件") + ini +
           QStringLiteral("中没有数据库密码[Database] Password,缺省的数据库密码打不开本地生日数据库文件:") + path +
           QStringLiteral("!\n");
}
QString Damaged(const QString& path) { return FileHead(path) + QStringLiteral("已损坏(或者不是生日数据库),无法打开!\n"); }
// The advice for a damaged file whose backup is in `dir`, with the backup's time.
QString KeepAsideThenCopy(const QString& dir)
{
    const QString bak = dir + QStringLiteral("natus5_bak.db");
    return QStringLiteral("    完好的备份在") + bak + QStringLiteral("(备份于") +
           QFileInfo(bak).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
           QStringLiteral("):请先把损坏的文件改名保存(例如改为natus5_damaged.db),再把该备份复制为natus5.db,然后重新启动。");
}
QString NotOurs(const QString& path) { return FileHead(path) + QStringLiteral("不是生日数据库文件!\n"); }
// The second cause of two files the key does not open, on a command line.
QString OrBothDamaged()
{
    return QStringLiteral("\n    如果这样还打不开,可能是这两个文件都已损坏:请保留这两个文件,不要删除或覆盖它们。");
}
// Junk over page 1 of a database past its salt: no page of it opens, and
// only a later page tells the key right.
void DamageFirstPage(const QString& path)
{
    QFile x(path);
    x.open(QIODevice::ReadWrite);
    x.seek(1024);
    x.write("xxxxxxxx");
}

QString MakeTextFile(const TestFolder& f, const QString& name, const QByteArray& bytes)
{
    QFile x(f.path(name));
    x.open(QIODevice::WriteOnly);
    x.write(bytes);
    return f.path(name);
}

// A database of key 111111 in `sub`, with its backup beside it when asked.
QString OtherKeyDb(const TestFolder& f, const QString& sub, bool withBackup)
{
    const QString p = f.path(sub + QStringLiteral("/natus5.db"));
    QDir().mkpath(f.path(sub));
    CreateDatabase(p, QStringLiteral("111111"));
    if (withBackup)
        QFile::copy(p, f.path(sub + QStringLiteral("/natus5_bak.db")));
    return p;
}

class BadCommandLine : public StartupTest, public testing::WithParamInterface<BadPath> {};

TEST_P(BadCommandLine, TellsTheCauseAndChangesNothing)
{
    const QString path = GetParam().make(folder);
    const QString dir = QFileInfo(path).absolutePath() + QLatin1Char('/');
    const auto filesOf = [&dir] {
        QStringList out;
        for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files, QDir::Name)) {
            QFile file(f.filePath());
            file.open(QIODevice::ReadOnly);
            out << f.fileName() + QLatin1Char(' ') + QString::fromLatin1(file.readAll().toHex().left(64)) +
                       QString::number(f.size());
        }
        return out;
    };
    const QStringList before = filesOf();

    EXPECT_FALSE(run(path));
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(lastBox().text, GetParam().told(path, dir, file(QStringLiteral("natus5.ini"))));
    EXPECT_EQ(lastBox().icon, MsgIcon::Critical);
    EXPECT_EQ(filesOf(), before);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("natus5.db"))));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, BadCommandLine,
    testing::Values(
        BadPath{"missing", [](const TestFolder& f) { return f.path(QStringLiteral("data/natus5.db")); },
                [](const QString& p, const QString&, const QString&) -> QString {
                    return FileHead(p) + QStringLiteral("不存在!\n") + CheckThePath();
                }},
        BadPath{"quoted",
                [](const TestFolder& f) -> QString { return QLatin1Char('"') + f.newDb(QStringLiteral("q")) + QLatin1Char('"'); },
                [](const QString& p, const QString&, const QString&) -> QString {
                    return FileHead(p) + QStringLiteral("不存在!\n") + CheckThePath();
                }},
        BadPath{"directory",
                [](const TestFolder& f) {
                    QDir().mkpath(f.path(QStringLiteral("adir")));
                    return f.path(QStringLiteral("adir"));
                },
                [](const QString& p, const QString&, const QString&) -> QString {
                    return FileHead(p) + QStringLiteral("是一个文件夹,不是数据库文件!\n") + CheckThePath();
                }},
        BadPath{"pipe",
                [](const TestFolder& f) {
                    const QString p = f.path(QStringLiteral("apipe"));
                    ::mkfifo(QFile::encodeName(p).constData(), 0600);
                    return p;
                },
                [](const QString& p, const QString&, const QString&) -> QString { return NotOurs(p) + CheckThePath(); }},
        BadPath{"not_a_database",
                [](const TestFolder& f) {
                    return MakeTextFile(f, QStringLiteral("notes.txt"), "this is not a database, just some text\n");
                },
                [](const QString& p, const QString&, const QString&) -> QString { return NotOurs(p) + CheckThePath(); }},
        // Never the advice to copy the backup over its name.
        BadPath{"contacts_file_beside_a_backup",
                [](const TestFolder& f) {
                    QFile::copy(f.newDb(QStringLiteral("c")), f.path(QStringLiteral("c/natus5_bak.db")));
                    return MakeTextFile(f, QStringLiteral("c/contacts.csv"),
                                        QStringLiteral("姓名,移动电话,公历生日\r\n张三,13800000000,1980-03-05\r\n").toUtf8());
                },
                [](const QString& p, const QString&, const QString&) -> QString { return NotOurs(p) + CheckThePath(); }},
        // Short, in UTF-16, or of no whole number of pages: none of them a
        // database, whatever the backup beside them.
        BadPath{"short_text_beside_a_backup",
                [](const TestFolder& f) {
                    QFile::copy(f.newDb(QStringLiteral("st")), f.path(QStringLiteral("st/natus5_bak.db")));
                    return MakeTextFile(f, QStringLiteral("st/a.csv"), "a,b\r\n1,2\r\n");
                },
                [](const QString& p, const QString&, const QString&) -> QString { return NotOurs(p) + CheckThePath(); }},
        BadPath{"utf16_text_of_whole_pages_beside_a_backup",
                [](const TestFolder& f) {
                    QFile::copy(f.newDb(QStringLiteral("u")), f.path(QStringLiteral("u/natus5_bak.db")));
                    QString text = QStringLiteral("姓名\t移动电话\r\n张三\t13800000000\r\n");
                    text = text.leftJustified(4095, QLatin1Char(' '));
                    QByteArray bytes("\xFF\xFE", 2);
                    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
                    return MakeTextFile(f, QStringLiteral("u/contacts.txt"), bytes);
                },
                [](const QString& p, const QString&, const QString&) -> QString { return NotOurs(p) + CheckThePath(); }},
        BadPath{"bytes_of_no_whole_page_beside_a_backup",
                [](const TestFolder& f) {
                    QFile::copy(f.newDb(QStringLiteral("b")), f.path(QStringLiteral("b/natus5_bak.db")));
                    QByteArray bytes;
                    for (int i = 0; i < 3000; ++i)
                        bytes += char(i * 7);
                    return MakeTextFile(f, QStringLiteral("b/photo.bin"), bytes);
                },
                [](const QString& p, const QString&, const QString&) -> QString { return NotOurs(p) + CheckThePath(); }},
        // A picture of whole pages, beside a backup.
        BadPath{"picture_beside_a_backup",
                [](const TestFolder& f) {
                    QFile::copy(f.newDb(QStringLiteral("p")), f.path(QStringLiteral("p/natus5_bak.db")));
                    QByteArray bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
                    for (int i = 0; bytes.size() < 4096; ++i)
                        bytes += char(i * 13);
                    return MakeTextFile(f, QStringLiteral("p/photo.jpg"), bytes);
                },
                [](const QString& p, const QString&, const QString&) -> QString { return NotOurs(p) + CheckThePath(); }},
        BadPath{"workbook",
                [](const TestFolder& f) {
                    return MakeTextFile(f, QStringLiteral("list.xlsx"), QByteArray("PK\x03\x04\x14\x00\x06\x00", 8));
                },
                [](const QString& p, const QString&, const QString&) -> QString { return NotOurs(p) + CheckThePath(); }},
        BadPath{"other_key", [](const TestFolder& f) { return OtherKeyDb(f, QStringLiteral("k"), false); },
                [](const QString& p, const QString&, const QString& ini) -> QString {
                    return KeyOpensNot(p, ini) + QStringLiteral("    可能是密码不对,也可能是该文件已损坏或者不是生日数据库。");
                }},
        BadPath{"other_key_with_backup", [](const TestFolder& f) { return OtherKeyDb(f, QStringLiteral("kb"), true); },
                [](const QString& p, const QString&, const QString& ini) -> QString {
                    return KeyOpensNot(p, ini) +
                           QStringLiteral("    它的备份natus5_bak.db也打不开:请把该设置改为这个数据库的密码后重新启动。") +
                           OrBothDamaged();
                }},
        BadPath{"empty_file", [](const TestFolder& f) { return MakeTextFile(f, QStringLiteral("empty.db"), {}); },
                [](const QString& p, const QString&, const QString&) -> QString {
                    return Damaged(p) + QStringLiteral("    该文件夹中没有它的备份natus5_bak.db!");
                }},
        BadPath{"damaged_first_page",
                [](const TestFolder& f) {
                    const QString p = f.newDb(QStringLiteral("d"));
                    QFile::copy(p, f.path(QStringLiteral("d/natus5_bak.db")));
                    QFile x(p);
                    x.open(QIODevice::ReadWrite);
                    x.seek(1024);
                    x.write("xxxxxxxx");
                    return p;
                },
                [](const QString& p, const QString& dir, const QString&) -> QString {
                    return Damaged(p) + KeepAsideThenCopy(dir);
                }},
        // Page 1 of both: a later page the key checks tells damage from
        // another key.
        BadPath{"damaged_first_pages_of_both",
                [](const TestFolder& f) {
                    const QString p = f.newDb(QStringLiteral("d2"));
                    QFile::copy(p, f.path(QStringLiteral("d2/natus5_bak.db")));
                    DamageFirstPage(p);
                    DamageFirstPage(f.path(QStringLiteral("d2/natus5_bak.db")));
                    return p;
                },
                [](const QString& p, const QString& dir, const QString&) -> QString {
                    const QString bak = dir + QStringLiteral("natus5_bak.db");
                    return Damaged(p) + QStringLiteral("    它的备份") + bak + QStringLiteral("(备份于") +
                           QFileInfo(bak).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                           QStringLiteral(")也已损坏,不能用来恢复!请保留这两个文件,不要删除或覆盖它们。");
                }},
        BadPath{"damaged_first_page_without_backup",
                [](const TestFolder& f) {
                    const QString p = f.newDb(QStringLiteral("d1"));
                    DamageFirstPage(p);
                    return p;
                },
                [](const QString& p, const QString&, const QString&) -> QString {
                    return Damaged(p) + QStringLiteral("    该文件夹中没有它的备份natus5_bak.db!");
                }},
        // The key opens the first page; the table list past it is gone.
        BadPath{"cut_after_its_first_page",
                [](const TestFolder& f) {
                    const QString p = f.newDb(QStringLiteral("t"));
                    QFile::copy(p, f.path(QStringLiteral("t/natus5_bak.db")));
                    QFile(p).resize(4096);
                    return p;
                },
                [](const QString& p, const QString& dir, const QString&) -> QString {
                    return Damaged(p) + KeepAsideThenCopy(dir);
                }},
        BadPath{"cut_in_half",
                [](const TestFolder& f) {
                    const QString p = f.newDb(QStringLiteral("h"));
                    QFile::copy(p, f.path(QStringLiteral("h/natus5_bak.db")));
                    QFile(p).resize(QFileInfo(p).size() / 2);
                    return p;
                },
                [](const QString& p, const QString& dir, const QString&) -> QString {
                    return Damaged(p) + KeepAsideThenCopy(dir);
                }},
        BadPath{"damaged_schema_page",
                [](const TestFolder& f) {
                    const QString p = f.newDb(QStringLiteral("s"));
                    QFile::copy(p, f.path(QStringLiteral("s/natus5_bak.db")));
                    DamageRootPage(p, QStringLiteral("schema_version"));
                    return p;
                },
                [](const QString& p, const QString& dir, const QString&) -> QString {
                    return Damaged(p) + KeepAsideThenCopy(dir);
                }}),
    [](const testing::TestParamInfo<BadPath>& i) { return std::string(i.param.name); });

// A damaged database is pointed at its backup only when the backup checks
// sound as the start checks a database; a damaged backup is named as such,
// with a step that loses nothing. Each damaged table of the database (the
// settings and the table list stop the start, the contacts do not) against
// each of the backup.
struct DamagedPair {
    const char* db;   // the table damaged in natus5.db
    const char* bak;  // the table damaged in natus5_bak.db, none when null
};
void PrintTo(const DamagedPair& c, std::ostream* os) { *os << c.db << " / " << (c.bak ? c.bak : "sound"); }

class DamagedPairs : public StartupTest, public testing::WithParamInterface<DamagedPair> {};

TEST_P(DamagedPairs, PointAtTheBackupOnlyWhenItIsSound)
{
    const QString db = file(QStringLiteral("natus5.db"));
    const QString bak = file(QStringLiteral("natus5_bak.db"));
    MakeTestDb(db);
    MakeTestDb(bak);
    DamageRootPage(db, QString::fromLatin1(GetParam().db));
    if (GetParam().bak)
        DamageRootPage(bak, QString::fromLatin1(GetParam().bak));
    const QString when = QStringLiteral("(备份于") + QFileInfo(bak).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                         QLatin1Char(')');
    const QString advice =
        GetParam().bak ? QStringLiteral("    它的备份") + bak + when +
                             QStringLiteral("也已损坏,不能用来恢复!请保留这两个文件,不要删除或覆盖它们。\n"
                                            "    可以把这两个文件改名保存(例如改为natus5_damaged.db和natus5_bak_damaged.db)"
                                            "后重新启动,程序会新建一个空的数据库。")
                       : KeepAsideThenCopy(folder.root() + QLatin1Char('/'));
    const QString table = QString::fromLatin1(GetParam().db);
    if (table == QLatin1String("birthday")) {
        // The program runs on the file; the start's check found it damaged.
        ASSERT_TRUE(run());
        EXPECT_EQ(DamagedDbWarning(), QStringLiteral("严重警告:数据库已损坏,启动校验失败!") +
                                          (GetParam().bak ? QStringLiteral("它的备份natus5_bak.db也已损坏")
                                                          : QStringLiteral("完好的备份在natus5_bak.db")));
        EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    } else {
        EXPECT_FALSE(run());
        ASSERT_EQ(fakes().prompter.calls.size(), 1);
        const QString head = table == QLatin1String("tishidata")
                                 ? QStringLiteral("    严重警告:数据库") + db + QStringLiteral("已损坏,设置信息读取失败,程序无法启动!\n")
                                 : Damaged(db);
        EXPECT_EQ(lastBox().text, head + advice);
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, DamagedPairs,
                         testing::Values(DamagedPair{"tishidata", nullptr}, DamagedPair{"tishidata", "birthday"},
                                         DamagedPair{"tishidata", "tishidata"}, DamagedPair{"tishidata", "schema_version"},
                                         DamagedPair{"schema_version", nullptr}, DamagedPair{"schema_version", "birthday"},
                                         DamagedPair{"schema_version", "tishidata"},
                                         DamagedPair{"schema_version", "schema_version"}, DamagedPair{"birthday", nullptr},
                                         DamagedPair{"birthday", "birthday"}, DamagedPair{"birthday", "tishidata"},
                                         DamagedPair{"birthday", "JsTx"}),
                         [](const testing::TestParamInfo<DamagedPair>& i) {
                             return std::string(i.param.db) + "_" + (i.param.bak ? i.param.bak : "sound");
                         });

// The starts a shop meets, one case a row: which database file is damaged
// (and where) or missing, which of the contacts' text backups are there: of
// which list, in which encoding, how old (copies of one age have the same
// time, as a copy of the folder that does not keep file times gives them).
// The box's advice is followed word for word, and the start after it (with
// the main window's first load of the contacts) has the newest contacts back:
// in the database, or in the text backup the advice names to import, which
// that start keeps whole. An older copy that holds many more is named too.
// No start leaves a text backup with fewer contacts.
enum class FileState { Sound, Missing, FirstPage, Settings, CutInHalf };
// The lists of the text backups, of the contacts L0 … L42 of the database:
// all of them; the first 10 (an older list); the shop's list before it was
// cut on purpose (L0 … L39) and the one after (L0 … L9 and the 3 added
// since, L40 … L42); a copy broken off in the line of L12.
enum class List { All, Few, BeforeCut, AfterCut, BrokenOff };
struct TextCopy {
    int turn;
    bool beside;  // the turn's …_新.txt
    List list;
    int minutesOld;
    const char* encoding = "GB18030";  // as an editor saved it again (UserTextEncodings)
};
struct StartCase {
    const char* name;
    FileState db, bak;
    std::vector<TextCopy> copies;
    int named;  // the copy whose import the advice asks for, -1 for none
    std::optional<List> fuller = {};  // the list of the older copy named beside it
    bool advised = true;  // the first start stops with a box
};
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

// Turn `newest` holds every contact, the other turns' older files fewer.
std::vector<TextCopy> NewestTurnOfAll(int newest)
{
    std::vector<TextCopy> copies;
    for (int turn = 0; turn <= 5; ++turn)
        copies.push_back(turn == newest ? TextCopy{turn, false, List::All, 1} : TextCopy{turn, false, List::Few, 60 * (turn + 2)});
    return copies;
}
// Every turn of the list before the cut, written by a run an hour at least
// before; `after` the loads since the cut, of the same run a minute apart.
std::vector<TextCopy> WithEncoding(std::vector<TextCopy> copies, const char* encoding)
{
    for (TextCopy& t : copies)
        t.encoding = encoding;
    return copies;
}
std::vector<TextCopy> AfterACut(std::initializer_list<int> after, int age = 0)
{
    std::vector<TextCopy> copies;
    for (int turn = 0; turn <= 5; ++turn)
        copies.push_back({turn, false, List::BeforeCut, age ? age : 600 - 60 * (turn == 0 ? 6 : turn)});
    int minutes = int(after.size());
    for (const int turn : after)
        copies.push_back({turn, true, List::AfterCut, age ? age : minutes--});
    return copies;
}

class AdviceFollowed : public StartupTest, public testing::WithParamInterface<StartCase> {
protected:
    static constexpr int kContacts = 43;
    QString copyFile(int turn, bool beside) const
    {
        const QString name = turn == 0 ? QStringLiteral("生日自动备份") : QStringLiteral("生日自动备份%1").arg(turn);
        return file(name + (beside ? QStringLiteral("_新.txt") : QStringLiteral(".txt")));
    }
    QStringList copyFiles() const
    {
        QStringList all;
        for (int turn = 0; turn <= 5; ++turn)
            all << copyFile(turn, false) << copyFile(turn, true);
        return all;
    }
    QList<int> counts() const
    {
        QList<int> n;
        for (const QString& f : copyFiles())
            n << BirthBackupContacts(f);
        return n;
    }
    // The main window's first load of the contacts, its backup put off and
    // then written.
    void firstLoad()
    {
        Station& st = g();
        st.gCnWork = &st.gCnLocal;
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        ASSERT_EQ(GetBirthFromMdbBackupLater(), 1);
        WritePutOffBirthBackup();
    }
    void spoil(const QString& path, FileState state)
    {
        switch (state) {
        case FileState::Sound: break;
        case FileState::Missing: QFile::remove(path); break;
        case FileState::FirstPage: DamageFirstPage(path); break;
        case FileState::Settings: DamageRootPage(path, QStringLiteral("tishidata")); break;
        case FileState::CutInHalf: QFile(path).resize(QFileInfo(path).size() / 2); break;
        }
    }
    static QByteArray listText(const QList<QByteArray>& lines, List list)
    {
        // lines[0] is the title line; each line ends in its CR.
        QList<QByteArray> take{lines[0]};
        const auto contacts = [&](int from, int to) {
            for (int i = from; i <= to; ++i)
                take << lines[i + 1];
        };
        switch (list) {
        case List::All: contacts(0, kContacts - 1); break;
        case List::Few: contacts(0, 9); break;
        case List::BeforeCut: contacts(0, 39); break;
        case List::AfterCut:
            contacts(0, 9);
            contacts(40, kContacts - 1);
            break;
        case List::BrokenOff:
            contacts(0, 11);
            take << lines[13].left(lines[13].size() / 2);
            return take.join('\n');
        }
        return take.join('\n') + '\n';
    }
};

TEST_P(AdviceFollowed, BringsTheNewestContactsBack)
{
    const StartCase& c = GetParam();
    const QString db = file(QStringLiteral("natus5.db"));
    const QString bak = file(QStringLiteral("natus5_bak.db"));
    MakeTestDb(db);
    {
        Db cn;
        ASSERT_TRUE(cn.open(db, DbDefaultKey()));
        ASSERT_TRUE(AddGeneratedContacts(cn, kContacts));
    }
    ASSERT_TRUE(QFile::copy(db, bak));
    // The contacts' lines, as the program writes them.
    OpenStation(g(), db);
    ASSERT_EQ(GetBirthFromMdb(), 1);
    g().gCnLocal.close();
    g().gBkupTurn = 0;  // a new program starts with turn 1 again
    QFile written(copyFile(1, false));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    written.close();
    ASSERT_TRUE(written.remove());
    ASSERT_EQ(lines.size(), kContacts + 2);
    const QDateTime now = QDateTime::currentDateTime();
    QMap<QString, QByteArray> kept;
    for (const TextCopy& t : c.copies) {
        const QString path = copyFile(t.turn, t.beside);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        kept[path] = InEncoding(FromAnsi(listText(lines, t.list)), QString::fromLatin1(t.encoding));
        ASSERT_EQ(f.write(kept[path]), kept[path].size());
        ASSERT_TRUE(f.flush());
        ASSERT_TRUE(f.setFileTime(now.addSecs(-60 * t.minutesOld), QFileDevice::FileModificationTime));
    }
    spoil(db, c.db);
    spoil(bak, c.bak);
    const QList<int> before = counts();

    // The first start: its box, or a start on a new database.
    const bool started = run();
    EXPECT_EQ(started, !c.advised);
    QString importFrom, fuller;
    if (c.advised) {
        ASSERT_EQ(fakes().prompter.calls.size(), 1);
        const QString advice = lastBox().text;
        SCOPED_TRACE(advice.toStdString());
        const auto says = [&advice](const char* words) { return advice.contains(QString::fromUtf8(words)); };
        const QString damagedName = file(QStringLiteral("natus5_damaged.db"));
        const QString bakDamagedName = file(QStringLiteral("natus5_bak_damaged.db"));
        if (says("请先把损坏的文件改名保存(例如改为natus5_damaged.db),再把该备份复制为natus5.db")) {
            ASSERT_TRUE(QFile::rename(db, damagedName));
            ASSERT_TRUE(QFile::copy(bak, db));
        } else if (says("可以把该备份复制为natus5.db")) {
            ASSERT_TRUE(QFile::copy(bak, db));
        } else if (says("可以把这两个文件改名保存(例如改为natus5_damaged.db和natus5_bak_damaged.db)后重新启动")) {
            ASSERT_TRUE(QFile::rename(db, damagedName));
            ASSERT_TRUE(QFile::rename(bak, bakDamagedName));
        } else if (says("可以把该文件改名保存(例如改为natus5_damaged.db)后重新启动")) {
            ASSERT_TRUE(QFile::rename(db, damagedName));
        } else if (says("可以把该备份改名保存(例如改为natus5_bak_damaged.db)后重新启动")) {
            ASSERT_TRUE(QFile::rename(bak, bakDamagedName));
        } else {
            FAIL() << "no step the test knows";
        }
        // Each file named with its count and time, to the second.
        const auto named = [&advice](const QString& words) {
            const qsizetype at = advice.indexOf(words);
            if (at < 0)
                return QString();
            QString path = advice.mid(at + words.size());
            const qsizetype end = path.indexOf(QStringLiteral("(存有"));
            const QString counted = path.mid(end);
            path.truncate(end);
            EXPECT_TRUE(counted.startsWith(QStringLiteral("(存有") + QString::number(BirthBackupContacts(path)) +
                                           QStringLiteral("个联系人,备份于") +
                                           QFileInfo(path).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss)"))));
            return path;
        };
        importFrom = named(QStringLiteral("导入联系人最新的文本备份"));
        fuller = named(QStringLiteral("较早的文本备份"));
        fakes().prompter.calls.clear();
        g().gBkupTurn = 0;
        ASSERT_TRUE(run());
    }
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    firstLoad();
    const QList<int> after = counts();
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_GE(after[i], before[i]) << copyFiles()[i].toStdString();

    if (c.named < 0) {
        EXPECT_TRUE(importFrom.isEmpty());
        EXPECT_EQ(g().gBirth.size(), size_t(c.advised ? kContacts : 0));
        return;
    }
    // On a new database: the text backup to import holds the newest list and
    // is kept whole by the start; so is every other one.
    EXPECT_TRUE(g().gBirth.empty());
    const TextCopy& newest = c.copies[size_t(c.named)];
    if (c.advised) {
        EXPECT_EQ(importFrom, copyFile(newest.turn, newest.beside));
        if (c.fuller) {
            const auto copy = std::find_if(c.copies.cbegin(), c.copies.cend(), [&](const TextCopy& t) {
                return copyFile(t.turn, t.beside) == fuller;
            });
            ASSERT_NE(copy, c.copies.cend()) << fuller.toStdString();
            EXPECT_EQ(copy->list, *c.fuller);
        } else {
            EXPECT_TRUE(fuller.isEmpty()) << fuller.toStdString();
        }
    }
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        QFile f(it.key());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), it.value()) << it.key().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdviceFollowed,
    testing::Values(
        StartCase{"settings_damaged_backup_sound", FileState::Settings, FileState::Sound, NewestTurnOfAll(1), -1},
        StartCase{"first_page_damaged_backup_sound", FileState::FirstPage, FileState::Sound, NewestTurnOfAll(1), -1},
        StartCase{"missing_backup_sound", FileState::Missing, FileState::Sound, NewestTurnOfAll(3), -1},
        StartCase{"both_settings_damaged", FileState::Settings, FileState::Settings, NewestTurnOfAll(1), 1},
        StartCase{"both_first_pages_damaged", FileState::FirstPage, FileState::FirstPage, NewestTurnOfAll(1), 1},
        StartCase{"cut_backup_first_page_damaged", FileState::CutInHalf, FileState::FirstPage, NewestTurnOfAll(0), 0},
        StartCase{"missing_backup_damaged", FileState::Missing, FileState::Settings, NewestTurnOfAll(1), 1},
        StartCase{"settings_damaged_no_backup", FileState::Settings, FileState::Missing, NewestTurnOfAll(5), 5},
        StartCase{"first_page_damaged_no_backup", FileState::FirstPage, FileState::Missing, NewestTurnOfAll(1), 1},
        StartCase{"neither_file_text_backups_only", FileState::Missing, FileState::Missing, NewestTurnOfAll(1), 1,
                  std::nullopt, false},
        // The list cut on purpose, written beside the older one since: the
        // newest is the …_新.txt, and the list before the cut is named too.
        StartCase{"list_cut_on_purpose", FileState::Settings, FileState::Settings, AfterACut({1}), 6, List::BeforeCut},
        StartCase{"two_loads_since_the_cut", FileState::FirstPage, FileState::Settings, AfterACut({1, 2}), 7,
                  List::BeforeCut},
        StartCase{"cut_list_no_backup", FileState::Settings, FileState::Missing, AfterACut({1, 2, 3}), 8, List::BeforeCut},
        StartCase{"neither_file_after_the_cut", FileState::Missing, FileState::Missing, AfterACut({1}), 6,
                  List::BeforeCut, false},
        // A folder copied without its files' times: the order the program
        // writes them in tells.
        StartCase{"times_copied_after_the_cut", FileState::Settings, FileState::Settings, AfterACut({1}, 5), 6,
                  List::BeforeCut},
        StartCase{"times_copied_one_run",
                  FileState::Settings,
                  FileState::FirstPage,
                  {{4, false, List::Few, 7}, {5, false, List::Few, 7}, {0, false, List::Few, 7}, {1, false, List::All, 7}},
                  3},
        // Text backups saved again by an editor in another encoding: each
        // one is a copy of the contacts, the newest named and kept.
        StartCase{"both_first_pages_damaged_utf8", FileState::FirstPage, FileState::FirstPage,
                  WithEncoding(NewestTurnOfAll(2), "UTF-8"), 2},
        StartCase{"both_settings_damaged_utf8_bom", FileState::Settings, FileState::Settings,
                  WithEncoding(NewestTurnOfAll(1), "UTF-8 BOM"), 1},
        StartCase{"missing_backup_damaged_utf16le", FileState::Missing, FileState::Settings,
                  WithEncoding(NewestTurnOfAll(4), "UTF-16LE BOM"), 4},
        StartCase{"neither_file_utf16be", FileState::Missing, FileState::Missing, WithEncoding(NewestTurnOfAll(1), "UTF-16BE BOM"),
                  1, std::nullopt, false},
        StartCase{"after_a_cut_all_utf16le", FileState::Settings, FileState::Settings,
                  WithEncoding(AfterACut({1, 2}), "UTF-16LE BOM"), 7, List::BeforeCut},
        StartCase{"newest_only_utf8_among_gb18030",
                  FileState::FirstPage,
                  FileState::Missing,
                  {{1, false, List::Few, 300}, {2, false, List::Few, 200}, {3, false, List::All, 100, "UTF-8"}},
                  2},
        // The newest cut short (a copy broken off): named with its count,
        // the older whole one beside it.
        StartCase{"newest_broken_off",
                  FileState::Settings,
                  FileState::Settings,
                  {{1, false, List::BrokenOff, 1}, {2, false, List::All, 61}},
                  0,
                  List::All}),
    [](const testing::TestParamInfo<StartCase>& i) { return std::string(i.param.name); });

// With a command line the program makes no new file: the box names what is
// left, the contacts' text backup, and no step beyond keeping both files.
TEST_F(StartupTest, BothFilesDamagedOnTheCommandLineNamesTheTextBackup)
{
    const QString db = folder.newDb(QStringLiteral("shop"));
    const QString bak = folder.path(QStringLiteral("shop/natus5_bak.db"));
    MakeTestDb(bak);
    DamageRootPage(db, QStringLiteral("tishidata"));
    DamageRootPage(bak, QStringLiteral("tishidata"));
    const QString text = MakeTextFile(folder, QStringLiteral("shop/生日自动备份.txt"),
                                      ToAnsi(QStringLiteral("[姓名]\t[类别]\r\n张三\t客户\r\n")));
    EXPECT_FALSE(run(db));
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_TRUE(lastBox().text.endsWith(QStringLiteral("也已损坏,不能用来恢复!请保留这两个文件,不要删除或覆盖它们。\n"
                                                       "    联系人最新的文本备份") +
                                        text + QStringLiteral("(存有1个联系人,备份于") +
                                        QFileInfo(text).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                                        QStringLiteral(")还在。")))
        << lastBox().text.toStdString();
}

// A database another station holds at the start (its import, a long write,
// a long read) is waited for: the start goes on once it is free, without
// the start's backup when the hold outlasted its wait. A file nobody can
// read for longer than the start waits is named as held, with the step
// that loses nothing: wait, and start again. Real holds of a second
// connection, of each kind of lock.
struct HoldCase {
    const char* name;
    const char* lock;      // the statement that takes it
    int releasedAfterMs;   // -1: once the start is over
    bool starts;
    bool backupRefreshed;
};
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class HeldAtTheStart : public StartupTest, public testing::WithParamInterface<HoldCase> {};

TEST_P(HeldAtTheStart, IsWaitedForOrNamedWithItsStep)
{
    const HoldCase& c = GetParam();
    const QString db = folder.newDb();
    const QString bak = file(QStringLiteral("natus5_bak.db"));
    ASSERT_TRUE(QFile::copy(db, bak));
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    {
        QFile b(bak);
        ASSERT_TRUE(b.open(QIODevice::ReadWrite));
        ASSERT_TRUE(b.setFileTime(old, QFileDevice::FileModificationTime));
    }
    const QByteArray dbBefore = fileBytes(db), bakBefore = fileBytes(bak);

    Db other;
    ASSERT_TRUE(other.open(db, DbDefaultKey()));
    ASSERT_TRUE(other.exec(QString::fromLatin1(c.lock)));
    {
        // A read inside the transaction holds its shared lock to its end.
        Query q(other, QStringLiteral("SELECT count(*) FROM birthday"));
        ASSERT_TRUE(q.next());
    }
    std::jthread release;
    if (c.releasedAfterMs >= 0)
        release = std::jthread([&other, ms = c.releasedAfterMs] {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            other.rollback();
        });
    QStringList toldWaits;
    DbSetLongWaitNotice([&toldWaits](const QString& path) { toldWaits << path; });
    const bool started = run();
    DbSetLongWaitNotice({});
    if (release.joinable())
        release.join();
    else
        other.rollback();
    EXPECT_EQ(started, c.starts);
    EXPECT_TRUE(toldWaits.contains(db)) << "the wait is told on the terminal";
    if (c.starts) {
        EXPECT_TRUE(fakes().prompter.calls.isEmpty());
        EXPECT_EQ(StartBackupWarning(), c.backupRefreshed ? QString()
                                                          : QStringLiteral("严重警告:备份仍是") +
                                                                old.toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
                                                                QStringLiteral("的,启动时备份失败:被其他站点占用!"));
        EXPECT_EQ(QFileInfo(bak).lastModified() > old.addSecs(60), c.backupRefreshed);
        return;
    }
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(lastBox().text, QStringLiteral("    本地生日数据库文件:") + db +
                                  QStringLiteral("正被其他站点占用(例如正在导入联系人或保存大量记录),程序等待后仍无法打开它!\n"
                                                 "    请稍候,等其他站点的这项操作完成后重新启动。"));
    EXPECT_EQ(lastBox().icon, MsgIcon::Critical);
    EXPECT_EQ(fileBytes(db), dbBefore);
    EXPECT_EQ(fileBytes(bak), bakBefore);
    // The advice followed: once the other station is done, the start goes on.
    fakes().prompter.calls.clear();
    EXPECT_TRUE(run());
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
    EXPECT_TRUE(StartBackupWarning().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Holds, HeldAtTheStart,
    testing::Values(HoldCase{"written_2s", "BEGIN EXCLUSIVE", 2000, true, true},
                    HoldCase{"written_past_the_start", "BEGIN EXCLUSIVE", -1, false, false},
                    HoldCase{"write_begun_past_the_start", "BEGIN IMMEDIATE", -1, true, false},
                    HoldCase{"read_past_the_start", "BEGIN", -1, true, false}),
    [](const testing::TestParamInfo<HoldCase>& i) { return std::string(i.param.name); });

// Without a command line there is no path to check: what stands in the
// database's place is named, with the step that moves it aside.
TEST_F(StartupTest, AFolderInTheDefaultDatabasesPlaceIsNamed)
{
    const QString db = file(QStringLiteral("natus5.db"));
    ASSERT_TRUE(QDir().mkpath(db));
    EXPECT_FALSE(run());
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(lastBox().text,
              FileHead(db) + QStringLiteral("是一个文件夹,不是数据库文件!\n    请把该文件夹改名或移到别处后重新启动。"));
    EXPECT_TRUE(QFileInfo(db).isDir());
}

// A key set in natus5.ini that does not open the database names the setting.
TEST_F(StartupTest, AKeyThatDoesNotOpenTheDatabaseNamesItsSetting)
{
    QFile ini(file(QStringLiteral("natus5.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Database]\nPassword=246810\n");
    ini.close();
    const QString db = OtherKeyDb(folder, QStringLiteral("k"), true);
    EXPECT_FALSE(run(db));
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(lastBox().text, QStringLiteral("    设置文件") + file(QStringLiteral("natus5.ini")) +
                                  QStringLiteral("中的数据库密码[Database] Password打不开本地生日数据库文件:") + db +
                                  QStringLiteral("!\n    它的备份natus5_bak.db也打不开:请把该设置改为这个数据库的密码后重新启动。") +
                                  OrBothDamaged());
}

// A settings file that cannot be read gives no key: the box says so, not
// that the file lacks the setting (a folder in its place, which not even root
// reads as a file).
TEST_F(StartupTest, ASettingsFileThatCannotBeReadIsNamedAsSuch)
{
    ASSERT_TRUE(QDir().mkpath(file(QStringLiteral("natus5.ini"))));
    const QString db = OtherKeyDb(folder, QStringLiteral("k"), true);
    EXPECT_FALSE(run(db));
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(lastBox().text, QStringLiteral("    设置文件") + file(QStringLiteral("natus5.ini")) +
                                  QStringLiteral("无法读取,缺省的数据库密码打不开本地生日数据库文件:") + db +
                                  QStringLiteral("!\n    它的备份natus5_bak.db也打不开:请让该设置文件可以读取后重新启动。") +
                                  OrBothDamaged());
}

// A folder or file that can only be read would fail every save later on.
// The start says so, and neither advises to put the backup in the file's
// place nor touches a file.
struct NotWritableCase {
    const char* name;
    bool withDatabase;  // else a first start
    bool commandLine;
    enum { Folder, File, Lock, DiskFull, FirstFileDiskFull } readOnly;
};
void PrintTo(const NotWritableCase& c, std::ostream* os) { *os << c.name; }

class NotWritable : public StartupTest, public testing::WithParamInterface<NotWritableCase> {};

TEST_P(NotWritable, IsToldAsSuchAndChangesNothing)
{
    const NotWritableCase& c = GetParam();
    const QString dir = folder.path(QStringLiteral("ro"));
    QDir().mkpath(dir);
    if (c.commandLine)
        fakes().system.dir = folder.root();
    else
        fakes().system.dir = dir;
    const QString path = folder.path(QStringLiteral("ro/natus5.db"));
    if (c.withDatabase) {
        MakeTestDb(path);
        MakeTestDb(folder.path(QStringLiteral("ro/natus5_bak.db")));
    }
    const QStringList before = QDir(dir).entryList(QDir::Files);
    switch (c.readOnly) {
    case NotWritableCase::Folder: DbFault::armReadOnly(dir); break;
    case NotWritableCase::File: DbFault::armReadOnly(path); break;
    case NotWritableCase::Lock: fakes().instance.answer = InstanceLockResult::NotWritable; break;
    case NotWritableCase::DiskFull: fakes().instance.answer = InstanceLockResult::DiskFull; break;
    case NotWritableCase::FirstFileDiskFull: DbFault::armFull(path + QStringLiteral(".new")); break;
    }

    EXPECT_FALSE(run(c.commandLine ? path : QString()));
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    const QString expected =
        c.readOnly == NotWritableCase::DiskFull || c.readOnly == NotWritableCase::FirstFileDiskFull
            ? QStringLiteral("    数据文件夹:") + dir +
                  QStringLiteral("所在的磁盘已满,不能写入!\n    请在该磁盘上腾出空间后重新启动。")
        : c.readOnly == NotWritableCase::File
            ? QStringLiteral("    本地生日数据库文件:") + path +
                  QStringLiteral("只能读取,不能写入!\n    请让该文件可以写入后重新启动。")
            : QStringLiteral("    数据文件夹:") + dir +
                  QStringLiteral("不能写入!\n    生日数据库natus5.db和它的备份natus5_bak.db都保存在该文件夹中,"
                                 "请让该文件夹可以写入后重新启动。");
    EXPECT_EQ(lastBox().text, expected);
    EXPECT_EQ(lastBox().title, QStringLiteral("云雀生日提醒v5.2"));
    EXPECT_EQ(lastBox().icon, MsgIcon::Critical);
    EXPECT_FALSE(g().gCnLocal.isOpen());
    // Told before the lock is taken, but for a first file the disk has no
    // room for (the program gives the lock up as it ends).
    EXPECT_EQ(fakes().instance.held, c.readOnly == NotWritableCase::FirstFileDiskFull);
    EXPECT_EQ(QDir(dir).entryList(QDir::Files), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotWritable,
    testing::Values(NotWritableCase{"folder", true, false, NotWritableCase::Folder},
                    NotWritableCase{"folder_first_start", false, false, NotWritableCase::Folder},
                    NotWritableCase{"folder_command_line", true, true, NotWritableCase::Folder},
                    NotWritableCase{"file", true, false, NotWritableCase::File},
                    NotWritableCase{"file_command_line", true, true, NotWritableCase::File},
                    NotWritableCase{"lock_file", true, false, NotWritableCase::Lock},
                    NotWritableCase{"disk_full", true, false, NotWritableCase::DiskFull},
                    NotWritableCase{"disk_full_first_start", false, false, NotWritableCase::FirstFileDiskFull}),
    [](const testing::TestParamInfo<NotWritableCase>& i) { return std::string(i.param.name); });

// One program at a time per data folder.
TEST_F(StartupTest, TheLockLiesBesideTheDatabase)
{
    ASSERT_TRUE(run());
    EXPECT_EQ(fakes().instance.path, file(QStringLiteral("natus5.lock")));
    EXPECT_TRUE(fakes().instance.held);
}

TEST_F(StartupTest, ASlaveWhoseMasterFileCanOnlyBeReadStartsOffline)
{
    const QString master = folder.newDb(QStringLiteral("master"));
    const QString path = folder.newDb();
    ExecOn(path, QStringLiteral("UPDATE tishidata SET strC_S = 'C', strServer = ?"), {master});
    DbFault::armReadOnly(master);
    ASSERT_TRUE(run());
    EXPECT_FALSE(g().gOnLine);
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
}

TEST_F(StartupTest, ACommandLineDatabaseOfAnyNameKeepsItsDataFolder)
{
    const QString path = folder.path(QStringLiteral("shop/birthdays.db"));
    MakeTestDb(path);
    ASSERT_TRUE(run(path));
    EXPECT_FALSE(shown);  // an automatic start stays in the tray
    EXPECT_TRUE(g().gAppPath.isEmpty());
    EXPECT_EQ(g().dataDir(), folder.path(QStringLiteral("shop/")));
    EXPECT_EQ(fakes().instance.path, folder.path(QStringLiteral("shop/natus5.lock")));
    EXPECT_TRUE(QFileInfo::exists(folder.path(QStringLiteral("shop/natus5_bak.db"))));
}

TEST_F(StartupTest, TheStartBringsAnEarlierVersionsFileToTheCurrentSchema)
{
    MakeFirstVersionDb(file(QStringLiteral("natus5.db")));
    ASSERT_TRUE(run());
    EXPECT_EQ(SchemaVersion(g().gCnLocal), LatestSchemaVersion());
    EXPECT_TRUE(g().gCnLocal.exec(QStringLiteral("UPDATE tishidata SET strServer = ?"), {QString(255, QLatin1Char('p'))}));
    EXPECT_TRUE(g().gSchemaWait.isEmpty());
}

// A step that does not land is kept with its cause, for the SMS that wait
// for it (the main loop says so and tries again); the start goes on.
TEST_F(StartupTest, AnUpgradeThatDoesNotLandIsKeptWithItsCause)
{
    const QString path = file(QStringLiteral("natus5.db"));
    MakeFirstVersionDb(path);
    ExecOn(path, QStringLiteral("DROP TABLE JsTxLeiBie"));  // a table a step changes
    ASSERT_TRUE(run());
    EXPECT_EQ(SchemaVersion(g().gCnLocal), 2);
    EXPECT_EQ(g().gSchemaWait, QStringLiteral("早期版本的数据未能转换"));
}

TEST_F(StartupTest, ANullInAnUnguardedSettingEndsTheStart)
{
    const QString path = folder.newDb();
    ExecOn(path, QStringLiteral("UPDATE tishidata SET intQpTime = NULL"));
    EXPECT_FALSE(run());
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_TRUE(lastBox().text.startsWith(QStringLiteral("读取本地数据库设置信息失败 SQLite reported ")));
    EXPECT_EQ(lastBox().title, QStringLiteral("云雀生日提醒v5.2"));
    EXPECT_EQ(lastBox().icon, MsgIcon::None);
}

TEST_F(StartupTest, ANullInAGuardedSettingReadsEmpty)
{
    const QString path = folder.newDb();
    ExecOn(path, QStringLiteral("UPDATE tishidata SET strMcFile = NULL, strAutoBkup = NULL"));
    ASSERT_TRUE(run());
    EXPECT_TRUE(g().gSetup.strMcFile.isEmpty());
}

TEST_F(StartupTest, ASlaveWithoutAMasterPathEnds)
{
    const QString path = folder.newDb();
    ExecOn(path, QStringLiteral("UPDATE tishidata SET strC_S = 'C', strServer = NULL"));
    EXPECT_FALSE(run());
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(lastBox().text, QStringLiteral("主站共享生日数据库没有设定!"));
    EXPECT_EQ(lastBox().icon, MsgIcon::None);
}

// A registered master's start reads its contacts on the compaction's
// connection while the main one opens, lowering its contact flag with the
// read as a load does; the start's load then takes them.
TEST_F(StartupTest, AMastersStartReadsItsContactsWhileTheDatabaseOpens)
{
    const QString path = folder.newDb();
    AddContactOn(path, TestContact(QStringLiteral("甲")));
    AddContactOn(path, TestContact(QStringLiteral("乙")));
    ExecOn(path, QStringLiteral("INSERT INTO computers (name, flag0, flag1, flag2, flag3) VALUES ('STATION-A', '1', '1', '0', '0')"));

    ASSERT_TRUE(run());
    ASSERT_TRUE(g().gBirthReadAhead);
    g().gBirthReadAhead->wait();
    EXPECT_EQ(g().gBirthReadAhead->recs.size(), 2u);
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT flag1 FROM computers")).toString(), QStringLiteral("0"));
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT flag0 FROM computers")).toString(), QStringLiteral("1"))
        << "only the contact flag goes with the read";
    EXPECT_TRUE(g().gCnLocal.isOpen());
}

// Another station renames category 1 during the start, once the contacts
// are read ahead: before this station loads its tabs, or after. Either way
// every contact ends under a tab of its caption, and what this station has
// not seen yet stays flagged for the next sync.
class RenameDuringTheStart : public StartupTest, public testing::WithParamInterface<bool> {};

TEST_P(RenameDuringTheStart, LeavesEveryContactUnderItsTab)
{
    const bool beforeTheTabs = GetParam();
    const QString path = folder.newDb();
    AddContactOn(path, TestContact(QStringLiteral("甲")));
    AddContactOn(path, TestContact(QStringLiteral("乙")));
    ExecOn(path, QStringLiteral("INSERT INTO computers (name, flag0, flag1, flag2, flag3) VALUES "
                                "('STATION-A', '0', '0', '0', '0'), ('STATION-B', '0', '0', '0', '0')"));
    ASSERT_TRUE(run());
    ASSERT_TRUE(g().gBirthReadAhead);
    // The rename of the other station: caption and contacts in one
    // transaction, then only the categories' flag of the others.
    const auto rename = [&] {
        Db b;
        ASSERT_TRUE(b.open(path, DbDefaultKey()));
        Transaction t(b);
        ASSERT_TRUE(b.exec(QStringLiteral("UPDATE TabType SET Type = '大客户' WHERE ID = 1")));
        ASSERT_TRUE(b.exec(QStringLiteral("UPDATE birthday SET Type = '大客户' WHERE Type = '客户'")));
        ASSERT_TRUE(t.commit());
        ASSERT_TRUE(b.exec(QStringLiteral("UPDATE computers SET flag0 = '1' WHERE name <> 'STATION-B'")));
    };

    Station& s = g();
    s.gCnWork = &s.gCnLocal;
    if (beforeTheTabs)
        rename();
    ASSERT_EQ(GetTabTypeFromMdb(), 1);
    if (!beforeTheTabs)
        rename();
    ASSERT_EQ(GetBirthFromMdbBackupLater(), 1);

    ASSERT_EQ(s.gBirth.size(), 2u);
    for (const BirthRec& r : s.gBirth)
        EXPECT_EQ(s.gTabType[1][size_t(GetTypeIndex(r.Type.str()))], r.Type.str()) << r.About.str().toStdString();
    EXPECT_EQ(s.gBirth[0].Type.str(), beforeTheTabs ? QStringLiteral("大客户") : QStringLiteral("客户"));
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT flag0 FROM computers WHERE name = 'STATION-A'")).toString(),
              beforeTheTabs ? QStringLiteral("0") : QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Moments, RenameDuringTheStart, testing::Bool(), [](const testing::TestParamInfo<bool>& i) {
    return std::string(i.param ? "BeforeTheTabs" : "AfterTheTabs");
});

struct AheadCase {
    const char* name;
    const char* setup;  // SQL statements (";" between them) run on the file before the start
    bool firstVersion;  // a file of the first schema
};
void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }

// Where the start's own load could not stand for what was read, nothing is
// read ahead and the station's flag stays up for that load.
class NoReadAhead : public StartupTest, public testing::WithParamInterface<AheadCase> {};

TEST_P(NoReadAhead, LeavesTheLoadToReadAndTheFlagUp)
{
    const QString path = file(QStringLiteral("natus5.db"));
    if (GetParam().firstVersion)
        MakeFirstVersionDb(path);
    else
        MakeTestDb(path);
    AddContactOn(path, TestContact(QStringLiteral("甲")));
    for (const QString& sql : QString::fromUtf8(GetParam().setup).split(QLatin1Char(';')))
        ExecOn(path, sql);

    run();
    EXPECT_FALSE(g().gBirthReadAhead);
    EXPECT_NE(ValueOn(path, QStringLiteral("SELECT count(*) FROM computers WHERE flag1 = '0'")).toInt(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoReadAhead,
    testing::Values(
        // Registered only after the read: a change in between would go unseen.
        AheadCase{"StationNotYetRegistered", "SELECT 1", false},
        AheadCase{"Slave",
                  "UPDATE tishidata SET strC_S = 'C', strServer = '/nowhere/natus5.db';"
                  "INSERT INTO computers (name, flag0, flag1, flag2, flag3) VALUES ('STATION-A', '0', '1', '0', '0')",
                  false},
        // Its schema is brought up to date after the read.
        AheadCase{"EarlierSchema",
                  "INSERT INTO computers (name, flag0, flag1, flag2, flag3) VALUES ('STATION-A', '0', '1', '0', '0')",
                  true}),
    [](const testing::TestParamInfo<AheadCase>& i) { return std::string(i.param.name); });

struct ShowCase {
    int intClient;
    int intFdInit;
    bool commandLine;
    bool shown;
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << "intClient " << c.intClient << " intFdInit " << c.intFdInit << (c.commandLine ? " with" : " without") << " command line"; }

class MainWindowShown : public StartupTest, public testing::WithParamInterface<ShowCase> {};

TEST_P(MainWindowShown, OnlyAManualStartWithoutLockOrNotesFirstShowsIt)
{
    const ShowCase c = GetParam();
    const QString path = folder.newDb();
    ExecOn(path, QStringLiteral("UPDATE tishidata SET intClient = ?, intFdInit = ?"), {c.intClient, c.intFdInit});
    ASSERT_TRUE(run(c.commandLine ? path : QString()));
    EXPECT_EQ(shown, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, MainWindowShown,
                         testing::Values(ShowCase{0, 0, false, true}, ShowCase{1, 0, false, false},
                                         ShowCase{0, 1, false, false}, ShowCase{0, 0, true, false}));

// ---------------------------------------------------------------------------
// The start-up compaction.

class CompactTest : public StartupTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        db = folder.newDb();
        g().gDbPath = db;
        // Some rows, so the compaction has pages to move.
        for (int i = 0; i < 200; ++i)
            ExecOn(db, QStringLiteral("INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (?, ?)"),
                   {i + 1, QStringLiteral("成长短信内容%1").arg(i)});
        ExecOn(db, QStringLiteral("DELETE FROM CzDx WHERE CzDxDay % 2 = 0"));
    }
    int rows(const QString& path)
    {
        return ValueOn(path, QStringLiteral("SELECT count(*) FROM CzDx")).toInt();
    }
    QString db;
};

TEST_F(CompactTest, CompactsInPlaceAndRefreshesTheBackup)
{
    const QString bak = file(QStringLiteral("natus5_bak.db"));
    const QString tmp = file(QStringLiteral("natus5_tmp.db"));
    QFile leftover(tmp);
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("left over from an interrupted start");
    leftover.close();

    // A peer holding the file open keeps working on the same file.
    Db peer;
    ASSERT_TRUE(peer.open(db, DbDefaultKey()));
    ASSERT_TRUE(CompactBkupMdb());
    EXPECT_FALSE(QFileInfo::exists(tmp));
    EXPECT_EQ(rows(bak), 100);
    EXPECT_EQ(rows(db), 100);
    ASSERT_TRUE(peer.exec(QStringLiteral("INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (9999, 'x')")));
    EXPECT_EQ(rows(db), 101);
}

TEST_F(CompactTest, AFailedCompactionLeavesBothFilesAsTheyWere)
{
    ASSERT_TRUE(CompactBkupMdb());
    ExecOn(db, QStringLiteral("INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (5000, 'new')"));
    DbFault::arm(db);
    EXPECT_FALSE(CompactBkupMdb());
    EXPECT_FALSE(g().gDbDamaged) << "a file out of reach is not a damaged one";
    DbFault::disarm();
    EXPECT_EQ(rows(db), 101);
    EXPECT_EQ(rows(file(QStringLiteral("natus5_bak.db"))), 100);
}

// A start that could not refresh the backup (here the disk full under the
// copy) says so, with the cause and the time of the
// backup that is still there, or that there is none; panel 1 keeps it while
// no warning of damage stands there.
TEST_F(CompactTest, ABackupThatFailedIsToldWithItsCauseAndTheAgeOfTheOneLeft)
{
    const QString bak = file(QStringLiteral("natus5_bak.db"));
    const QString tmp = file(QStringLiteral("natus5_tmp.db"));
    QStringList panel;
    g().ui.setPanel = [&panel](int n, const QString& text) {
        if (n == 1)
            panel << text;
    };
    const QString full = QStringLiteral(",启动时备份失败:磁盘已满!");

    DbFault::armFull(tmp);
    EXPECT_FALSE(CompactBkupMdb());
    DbFault::disarm();
    EXPECT_FALSE(g().gDbDamaged);
    EXPECT_FALSE(QFileInfo::exists(bak));
    EXPECT_EQ(StartBackupWarning(), QStringLiteral("严重警告:还没有数据库备份") + full);
    EXPECT_EQ(StartBackupWarning(true), QStringLiteral("严重警告:还没有数据库备份") + bak + full);

    ASSERT_TRUE(CompactBkupMdb());
    EXPECT_EQ(StartBackupWarning(), QString());
    ExecOn(db, QStringLiteral("INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (5000, 'new')"));
    {
        QFile f(bak);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4)), QFileDevice::FileModificationTime));
    }
    DbFault::armFull(tmp);
    EXPECT_FALSE(CompactBkupMdb());
    DbFault::disarm();
    EXPECT_FALSE(g().gDbDamaged);
    EXPECT_EQ(rows(bak), 100);
    EXPECT_EQ(StartBackupWarning(), QStringLiteral("严重警告:备份仍是2026-01-02 03:04的") + full);
    EXPECT_EQ(StartBackupWarning(true), QStringLiteral("严重警告:数据库备份") + bak + QStringLiteral("仍是2026-01-02 03:04的") + full);

    panel.clear();
    EXPECT_TRUE(TellStartBackup());
    SetPanel(1, QStringLiteral("生日自动备份完毕!"));
    SetPanel(1, QString());
    const QString warning = QStringLiteral("严重警告:备份仍是2026-01-02 03:04的") + full;
    EXPECT_EQ(panel, (QStringList{warning, QStringLiteral("生日自动备份完毕!"), warning}));
    StandOnPanel1(QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!"));
    SetPanel(1, QString());
    EXPECT_EQ(panel.constLast(), QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!"));
}

// The copy put in place after the start went on: its failure is known once
// it is waited for.
TEST_F(CompactTest, ABackupThatCouldNotBePutInPlaceIsToldOnceWaitedFor)
{
    const QString bak = file(QStringLiteral("natus5_bak.db"));
    ASSERT_TRUE(QDir().mkpath(bak + QStringLiteral("/in_the_way")));
    ASSERT_TRUE(CompactBkupMdb(nullptr, nullptr, &g().gBackupPlacing));
    WaitForStartBackup();
    EXPECT_EQ(StartBackupWarning(), QStringLiteral("严重警告:还没有数据库备份,启动时备份失败:文件读写出错!"));
    EXPECT_EQ(g().gBackupFailure, QStringLiteral("文件读写出错"));
    // Nothing left behind.
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("natus5_tmp.db"))));
}

// A file another station holds longer than the wait: the backup is not
// refreshed, and the start says so with the cause, as for the others.
TEST_F(CompactTest, AFileHeldByAnotherStationIsToldAsTheCause)
{
    Db other;
    ASSERT_TRUE(other.open(db, DbDefaultKey()));
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    EXPECT_FALSE(CompactBkupMdb());
    other.rollback();
    EXPECT_FALSE(g().gDbDamaged);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("natus5_bak.db"))));
    EXPECT_EQ(StartBackupWarning(), QStringLiteral("严重警告:还没有数据库备份,启动时备份失败:被其他站点占用!"));
    EXPECT_TRUE(TellStartBackup());
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Random bytes over one page in the middle of the file, past its first.
void damageOnePage(const QString& path)
{
    const int pageSize = ValueOn(path, QStringLiteral("PRAGMA page_size")).toInt();
    const int pages = int(QFileInfo(path).size() / pageSize);
    ASSERT_GT(pages, 4);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(qint64(pages / 2) * pageSize + 100));
    QRandomGenerator random(23);
    QByteArray noise(1000, Qt::Uninitialized);
    for (char& b : noise)
        b = char(random.bounded(256));
    ASSERT_EQ(f.write(noise), noise.size());
}

// A damaged database never replaces the backup that the start's box tells
// the user to rename: the compaction fails, the start goes on.
TEST_F(CompactTest, ADamagedPageNeverReachesTheBackup)
{
    {
        Db cn;
        ASSERT_TRUE(cn.open(db, DbDefaultKey()));
        for (int i = 0; i < 300; ++i)
            AddContact(cn, GeneratedContact(i));
    }
    ASSERT_TRUE(CompactBkupMdb());
    const QString bak = file(QStringLiteral("natus5_bak.db"));
    const QByteArray good = fileBytes(bak);
    damageOnePage(db);

    EXPECT_FALSE(CompactBkupMdb());
    EXPECT_TRUE(g().gDbDamaged);
    EXPECT_EQ(fileBytes(bak), good);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("natus5_tmp.db"))));

    EXPECT_TRUE(run(db));
    EXPECT_EQ(fileBytes(bak), good);
    EXPECT_EQ(ValueOn(bak, QStringLiteral("PRAGMA quick_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(ValueOn(bak, QStringLiteral("SELECT count(*) FROM birthday")).toInt(), 300);
}

TEST_F(CompactTest, FreePagesAreGivenBackAndAnOlderFileIsSwitchedToIncrementalMode)
{
    for (const bool older : {false, true}) {
        if (older) {
            QFile::remove(db);
            MakeFirstVersionDb(db);
            for (int i = 0; i < 200; ++i)
                ExecOn(db, QStringLiteral("INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (?, ?)"), {i, QString(100, QChar(u'长'))});
        }
        ExecOn(db, QStringLiteral("DELETE FROM CzDx WHERE CzDxDay % 4 <> 0"));
        const qint64 before = QFileInfo(db).size();
        ASSERT_GT(ValueOn(db, QStringLiteral("PRAGMA freelist_count")).toInt(), 0);
        ASSERT_TRUE(CompactBkupMdb());
        EXPECT_EQ(ValueOn(db, QStringLiteral("PRAGMA freelist_count")).toInt(), 0) << older;
        EXPECT_EQ(ValueOn(db, QStringLiteral("PRAGMA auto_vacuum")).toInt(), 2) << older;
        EXPECT_LT(QFileInfo(db).size(), before) << older;
        EXPECT_EQ(rows(file(QStringLiteral("natus5_bak.db"))), rows(db)) << older;
    }
}

// The process dies at every write the compaction makes in turn; after each
// death the database and the backup still open with their data.
TEST_F(CompactTest, ACrashAtAnyPointLeavesADatabaseAndABackupThatOpen)
{
    ASSERT_TRUE(CompactBkupMdb());  // a backup to protect
    // Free pages again, for the compaction to give back.
    for (int i = 0; i < 300; ++i)
        ExecOn(db, QStringLiteral("INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (?, ?)"),
               {20000 + i, QString(140, QChar(u'长'))});
    ExecOn(db, QStringLiteral("DELETE FROM CzDx WHERE CzDxDay >= 20000"));
    const QString bak = file(QStringLiteral("natus5_bak.db"));
    int crashes = 0;
    for (int n = 1; n < 400; ++n) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            DbFault::armCrash(folder.root(), n);
            _exit(CompactBkupMdb() ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        EXPECT_EQ(rows(db), 100) << "after a crash at write " << n;
        EXPECT_EQ(rows(bak), 100) << "after a crash at write " << n;
        if (code != 99)
            break;  // the compaction ran to its end before the n-th write
        ++crashes;
    }
    EXPECT_GT(crashes, 5);
    // The next start clears what the crash left and compacts again.
    EXPECT_TRUE(CompactBkupMdb());
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("natus5_tmp.db"))));
}

}  // namespace
