/*
 * Runs FileInCommit against a newly made database and checks its effects in three places: the
 * tables, the station's memory in g(), and the calls and texts the recorders catch. The fixture
 * opens the station, seeds old rows and prepares file settings whose values differ from them, so
 * replaced and kept data can be told apart. A test then adjusts the settings, adds preview rows if
 * it needs records, and calls commit(). The cases cover refusal, full success, rollback when
 * settings fail, and imports that carry records alone.
 */
#include "exchange/file_in_commit.h"

#include "contacts/contact_services_impl.h"
#include "core/cz_dx.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "fakes/fake_services.h"
#include "fakes/recording_neighbours.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

// Texts go into two strings that keep the latest value, while the other calls are appended to one
// list, so a test can compare their order as well as their presence.
class RecordingPort : public FileInPort {
public:
    // Sets both texts, whereas setVerSelectPanel changes ver alone. A message found in own
    // therefore proves that this method was used.
    void setPanels(const QString& text) override
    {
        own = text;
        ver = text;
    }
    void setVerSelectPanel(const QString& text) override { ver = text; }
    void MyFrmGetHf() override { calls << QStringLiteral("MyFrmGetHf"); }
    // The state becomes a suffix on the timer name: switching tmrSjDxStack on is recorded as
    // "tmrSjDxStack+", switching it off as "tmrSjDxStack-".
    void setMainTimer(const QString& timer, bool on) override { calls << timer + (on ? "+" : "-"); }
    void ProcTelSelect() override { calls << QStringLiteral("ProcTelSelect"); }
    void MyDisplayBirth() override { calls << QStringLiteral("MyDisplayBirth"); }
    void TabStrip1_Click() override { calls << QStringLiteral("TabStrip1_Click"); }
    QString own, ver;
    QStringList calls;
};

class FileInCommitTest : public testing::Test {
protected:
    void SetUp() override
    {
        db = folder.newDb();
        // A fatal assertion in a helper leaves only that helper, so the wrapper is needed to stop
        // SetUp before it works on a station that failed to open.
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), db));
        // A second computer with its four flags at 0; an import that raises one shows up here as
        // 1.
        ExecOn(db, "INSERT INTO computers VALUES ('OTHER', '0', '0', '0', '0')");
        ExecOn(db, "INSERT INTO khclass (Class) VALUES ('旧部门')");
        ExecOn(db, "INSERT INTO tsclass (Class) VALUES ('留下')");
        ExecOn(db, "INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (10, '旧的')");
        // Loaded after the direct inserts, so the station starts from the seeded rows and a later
        // change in its memory comes from the import.
        ASSERT_EQ(GetCzDxFromMdb(), 1);
        ASSERT_EQ(GetTabTypeFromMdb(), 1);
        SetContactServices(&contacts);
        SetSmsEngine(&engine);
        // The file's array counts from 0 and the labels from 1: slot 0 holds 新1, paired with the
        // first class table. The station counts from 1, so 新2 ends up in gTabType[1][2].
        for (int n = 1; n <= 8; ++n)
            fi.FiTabType[size_t(n - 1)] = {QStringLiteral("新%1").arg(n), FiClassTables()[size_t(n - 1)]};
        // Slot 0 is the list for khclass. No other slot is filled, which lets a test check that
        // tsclass keeps its row.
        fi.FiClassList[0] = QStringList{QStringLiteral("甲部"), QStringLiteral("乙部")};
        fi.FiChenhuList = QStringList{QStringLiteral("老板")};
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, so they are cleared before those members
        // are destroyed.
        SetContactServices(nullptr);
        SetSmsEngine(nullptr);
    }
    // Full settings as a file of this version carries them.
    void fullSettings(const QString& flag, const QString& ports)
    {
        fi.othersRead = fi.dxcontentsRead = true;
        // Starts from the station's own values, so just the fields assigned below differ from what
        // is already stored.
        fi.FiSetup = g().gSetup;
        fi.FiSetup.intNowSkin = 3;
        fi.FiSetup.strInitType = QStringLiteral("新2");
        fi.FiSetup.strC_S = "C";  // never taken from a file
        fi.FiDxSetup.DxUserFlag = flag;
        fi.FiDxSetup.DxUser = QStringLiteral("猫A 猫B");
        fi.FiDxSetup.DxUserCom = ports;
        // Flag 20 is on but no text is given for template 20, so the import is expected to store
        // the flag as 0.
        fi.FiDxSetup.DxTxFlags[20] = "1";
        fi.FiDxSetup.DxTxContent[3] = QStringLiteral("生日快乐");
        fi.FiDxSetup.DxSendTime = "08:00";
        fi.FiJfRule = {30, 6, QStringLiteral("礼品")};
        // The trailing space is deliberate: the stored text is expected without it.
        fi.FiCzDx = std::vector<FiCzDxRec>{{100, QStringLiteral("百日 ")}};
    }
    // Builds both halves of one record: the loaded record goes into file, the matching preview row
    // is returned for the caller to add to rows. The record is pushed first because the key is its
    // index, so the first call gives R0 and the second R1.
    PreviewRow row(const QString& name)
    {
        ImportLine l;
        l.rec.About = name;
        l.rec.Type = QStringLiteral("新1");
        l.beizhu = QStringLiteral("备注") + name;
        file.records.push_back(TakenRecord(l, FileVersion::V52));
        PreviewRow r;
        r.key = QStringLiteral("R%1").arg(file.records.size() - 1);
        r.columns = PreviewColumns(l, FileVersion::V52);
        return r;
    }
    // With haveLines false the settings in fi are not imported, even though SetUp has already
    // filled part of them.
    FileInOutcome commit(bool haveLines = true)
    {
        FileInInput in;
        in.fi = &fi;
        in.haveLines = haveLines;
        in.rows = &rows;
        in.file = &file;
        in.caption = "cap";
        return FileInCommit(in, port);
    }
    QString flagOfOther(int n) const
    {
        return ValueOn(db, QStringLiteral("SELECT flag%1 FROM computers WHERE name='OTHER'").arg(n)).toString();
    }

    TestFolder folder;
    QString db;
    RealContactServices contacts;
    RecordingSmsEngine engine;
    RecordingPort port;
    FiSettings fi;
    LoadedFile file;
    std::vector<PreviewRow> rows;
};

}  // namespace

