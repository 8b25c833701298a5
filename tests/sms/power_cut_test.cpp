// A power cut at random moments (seeded, the same on every run) of a composer
// run, a relay pass and a group send through the gateway: what was not
// synced is lost. Nothing is booked as sent that the gateway did not accept
// whole, no part goes out twice, what never went out goes on a later run, at
// most the SMS whose part was in flight is of unknown outcome, and the files
// are whole.
#include "kill_support.h"

#include "sms/card_sms.h"
#include "sms/gateway_send.h"
#include "sms/queue.h"
#include "sms/relay_waiting.h"
#include "sms/send_marks.h"

#include "platform/power_cut.h"
#include "support/power_cut_run.h"
#include "support/station_pair.h"

#include <QFileInfo>
#include <QSet>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace killed;

constexpr int kGreetings = 40;  // of two parts each
constexpr int kCuts = 10;

void ExpectWhole(const QString& path)
{
    EXPECT_EQ(ValueOn(path, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    if (QFileInfo::exists(DxMarksPath(path))) {
        EXPECT_EQ(MarksValue(path, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
}

// The accepted log: no part twice, not even the one in flight at the cut
// (its mark was on the disk before it left).
void ExpectNoPartTwice(const QStringList& accepted)
{
    EXPECT_EQ(accepted.size() - QSet<QString>(accepted.begin(), accepted.end()).size(), 0);
}

// A scenario: arrange the files, the work of the program cut by the power,
// and the checks after the program's next runs.
struct Scenario {
    std::function<void(const QString& path)> arrange;
    std::function<void(const QString& path, const QString& log)> work;
    std::function<void(const QString& path, const QString& log)> after;
};

// The uncut work's changes, then kCuts cuts at moments drawn from them.
void CutAtRandom(const Scenario& sc, unsigned seed)
{
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    int total = 0;
    {
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("master"));
        ASSERT_NO_FATAL_FAILURE(sc.arrange(path));
        total = CutRun(folder.root(), 0, [&] { sc.work(path, folder.path(QStringLiteral("accepted.log"))); });
    }
    ASSERT_GT(total, 20);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> moment(1, total);
    for (int cut = 0; cut < kCuts; ++cut) {
        const int at = moment(random);
        SCOPED_TRACE(QStringLiteral("cut at change %1 of %2").arg(at).arg(total).toStdString());
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("master"));
        const QString log = folder.path(QStringLiteral("accepted.log"));
        ASSERT_NO_FATAL_FAILURE(sc.arrange(path));
        CutRun(folder.root(), at, [&] { sc.work(path, log); });
        ExpectWhole(path);
        ASSERT_NO_FATAL_FAILURE(sc.after(path, log));
        ExpectWhole(path);
    }
}

// Greetings: each ends sent (every part accepted once, recorded once, flag
// set) or of unknown outcome (recorded so with its whole text, flag unset):
// at most the one whose part was in flight at the cut, its parts
// acknowledged before staying so.
void ExpectGreetingsSettled(const QString& path, const QString& log)
{
    const QStringList accepted = lines(log);
    ExpectNoPartTwice(accepted);
    int unknown = 0;
    for (int i = 0; i < kGreetings; ++i) {
        const QString tel = Tel(i);
        const QString flag = ValueOn(path, QStringLiteral("SELECT DxSend FROM birthday WHERE Tel = ?"), {tel}).toString();
        const QString outcome = Status(path, tel);
        const int parts = int(accepted.filter(QLatin1Char('|') + tel + QLatin1Char('|')).size());
        if (outcome == QStringLiteral("发送成功")) {
            EXPECT_EQ(flag, QStringLiteral("1")) << tel.toStdString();
            EXPECT_EQ(parts, 2) << tel.toStdString();
        } else {
            EXPECT_EQ(outcome, QStringLiteral("发送结果未知")) << tel.toStdString();
            EXPECT_EQ(flag, QStringLiteral("0")) << tel.toStdString();
            // The row holds the whole text (every part behind its empty
            // signature), for a resend by hand.
            QString content =
                ValueOn(path, QStringLiteral("SELECT strContent FROM dxhistory WHERE strTel = ?"), {tel}).toString();
            EXPECT_EQ(content.remove(QStringLiteral("【】")), QStringLiteral("客%1").arg(i) + QString(70, QChar(0x798f)));
            ++unknown;
        }
    }
    EXPECT_LE(unknown, 1);
}

Scenario Greetings(std::function<void(ScriptedGateway&)> script)
{
    Scenario sc;
    sc.arrange = [](const QString& path) { prepare(path, kGreetings); };
    sc.work = [script](const QString& path, const QString& log) {
        ScriptedGateway gw;
        gw.acceptedLog = log;
        script(gw);
        composerRun(path, gw);
    };
    sc.after = [](const QString& path, const QString& log) {
        for (int run = 0; run < 2; ++run) {  // the start after the cut, and a later run
            ScriptedGateway gw;
            gw.acceptedLog = log;
            ASSERT_NO_FATAL_FAILURE(composerRun(path, gw));
        }
        ExpectGreetingsSettled(path, log);
    };
    return sc;
}

TEST(GreetingsAcrossAPowerCut, EachIsSentOnceOrOfUnknownOutcome)
{
    CutAtRandom(Greetings([](ScriptedGateway&) {}), 20150619u);
}

// Refused parts (and a network failure): a greeting whose refusal the cut
// left on the disk goes out on a later run with its missing part only.
TEST(GreetingsAcrossAPowerCut, RefusedGreetingsGoOutLater)
{
    CutAtRandom(Greetings([](ScriptedGateway& gw) { gw.sendCodes = {1, 17, 1, 1, 101, 1, 1, 1, 17, 17}; }), 71u);
}

// Note and group requests of a slave relayed by the master: each goes out
// once (a note with its sent mark) or is of unknown outcome; none stays.
TEST(RelayAcrossAPowerCut, EachRequestGoesOutOnceOrIsOfUnknownOutcome)
{
    constexpr int kRequests = 40;
    Scenario sc;
    sc.arrange = [](const QString& path) {
        for (int i = 0; i < kRequests; ++i) {
            const bool note = i % 4 != 0;
            ExecOn(path,
                   QStringLiteral("INSERT INTO CS_jsdx (strComputer, datSendTime, strType, strBirthType, strTitle, "
                                  "strTel, intTelNum, strContent, strYyDate, JsId, SrId, StartDate, Time, Flag) "
                                  "VALUES ('SLAVE', '2015-06-19 09:59:00', ?, '客户', '张三', ?, 1, ?, '', ?, ?, ?, "
                                  "?, '0')"),
                   {note ? QStringLiteral("记事短信") : QStringLiteral("群发短信"), Tel(i), QString(100, QChar(0x4f1a)),
                    note ? i : -1, note ? 7 : -1, note ? QStringLiteral("2015-06-19") : QStringLiteral("2012-01-01"),
                    note ? QStringLiteral("10:30") : QString()});
        }
    };
    sc.work = [](const QString& path, const QString& log) {
        ScriptedGateway gw;
        gw.sendCodes = {1, 1, 1, 17};  // the second request's second part refused
        relayPass(path, log, gw);
    };
    sc.after = [](const QString& path, const QString& log) {
        for (int pass = 0; pass < 2; ++pass) {
            ScriptedGateway gw;
            ASSERT_NO_FATAL_FAILURE(relayPass(path, log, gw));
        }
        const QStringList accepted = lines(log);
        ExpectNoPartTwice(accepted);
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM CS_jsdx")).toInt(), 0);
        int unknown = 0;
        for (int i = 0; i < kRequests; ++i) {
            const QString tel = Tel(i);
            const int parts = int(accepted.filter(QLatin1Char('|') + tel + QLatin1Char('|')).size());
            const int marks =
                ValueOn(path, QStringLiteral("SELECT count(*) FROM JsTxFlag WHERE JsId = ?"), {i}).toInt();
            const QString outcome = Status(path, tel);
            if (outcome == QStringLiteral("发送成功")) {
                EXPECT_GE(parts, 2) << tel.toStdString();
                EXPECT_EQ(marks, i % 4 != 0 ? 1 : 0) << tel.toStdString();
            } else if (outcome == QStringLiteral("发送结果未知")) {
                EXPECT_EQ(marks, 0) << tel.toStdString();
                ++unknown;
            } else {
                // A group request is tried once: refused, it is recorded so.
                EXPECT_EQ(i % 4, 0) << tel.toStdString() << " " << outcome.toStdString();
                EXPECT_LT(parts, 2) << tel.toStdString();
            }
        }
        EXPECT_LE(unknown, 1);
    };
    CutAtRandom(sc, 4000u);
}

// Group SMS sent one after the other from the master's panel, each a run of
// its own: none is booked as sent unless accepted whole, none goes out twice,
// and one cut while its parts were handed over is of unknown outcome.
TEST(GroupSendAcrossAPowerCut, NoneBookedAsSentUnlessAcceptedWhole)
{
    constexpr int kGroups = 12;
    Scenario sc;
    sc.arrange = [](const QString&) {};
    sc.work = [](const QString& path, const QString& log) {
        ScriptedGateway gw;
        gw.acceptedLog = log;
        Station s;
        OpenStation(s, path, QStringLiteral("MASTER"));
        StationScope scope(s);
        s.gDxSetup.DxUser = "acct";
        SetGateway(&gw);
        for (int i = 0; i < kGroups; ++i)
            SendWlDx(QStringLiteral("MASTER"), QStringLiteral("群发短信"), -1, -1, NoneDate(), QString(),
                     QStringLiteral("客户"), QStringLiteral("张三"), Tel(i), 1, QString(100, QChar(0x5f00)), QString());
        SetGateway(nullptr);
    };
    sc.after = [](const QString& path, const QString& log) {
        ScriptedGateway gw;
        ASSERT_NO_FATAL_FAILURE(relayPass(path, log, gw));  // the master's next run
        EXPECT_TRUE(gw.sends().isEmpty());
        const QStringList accepted = lines(log);
        ExpectNoPartTwice(accepted);
        int unknown = 0;
        for (int i = 0; i < kGroups; ++i) {
            const QString tel = Tel(i);
            const int parts = int(accepted.filter(QLatin1Char('|') + tel + QLatin1Char('|')).size());
            const QString outcome = Status(path, tel);
            if (outcome == QStringLiteral("发送成功"))
                EXPECT_EQ(parts, 2) << tel.toStdString();
            else if (outcome == QStringLiteral("发送结果未知"))
                ++unknown;
            else
                EXPECT_EQ(parts, 0) << tel.toStdString();  // never handed over: not recorded at all
        }
        EXPECT_LE(unknown, 1);
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM DxSendJournal")).toInt(), 0);
    };
    CutAtRandom(sc, 1226u);
}

// A relay pass cut by the power after the gateway refused a request, at
// every moment of it: the refusal is booked with its reason by a later pass,
// and the request goes to the gateway no second time; a request never handed
// over goes later, one in flight at the cut is of unknown outcome.
TEST(RelayAcrossAPowerCut, ARefusedRequestIsBookedAndNotHandedOverAgain)
{
    const QString refusedTel = Tel(0), acceptedTel = Tel(1);
    auto arrange = [&](const QString& path) {
        for (const QString& tel : {refusedTel, acceptedTel})
            ExecOn(path,
                   QStringLiteral("INSERT INTO CS_jsdx (strComputer, datSendTime, strType, strBirthType, strTitle, "
                                  "strTel, intTelNum, strContent, strYyDate, JsId, SrId, StartDate, Time, Flag) "
                                  "VALUES ('SLAVE', '2015-06-19 09:59:00', '群发短信', '客户', '张三', ?, 1, '你好', '', "
                                  "-1, -1, '2012-01-01', '', '0')"),
                   {tel});
    };
    // Every part handed to the gateway, refused or not, in `handed`.
    auto work = [](const QString& path, const QString& log, const QString& handed) {
        ScriptedGateway gw;
        gw.sendCodes = {17, 1};
        gw.onSend = [&gw, handed] {
            QFile f(handed);
            if (f.open(QIODevice::Append)) {
                f.write(gw.calls.last().toUtf8() + '\n');
                f.flush();
            }
        };
        relayPass(path, log, gw);
    };
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    int total = 0;
    {
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("master"));
        arrange(path);
        total = CutRun(folder.root(), 0, [&] {
            work(path, folder.path(QStringLiteral("accepted.log")), folder.path(QStringLiteral("handed.log")));
        });
    }
    ASSERT_GT(total, 0);
    for (int at = 1; at <= total; ++at) {
        SCOPED_TRACE(QStringLiteral("cut at change %1 of %2").arg(at).arg(total).toStdString());
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("master"));
        const QString log = folder.path(QStringLiteral("accepted.log"));
        const QString handed = folder.path(QStringLiteral("handed.log"));
        arrange(path);
        CutRun(folder.root(), at, [&] { work(path, log, handed); });
        const bool refusedHanded = !lines(handed).filter(refusedTel).isEmpty();
        int later = 0;
        for (int pass = 0; pass < 2; ++pass) {
            ScriptedGateway gw;
            ASSERT_NO_FATAL_FAILURE(relayPass(path, log, gw));
            later += int(gw.sends().filter(refusedTel).size());
        }
        EXPECT_EQ(int(refusedHanded) + later, 1);
        const QString outcome =
            ValueOn(path, QStringLiteral("SELECT group_concat(strStatus || '|' || ifnull(strFor, '')) FROM dxhistory WHERE strTel = ?"),
                    {refusedTel})
                .toString();
        if (later == 1)
            EXPECT_EQ(outcome, QStringLiteral("发送成功|"));
        else
            EXPECT_TRUE(outcome == QStringLiteral("发送失败|短信账号未注册或余额不足") ||
                        outcome == QStringLiteral("发送结果未知|发送中断"))
                << outcome.toStdString();
        EXPECT_EQ(Status(path, acceptedTel).count(QStringLiteral("发送")), 1);
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM CS_jsdx")).toInt(), 0);
        ExpectWhole(path);
    }
}

// A slave's card SMS that the program took is on the disk when it returns:
// the power going right after it loses none, whether the master's file took
// it (a relay request, a row of the modems' queue) or, held by another
// station, left it to the file kept beside the slave's own.
TEST(RequestsAcrossAPowerCut, ARequestTakenSurvivesACutRightAfter)
{
    struct Case {
        const char* name;
        bool held;
        QString ports;
        const char* table;  // where it is kept: on the master's file, else beside the slave's
    } const cases[] = {
        {"relay request", false, QString(), "CS_jsdx"},
        {"modems' queue", false, QStringLiteral("/dev/ttyUSB0"), "SjDxStack"},
        {"kept beside", true, QString(), nullptr},
    };
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StationPair pair;
        pair.makeFiles();
        CutRun(pair.folder.root(), 0, [&] {
            ASSERT_NO_FATAL_FAILURE(OpenStation(pair.master, pair.masterPath, QStringLiteral("MASTER")));
            ASSERT_NO_FATAL_FAILURE(OpenStation(pair.slave, pair.slavePath, QStringLiteral("SLAVE")));
            ASSERT_NO_FATAL_FAILURE(pair.goOnline());
            Db other;
            if (c.held) {
                ASSERT_TRUE(other.open(pair.masterPath, pair.master.dbKey));
                ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
            }
            StationScope scope(pair.slave);
            pair.slave.gDxSetup.DxUserCom = c.ports;
            ShortBusyWait quick(*pair.slave.gCnWork);
            SendByRoute(QStringLiteral("积分短信"), QStringLiteral("客户"), QStringLiteral("张三"),
                        QStringLiteral("13912345678"), QStringLiteral("消费120得12"));
        });
        if (c.table) {
            EXPECT_EQ(ValueOn(pair.masterPath, QStringLiteral("SELECT group_concat(strContent) FROM %1")
                                                   .arg(QLatin1String(c.table)))
                          .toString(),
                      QStringLiteral("消费120得12"));
            continue;
        }
        Db kept;
        ASSERT_TRUE(kept.open(DxRelayWaitingPath(pair.slavePath), QStringLiteral("913748"), false, 1024));
        Query q(kept, QStringLiteral("SELECT group_concat(strContent) FROM DxWaiting"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("消费120得12"));
    }
}

}  // namespace