// The station and the file both have flag "1". The row is there to show that a refusal holds back
// the records too, not just the settings.
TEST_F(FileInCommitTest, BothHoldingAChannelRefusesTheWholeImport)
{
    fullSettings("1", "");
    g().gDxSetup.DxUserFlag = "1";
    rows.push_back(row(QStringLiteral("甲")));
    EXPECT_EQ(commit(), FileInOutcome::Refused);
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("生日导入"));
    EXPECT_EQ(fakes().prompter.calls[0].icon, MsgIcon::Warning);
    EXPECT_EQ(ValueOn(db, "SELECT Type FROM TabType WHERE ID=1").toString(), QStringLiteral("客户"));
    EXPECT_EQ(ValueOn(db, "SELECT count(*) FROM birthday").toInt(), 0);
    EXPECT_TRUE(port.ver.isEmpty());
}

TEST_F(FileInCommitTest, FullSettingsAreWrittenAndTakenByTheStation)
{
    fullSettings("0", "");
    g().gDxSetup.DxUserFlag = "1";  // the station's channel goes: the file has none
    QStringList labels;
    g().ui.setDxUserLabel = [&](const QString& t) { labels << t; };
    rows.push_back(row(QStringLiteral("甲")));
    EXPECT_EQ(commit(), FileInOutcome::Close);

    EXPECT_EQ(ValueOn(db, "SELECT group_concat(Type) FROM TabType").toString(),
              QStringLiteral("新1,新2,新3,新4,新5,新6,新7,新8"));
    EXPECT_EQ(ValueOn(db, "SELECT group_concat(Class) FROM khclass").toString(), QStringLiteral("甲部,乙部"));
    EXPECT_EQ(ValueOn(db, "SELECT group_concat(Class) FROM tsclass").toString(), QStringLiteral("留下"))
        << "a table the file has no list for keeps its rows";
    EXPECT_EQ(ValueOn(db, "SELECT group_concat(Name) FROM Chenhu").toString(), QStringLiteral("老板"));
    EXPECT_EQ(ValueOn(db, "SELECT int100Days || strJfLw || intTc FROM JfRule").toString(), QStringLiteral("30礼品6"));
    // Reads as S, 3, 新2: the first is the station's own value, kept although the file says C, and
    // the other two come from the file.
    EXPECT_EQ(ValueOn(db, "SELECT strC_S || intNowSkin || strInitType FROM tishidata").toString(), QStringLiteral("S3新2"));
    EXPECT_EQ(ValueOn(db, "SELECT DxTxFlags20 FROM dxtishidata").toString(), "0") << "its template is empty";
    // The last 0 is DxUserFlag, joined directly to the time 08:00.
    EXPECT_EQ(ValueOn(db, "SELECT DxTxContent3 || DxSendTime || DxUserFlag FROM dxtishidata").toString(),
              QStringLiteral("生日快乐08:000"));
    EXPECT_EQ(ValueOn(db, "SELECT group_concat(CzDxDay || CzDxContent) FROM CzDx").toString(), QStringLiteral("100百日"));
    EXPECT_EQ(ValueOn(db, "SELECT Beizhu FROM birthday").toString(), QStringLiteral("备注甲"));

    const Station& s = g();
    EXPECT_EQ(s.gTabType[1][2], QStringLiteral("新2"));
    EXPECT_EQ(s.gSetup.intNowSkin, 3);
    EXPECT_EQ(s.gSetup.strC_S.str(), "S");
    EXPECT_EQ(s.gDxSetup.DxUserFlag.str(), "0");
    ASSERT_TRUE(s.gCzDxHave);
    EXPECT_EQ(s.gCzDx[0].CzDxDay, 100);
    EXPECT_EQ(labels, QStringList{QStringLiteral("猫A ...")});
    // With flag "0" both timers are stopped before the display is redrawn.
    EXPECT_EQ(port.calls, (QStringList{"MyFrmGetHf", "tmrCS_sjdx-", "tmrSjDxStack-", "MyDisplayBirth", "TabStrip1_Click"}));
    EXPECT_TRUE(s.gTabNoFocus);
    EXPECT_EQ(port.ver, QStringLiteral("cap,配置信息和1条生日记录导入成功！"));
    for (int n : {0, 1, 2, 3})
        EXPECT_EQ(flagOfOther(n), "1") << n;
}

TEST_F(FileInCommitTest, TheFilesChannelChoosesTheTimers)
{
    struct Case {
        const char* ports;
        QStringList calls;
        QStringList engine;
    };
    const Case cases[] = {
        {"COM3", {"MyFrmGetHf", "tmrSjDxStack+", "ProcTelSelect", "tmrCS_sjdx-"},
         {"ResetAllSjDxStackSendFlag", "OpenSjCards"}},
        {"", {"MyFrmGetHf", "tmrSjDxStack-", "tmrCS_sjdx+"}, {}},
    };
    for (const Case& c : cases) {
        port.calls.clear();
        engine.calls.clear();
        fullSettings("1", QString::fromLatin1(c.ports));
        // The previous pass took flag "1" from the file. Without this reset the second pass would
        // have both sides at "1" and be refused.
        g().gDxSetup.DxUserFlag = "0";
        EXPECT_EQ(commit(), FileInOutcome::Close) << c.ports;
        // Compares just the leading calls, since others may follow the timer choice.
        EXPECT_EQ(port.calls.mid(0, c.calls.size()), c.calls) << c.ports;
        EXPECT_EQ(engine.calls, c.engine) << c.ports;
        EXPECT_EQ(port.ver, QStringLiteral("cap,配置信息导入成功！"));
    }
}

struct SettingsFault {
    const char* name;
    const char* sql;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const SettingsFault& f, std::ostream* os) { *os << f.name; }

class FailingSettings : public FileInCommitTest, public testing::WithParamInterface<SettingsFault> {};

// Whichever settings were written before the fault must be undone, and the records must not be
// tried: old types and classes remain, birthday stays empty and the other computer's flag is not
// raised.
TEST_P(FailingSettings, LeaveDatabaseAndStationAlone)
{
    fullSettings("0", "");
    ExecOn(db, QString::fromUtf8(GetParam().sql));
    rows.push_back(row(QStringLiteral("甲")));
    EXPECT_EQ(commit(), FileInOutcome::SettingsFailed);
    EXPECT_EQ(port.own, QStringLiteral("cap,配置信息导入时出错！导入失败！"));
    EXPECT_EQ(port.ver, port.own);
    EXPECT_EQ(ValueOn(db, "SELECT Type FROM TabType WHERE ID=1").toString(), QStringLiteral("客户"));
    EXPECT_EQ(ValueOn(db, "SELECT group_concat(Class) FROM khclass").toString(), QStringLiteral("旧部门"));
    EXPECT_EQ(ValueOn(db, "SELECT count(*) FROM birthday").toInt(), 0);
    EXPECT_EQ(g().gTabType[1][1], QStringLiteral("客户"));
    EXPECT_TRUE(port.calls.isEmpty());
    EXPECT_EQ(flagOfOther(0), "0");
}

// The first fault raises an SQL error. The second is quieter, because an UPDATE that matches no
// row still succeeds in SQL. The names become test name suffixes, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    FileInCommit, FailingSettings,
    testing::Values(
        SettingsFault{"PointsRuleRefused",
                      "CREATE TRIGGER no_rule BEFORE UPDATE ON JfRule BEGIN SELECT RAISE(ABORT, 'no'); END"},
        // A settings row that is missing saves nothing: no success.
        SettingsFault{"SmsRowMissing", "DELETE FROM dxtishidata"}),
    [](const testing::TestParamInfo<SettingsFault>& i) { return std::string(i.param.name); });

TEST_F(FileInCommitTest, RecordsWithoutSettings)
{
    rows.push_back(row(QStringLiteral("甲")));
    rows.push_back(row(QStringLiteral("乙")));
    EXPECT_EQ(commit(false), FileInOutcome::Close);
    EXPECT_EQ(port.ver, QStringLiteral("cap,2条生日记录导入成功！"));
    EXPECT_EQ(ValueOn(db, "SELECT Type FROM TabType WHERE ID=1").toString(), QStringLiteral("客户"));
    // Flag 0 stays down because no settings were imported, while flag 1 is raised for the new
    // records.
    EXPECT_EQ(flagOfOther(0), "0");
    EXPECT_EQ(flagOfOther(1), "1");

    // A failed record closes at once, without redrawing.
    port.calls.clear();
    ExecOn(db, "CREATE TRIGGER no_more BEFORE INSERT ON birthday BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_EQ(commit(false), FileInOutcome::Close);
    EXPECT_EQ(port.ver, QStringLiteral("cap,生日记录导入失败！"));
    EXPECT_TRUE(port.calls.isEmpty());
}

// The damage is reported in front of the record result, and the records are still imported.
TEST_F(FileInCommitTest, ADamagedSettingsBlockIsReportedNotRestored)
{
    file.cfgDamaged = true;
    rows.push_back(row(QStringLiteral("甲")));
    EXPECT_EQ(commit(false), FileInOutcome::Close);
    EXPECT_EQ(port.ver, QStringLiteral("cap,配置信息导入时出错！1条生日记录导入成功！"));
    EXPECT_EQ(ValueOn(db, "SELECT Type FROM TabType WHERE ID=1").toString(), QStringLiteral("客户"));
    EXPECT_EQ(ValueOn(db, "SELECT count(*) FROM birthday").toInt(), 1);

    // When the records fail as well, nothing was imported.
    ExecOn(db, "CREATE TRIGGER no_more BEFORE INSERT ON birthday BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_EQ(commit(false), FileInOutcome::Close);
    EXPECT_EQ(port.ver, QStringLiteral("cap,配置信息导入时出错！导入失败！"));
    // The one row is from the first commit; the second added nothing.
    EXPECT_EQ(ValueOn(db, "SELECT count(*) FROM birthday").toInt(), 1);
}

// An absent growth list clears the table and the station's copy, unlike an absent class list,
// which leaves its table as it was.
TEST_F(FileInCommitTest, FullSettingsWithoutGrowthListEmptyTheStationsList)
{
    fullSettings("0", "");
    fi.FiCzDx.reset();
    EXPECT_EQ(commit(), FileInOutcome::Close);
    EXPECT_EQ(ValueOn(db, "SELECT count(*) FROM CzDx").toInt(), 0);
    EXPECT_FALSE(g().gCzDxHave);
    EXPECT_EQ(port.ver, QStringLiteral("cap,配置信息导入成功！"));
}
