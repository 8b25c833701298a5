// Every greeting exactly once: the process dies at each database write of a
// composer run in turn; a restart on the same files sends what did not go out
// and never hands the gateway a part twice.
#include "kill_support.h"

#include "core/db_files.h"
#include "sms/engine.h"
#include "sms/gateway_send.h"
#include "sms/note_sms.h"
#include "sms/queue.h"
#include "sms/routes.h"
#include "sms/send_journal.h"
#include "sms/send_marks.h"

#include "fakes/fake_dx_hist_port.h"
#include "notes/notes_services.h"
#include "support/note_occurrence.h"

#include <QDir>
#include <QtEndian>
#include <QFileInfo>
#include <QSet>

namespace {

constexpr int kContacts = 3;
using namespace killed;

void prepareContacts(const QString& path) { killed::prepare(path, kContacts); }

// How the count beside the marks file was left after a death.
struct CountHarm {
    const char* name;
    enum { Kept, Removed, Zeroed, Cut, OneBehind } how;
};
const CountHarm kCountHarms[] = {
    {"the count whole", CountHarm::Kept},   {"the count removed", CountHarm::Removed},
    {"the count zeroed", CountHarm::Zeroed}, {"the count cut", CountHarm::Cut},
    {"the count one behind the log", CountHarm::OneBehind},
};

void HarmCount(const QString& path, const CountHarm& harm, qint64 leavingInLog)
{
    const QString count = DbMarksCountPath(path);
    if (harm.how == CountHarm::Kept)
        return;
    if (harm.how == CountHarm::Removed) {
        QFile::remove(count);
        return;
    }
    QFile f(count);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray b = f.readAll();
    ASSERT_EQ(b.size(), 32);
    if (harm.how == CountHarm::Zeroed) {
        b.fill('\0');
    } else if (harm.how == CountHarm::Cut) {
        b.truncate(12);
    } else {
        // As the program wrote it a mark earlier: run, leaving, reached, check.
        auto* p = reinterpret_cast<uchar*>(b.data());
        const qint64 run = qFromLittleEndian<qint64>(p), reached = qFromLittleEndian<qint64>(p + 16);
        const qint64 leaving = leavingInLog - 1;
        qToLittleEndian<qint64>(leaving, p + 8);
        qToLittleEndian<qint64>(run ^ leaving ^ reached ^ 0x4e4154555335434eLL, p + 24);
    }
    ASSERT_TRUE(f.resize(0));
    ASSERT_TRUE(f.seek(0));
    ASSERT_EQ(f.write(b), b.size());
}

// Runs a relay pass in a child that dies at its n-th write to the file. True
// when the pass ran to its end.
bool relayDyingAtWrite(TestFolder& folder, const QString& path, const QString& log, int n)
{
    return DiesAtWrite(folder.path(QStringLiteral("master")), n, [&] {
        ScriptedGateway gw;
        relayPass(path, log, gw);
    });
}

struct Crashes {
    int crashes = 0;
    bool finished = false;
    int unknown = 0;  // greetings left of unknown outcome by a crash
};

// Runs the composer in a child that dies at write n, then once more here
// (with `marksLost`, its marks file removed first; `harm` done to the files
// first). Checks after each that no part went out twice, and that every
// greeting is either sent (every part accepted, recorded once, flag set) or
// of unknown outcome (recorded so, flag unset, never sent again): only the
// one in flight when the program died, or with its marks lost one the dead
// run handed over (with `harm`, any the dead run held).
template <class Script>
void killAtEveryWrite(Script script, Crashes& result, bool marksLost = false,
                      const std::function<void(const QString&)>& harm = {})
{
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    for (int n = 1; n < 200 && !result.finished; ++n) {
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("master"));
        ASSERT_NO_FATAL_FAILURE(prepareContacts(path));
        const QString log = folder.path(QStringLiteral("accepted.log"));

        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            DbFault::armCrash(folder.path(QStringLiteral("master")), n);
            ScriptedGateway gw;
            gw.acceptedLog = log;
            script(gw);
            composerRun(path, gw);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 0)
            result.finished = true;
        else
            ASSERT_EQ(WEXITSTATUS(status), 99);
        ++result.crashes;
        int handedOver = 0;  // greetings of which the dead run handed a part over
        for (int i = 0; i < kContacts; ++i)
            handedOver += lines(log).filter(Tel(i)).isEmpty() ? 0 : 1;
        if (marksLost)
            QFile::remove(DxMarksPath(path));
        if (harm) {
            ASSERT_NO_FATAL_FAILURE(harm(path));
        }

        for (int run = 0; run < 2; ++run) {  // the restart, and a later run that sends nothing more
            ScriptedGateway gw;  // the gateway accepts everything now
            gw.acceptedLog = log;
            ASSERT_NO_FATAL_FAILURE(composerRun(path, gw));
        }
        const QStringList accepted = lines(log);
        EXPECT_EQ(accepted.size(), QSet<QString>(accepted.begin(), accepted.end()).size())
            << "a part went out twice after a crash at write " << n;
        int unknown = 0;
        for (int i = 0; i < kContacts; ++i) {
            const QString tel = Tel(i);
            const QString flag =
                ValueOn(path, QStringLiteral("SELECT DxSend FROM birthday WHERE Tel = ?"), {tel}).toString();
            const QString outcome = Status(path, tel);
            if (outcome == QStringLiteral("发送成功")) {
                EXPECT_EQ(flag, QStringLiteral("1")) << "after a crash at write " << n;
                EXPECT_EQ(accepted.filter(tel).size(), 2) << "after a crash at write " << n;
            } else {
                EXPECT_EQ(outcome, QStringLiteral("发送结果未知")) << "after a crash at write " << n;
                EXPECT_EQ(flag, QStringLiteral("0")) << "after a crash at write " << n;
                ++unknown;
            }
        }
        // Only the part in flight when the program died can be unknown, or
        // what the dead run may have handed over when its marks were lost.
        if (!harm) {
            EXPECT_LE(unknown, marksLost ? handedOver + 1 : 1) << "after a crash at write " << n;
        }
        result.unknown += unknown;
    }
}

TEST(GreetingsAcrossAKill, NothingGoesOutTwiceAndNothingUnansweredIsBookedAsSent)
{
    Crashes r;
    killAtEveryWrite([](ScriptedGateway&) {}, r);
    EXPECT_TRUE(r.finished);
    EXPECT_GT(r.crashes, 6);
    EXPECT_GT(r.unknown, 0);  // a death between a part's mark and its answer's
    EXPECT_LT(r.unknown, r.crashes / 2);
}

// The same, the marks of the run that died lost before the restart.
TEST(GreetingsAcrossAKill, MarksLostAfterADeathAtAnyWriteHoldBackOnlyWhatWasHandedOver)
{
    Crashes r;
    killAtEveryWrite([](ScriptedGateway&) {}, r, true);
    EXPECT_TRUE(r.finished);
    EXPECT_GT(r.crashes, 6);
}

TEST(GreetingsAcrossAKill, ARefusedPartIsSentLaterWithoutRepeatingTheOthers)
{
    Crashes r;
    // The second part of the first greeting is refused.
    killAtEveryWrite([](ScriptedGateway& gw) { gw.sendCodes = {1, 17}; }, r);
    EXPECT_TRUE(r.finished);
    EXPECT_LT(r.unknown, r.crashes / 2);
}

// A group SMS sent straight from the master, the program killed while the
// gateway has the request: the next run records it as of unknown outcome.
TEST(GatewayAcrossAKill, AGroupSmsKilledInTheCallIsRecordedAsUnknown)
{
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    TestFolder folder;
    const QString path = folder.newDb(QStringLiteral("master"));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        class DyingGateway : public ScriptedGateway {
            int SendSMS(const QString&, const QString&, const QString&) override { _exit(9); }
        } gw;
        Station s;
        OpenStation(s, path, QStringLiteral("MASTER"));
        StationScope scope(s);
        s.gDxSetup.DxUser = "acct";
        SetGateway(&gw);
        SendWlDx(QStringLiteral("MASTER"), QStringLiteral("群发短信"), -1, -1, NoneDate(), QString(),
                 QStringLiteral("客户"), QStringLiteral("张三"), QStringLiteral("13900000001"), 1,
                 QStringLiteral("开业大吉"), QString());
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 9);
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM dxhistory")).toInt(), 0);

    ScriptedGateway gw;
    relayPass(path, folder.path(QStringLiteral("accepted.log")), gw);  // the master's next run
    EXPECT_TRUE(gw.sends().isEmpty());
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT strStatus || '|' || strFor || '|' || strContent || '|' || intDxNum "
                                           "FROM dxhistory"))
                  .toString(),
              QStringLiteral("发送结果未知|发送中断|开业大吉|0"));
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM DxSendJournal")).toInt(), 0);
}

// A slave's note request relayed by the master: the process dies at each
// write of the pass in turn, the count beside its marks then kept or harmed;
// after a restart the note has gone out once and carries its sent mark, or
// its outcome is unknown and it never goes out again.
TEST(RelayAcrossAKill, ANoteRequestGoesOutOnceWithItsMark)
{
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    for (const CountHarm& harm : kCountHarms) {
        SCOPED_TRACE(harm.name);
        bool finished = false;
        int crashes = 0, unknown = 0;
        for (int n = 1; n < 100 && !finished; ++n) {
            TestFolder folder;
            const QString path = folder.newDb(QStringLiteral("master"));
            ExecOn(path,
                   QStringLiteral("INSERT INTO CS_jsdx (strComputer, datSendTime, strType, strBirthType, strTitle, "
                                  "strTel, intTelNum, strContent, strYyDate, JsId, SrId, StartDate, Time, Flag) "
                                  "VALUES ('SLAVE', '2015-06-19 09:59:00', '记事短信', '客户', '张三', "
                                  "'13900000001', 1, ?, '', 5, 7, '2015-06-19', '10:30', '0')"),
                   {QString(100, QChar(0x4f1a))});  // two parts
            const QString log = folder.path(QStringLiteral("accepted.log"));
            finished = relayDyingAtWrite(folder, path, log, n);
            if (!finished)
                ++crashes;
            if (QFileInfo::exists(DbMarksCountPath(path)) && QFileInfo::exists(DxMarksPath(path))) {
                const qint64 leaving =
                    MarksValue(path, QStringLiteral("SELECT coalesce(max(lngLeaving), 0) FROM DxSms")).toLongLong();
                if (harm.how != CountHarm::OneBehind || leaving > 0) {
                    ASSERT_NO_FATAL_FAILURE(HarmCount(path, harm, leaving));
                }
            }
            ScriptedGateway gw;
            ASSERT_NO_FATAL_FAILURE(relayPass(path, log, gw));
            ASSERT_NO_FATAL_FAILURE(relayPass(path, log, gw));
            const QStringList accepted = lines(log);
            EXPECT_EQ(accepted.size(), QSet<QString>(accepted.begin(), accepted.end()).size()) << "at write " << n;
            EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM CS_jsdx")).toInt(), 0);
            const int marks = ValueOn(path, QStringLiteral("SELECT count(*) FROM JsTxFlag WHERE strComputer = 'SLAVE' "
                                                           "AND JsId = 5 AND SrId = 7"))
                                  .toInt();
            const QString sentRows = QStringLiteral("SELECT count(*) FROM dxhistory WHERE strStatus = '发送成功'");
            if (ValueOn(path, sentRows).toInt() == 1) {
                EXPECT_EQ(accepted.size(), 2) << "after a crash at write " << n;
                EXPECT_EQ(marks, 1) << "after a crash at write " << n;
            } else {
                EXPECT_EQ(ValueOn(path,
                                  QStringLiteral("SELECT count(*) FROM dxhistory WHERE strStatus = '发送结果未知'"))
                              .toInt(),
                          1)
                    << "after a crash at write " << n;
                EXPECT_EQ(marks, 0) << "after a crash at write " << n;
                ++unknown;
            }
        }
        EXPECT_TRUE(finished);
        EXPECT_GT(crashes, 3);
        if (harm.how == CountHarm::Kept) {
            EXPECT_LT(unknown, crashes / 2 + 1);
        }
    }
}

// A group request relayed by the master: the process dies at each write of
// the pass in turn. After the restart the same request, sent once more by the
// slave, goes out again: the marks of a pass whose bookkeeping landed are
// never taken for parts of the new one.
TEST(RelayAcrossAKill, TheSameRequestAgainGoesOutAgain)
{
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    bool finished = false;
    for (int n = 1; n < 100 && !finished; ++n) {
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("master"));
        auto request = [&] {
            ExecOn(path, QStringLiteral("INSERT INTO CS_jsdx (strComputer, datSendTime, strType, strBirthType, "
                                        "strTitle, strTel, intTelNum, strContent, strYyDate, JsId, SrId, StartDate, "
                                        "Time, Flag) VALUES ('SLAVE', '2015-06-19 09:59:00', '群发短信', '客户', "
                                        "'张三', '13900000001', 1, ?, '', -1, -1, '2012-01-01', '', '0')"),
                   {QString(100, QChar(0x4f1a))});  // two parts
        };
        request();
        const QString log = folder.path(QStringLiteral("accepted.log"));
        finished = relayDyingAtWrite(folder, path, log, n);
        ScriptedGateway gw;
        ASSERT_NO_FATAL_FAILURE(relayPass(path, log, gw));
        const int first = int(lines(log).size());
        const int sent = ValueOn(path, QStringLiteral("SELECT count(*) FROM dxhistory WHERE strStatus = '发送成功'")).toInt();
        if (sent == 1) {
            EXPECT_EQ(first, 2) << "after a crash at write " << n;
        } else {
            EXPECT_LE(first, 2) << "after a crash at write " << n;
            EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM dxhistory WHERE strStatus = '发送结果未知'"))
                          .toInt(),
                      1)
                << "after a crash at write " << n;
        }
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM CS_jsdx")).toInt(), 0);
        request();
        ScriptedGateway again;
        ASSERT_NO_FATAL_FAILURE(relayPass(path, log, again));
        EXPECT_EQ(lines(log).size(), first + 2) << "after a crash at write " << n;
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM dxhistory WHERE strStatus = '发送成功'")).toInt(),
                  sent + 1)
            << "after a crash at write " << n;
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM CS_jsdx")).toInt(), 0);
    }
    EXPECT_TRUE(finished);
}

// A slave's note request whose relay died inside the gateway's call, and a
// second request for the same occurrence that the slave's note SMS wrote
// while the master was down, its text edited meanwhile. The master's next
// passes send the second only when a person asked for it (the history
// window's resend), and then book the note.
TEST(RelayAcrossAKill, ANoteOfUnknownOutcomeGoesAgainOnlyWhenAPersonAsks)
{
    struct Case {
        const char* flag;  // of the second request
        int parts;         // the gateway accepted in all
        const char* marks;
        const char* statuses;
    } const cases[] = {
        {"0", 1, "", "发送结果未知"},
        {"1", 2, "SLAVE|5|2015-06-19|08:10|7", "发送结果未知,发送成功"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("master"));
        const QString log = folder.path(QStringLiteral("accepted.log"));
        auto request = [&](const QString& text, const QString& flag) {
            ExecOn(path, QStringLiteral("INSERT INTO CS_jsdx (strComputer, datSendTime, strType, strBirthType, "
                                        "strTitle, strTel, intTelNum, strContent, strYyDate, JsId, SrId, StartDate, "
                                        "Time, Flag) VALUES ('SLAVE', '2015-06-19 09:59:00', '记事短信', '客户', "
                                        "'张三', '13900000001', 1, ?, '', 5, 7, '2015-06-19', '08:10', ?)"),
                   {text, flag});
        };
        request(QStringLiteral("开会"), QStringLiteral("0"));
        ASSERT_NO_FATAL_FAILURE(killedInCall(log, 1, [&](ScriptedGateway& gw) { relayPass(path, log, gw); }));
        request(QStringLiteral("会议改到九点"), QString::fromUtf8(c.flag));
        ScriptedGateway gw;
        ASSERT_NO_FATAL_FAILURE(relayPass(path, log, gw));
        ASSERT_NO_FATAL_FAILURE(relayPass(path, log, gw));
        EXPECT_EQ(lines(log).size(), c.parts);
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM CS_jsdx")).toInt(), 0);
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT group_concat(strComputer || '|' || JsId || '|' || StartDate || "
                                               "'|' || Time || '|' || SrId) FROM JsTxFlag"))
                      .toString(),
                  QString::fromUtf8(c.marks));
        EXPECT_EQ(Status(path, QStringLiteral("13900000001")), QString::fromUtf8(c.statuses));
    }
}

// An extra-date greeting killed in its call after the gateway had it: its
// outcome is unknown. The next days its text says another number of days
// left; no composer sends it, by the gateway or into the modem queue.
TEST(UnknownAcrossDays, AGreetingWhoseTextChangesIsNotSentAgain)
{
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    TestFolder folder;
    const QString path = folder.newDb(QStringLiteral("master"));
    const QString log = folder.path(QStringLiteral("accepted.log"));
    AddContactOn(path, TestContact(QStringLiteral("客0"))
                           .set(QStringLiteral("Tel"), Tel(0))
                           .set(QStringLiteral("AboutFj0"), QStringLiteral("结婚纪念"))
                           .set(QStringLiteral("strSrFj0"), GlDateText(QDate(2010, 6, 21))));
    auto extra = [](Station& s) {
        s.gDxSetup.DxTxFlags[20] = "1";
        s.gDxSetup.DxTxContent[20] = QStringLiteral("{姓名}的{提醒名称}还有{剩下天数}天");
        s.gDxSetup.DxTxTqDays[20] = 3;  // sent at once, its days counted from today
        ProcFjDx();
    };
    ASSERT_NO_FATAL_FAILURE(killedInCall(log, 1, [&](ScriptedGateway& gw) { onMaster(path, gw, extra); }));
    EXPECT_EQ(lines(log).size(), 1);
    EXPECT_TRUE(lines(log).first().contains(QStringLiteral("还有2天")));

    for (const QDate& day : {QDate(2015, 6, 20), QDate(2015, 6, 21)}) {
        fakes().clock.set(QDateTime(day, QTime(10, 0)));
        ScriptedGateway gw;
        gw.acceptedLog = log;
        onMaster(path, gw, extra);
        EXPECT_TRUE(gw.sends().isEmpty()) << day.toString().toStdString();
        onMaster(path, gw, [&](Station& s) {
            s.gDxSetup.DxUserCom = "/dev/ttyUSB0";
            extra(s);
        });
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM SjDxStack")).toInt(), 0);
    }
    EXPECT_EQ(lines(log).size(), 1);
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT strStatus || '|' || strContent FROM dxhistory")).toString(),
              QStringLiteral("发送结果未知|客0的结婚纪念还有2天"));
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT DxSendFj0 FROM birthday")).toString(), QStringLiteral("0"));
}

// A wedding batch of ten numbers killed in its call after the gateway had it.
// The next day one of them has left the make-up window and a new contact is
// due: the batch of that day greets the new one only; none of the nine
// still due receives the greeting again.
TEST(UnknownAcrossDays, ABatchThatChangesMembersGreetsNobodyTwice)
{
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    TestFolder folder;
    const QString path = folder.newDb(QStringLiteral("master"));
    const QString log = folder.path(QStringLiteral("accepted.log"));
    for (int i = 0; i < 11; ++i) {
        if (i == 10)
            continue;  // made the next day
        AddContactOn(path, TestContact(QStringLiteral("客%1").arg(i))
                               .set(QStringLiteral("Tel"), Tel(i))
                               .set(QStringLiteral("strHr"), GlDateText(QDate(2005, 6, i == 0 ? 19 : 25))));
    }
    auto weddings = [](Station& s) {
        s.gDxSetup.DxTxFlags[8] = "1";
        s.gDxSetup.DxTxContent[8] = QStringLiteral("新婚快乐");
        s.gDxSetup.DxTxTqDays[8] = 9;  // all ten due at once
        ProcHrDx();
    };
    ASSERT_NO_FATAL_FAILURE(killedInCall(log, 1, [&](ScriptedGateway& gw) { onMaster(path, gw, weddings); }));
    ASSERT_EQ(lines(log).size(), 1);
    EXPECT_EQ(lines(log).first().count(QLatin1Char(',')), 9);

    fakes().clock.set(QDateTime(QDate(2015, 6, 20), QTime(10, 0)));
    AddContactOn(path, TestContact(QStringLiteral("客10"))
                           .set(QStringLiteral("Tel"), Tel(10))
                           .set(QStringLiteral("strHr"), GlDateText(QDate(2005, 6, 26))));
    ScriptedGateway gw;
    gw.acceptedLog = log;
    onMaster(path, gw, weddings);
    EXPECT_EQ(gw.sends(), QStringList{QStringLiteral("SendSMS acct|") + Tel(10) + QStringLiteral("|新婚快乐")});
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(lines(log).filter(Tel(i)).size(), 1) << i;
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT group_concat(DxSendHr, '') FROM (SELECT DxSendHr FROM birthday "
                                           "ORDER BY ID)"))
                  .toString(),
              QStringLiteral("00000000001"));
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM dxhistory WHERE strStatus = '发送结果未知' "
                                           "AND intTelNum = 10"))
                  .toInt(),
              1);
}

// The birthday composer's run of a master that greets by name.
void BirthdayRun(Station& s)
{
    s.gDxSetup.DxTxFlags[0] = "1";
    s.gDxSetup.DxTxContent[0] = QStringLiteral("{姓名}生日快乐");
    ProcSrDx();
}

// A greeting of unknown outcome resent by hand from the history: once
// accepted it is booked as its composer would book it, and no composer run
// sends it a third time.
TEST(UnknownAcrossDays, AResendByHandIsBookedAndNotFollowedByAThird)
{
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    TestFolder folder;
    const QString path = folder.newDb(QStringLiteral("master"));
    const QString log = folder.path(QStringLiteral("accepted.log"));
    prepare(path, 1);
    ASSERT_NO_FATAL_FAILURE(killedInCall(log, 1, [&](ScriptedGateway& gw) { onMaster(path, gw, BirthdayRun); }));
    ScriptedGateway gw;
    gw.acceptedLog = log;
    onMaster(path, gw, BirthdayRun);  // the start after the kill: no send
    EXPECT_TRUE(gw.sends().isEmpty());
    EXPECT_EQ(Status(path, Tel(0)), QStringLiteral("发送结果未知"));

    // The history window's resend, as it hands the row to the engine.
    onMaster(path, gw, [&](Station&) {
        Query q(g().gCnLocal, QStringLiteral("SELECT strComputer, strType, BirthId, CzId, StartDate, Time, "
                                             "strBirthType, strTitle, strTel, intTelNum, strContent FROM dxhistory"));
        ASSERT_TRUE(q.next());
        SmsEngineImpl engine;
        EXPECT_TRUE(engine.SendWlDx(q.textOrEmpty(0), q.textOrEmpty(1), int32_t(q.integer(2)), int32_t(q.integer(3)),
                                    DbParseDate(q.textOrEmpty(4)), q.textOrEmpty(5), q.textOrEmpty(6),
                                    q.textOrEmpty(7), q.textOrEmpty(8), int(q.integer(9)),
                                    q.textOrEmpty(10).remove(QStringLiteral("【】")), QString()));
    });
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT DxSend FROM birthday")).toString(), QStringLiteral("1"));

    for (const QDate& day : {QDate(2015, 6, 19), QDate(2015, 6, 20)}) {
        fakes().clock.set(QDateTime(day, QTime(11, 0)));
        onMaster(path, gw, BirthdayRun);
    }
    EXPECT_EQ(lines(log).size(), 2);  // the call that died, and the resend
    EXPECT_EQ(Status(path, Tel(0)), QStringLiteral("发送结果未知,发送成功"));
}

// A greeting killed in its call, then another station, a process whose
// clock runs a year ahead, hands a kept request over to the master's file
// (its mark kept as a journal is): the master's next runs send the greeting
// of unknown outcome no more.
TEST(UnknownAcrossDays, AnotherStationsClockAheadTakesNothingFromTheMastersJournals)
{
    const QDateTime today(QDate(2015, 6, 19), QTime(10, 0));
    fakes().clock.set(today);
    TestFolder folder;
    const QString path = folder.newDb(QStringLiteral("master"));
    const QString log = folder.path(QStringLiteral("accepted.log"));
    prepare(path, 1);
    ASSERT_NO_FATAL_FAILURE(killedInCall(log, 1, [&](ScriptedGateway& gw) { onMaster(path, gw, BirthdayRun); }));
    auto masterAt = [&](int hours) {  // its start after the kill, and later runs
        fakes().clock.set(today.addSecs(hours * 3600));
        ScriptedGateway gw;
        gw.acceptedLog = log;
        onMaster(path, gw, BirthdayRun);
        EXPECT_TRUE(gw.sends().isEmpty()) << hours << " hours later";
    };
    masterAt(1);
    ASSERT_TRUE(RunsToItsEnd(
        [&] {
            fakes().clock.set(today.addYears(1));
            Db master;
            if (!master.open(path, QStringLiteral("913748")) || !DxMarkDone(master, DxHandedKey(QStringLiteral("t"))))
                _exit(1);
        },
        1));
    for (const int hours : {2, 24})
        masterAt(hours);
    EXPECT_EQ(lines(log).size(), 1);
    EXPECT_EQ(Status(path, Tel(0)), QStringLiteral("发送结果未知"));
}

// A birthday greeting scheduled 14 days ahead, the earliest a composer
// hands one over, and killed in the call. Each day to the end of the longest
// make-up (7 days after the birthday), on either channel and with the most
// lead days, no composer sends or queues it.
TEST(UnknownAcrossDays, AnUnknownGreetingStaysUnsentToTheEndOfTheLongestWindow)
{
    const QDate birthday(2015, 7, 3);
    fakes().clock.set(QDateTime(birthday.addDays(-14), QTime(10, 0)));
    TestFolder folder;
    const QString path = folder.newDb(QStringLiteral("master"));
    const QString log = folder.path(QStringLiteral("accepted.log"));
    AddContactOn(path, TestContact(QStringLiteral("客0"))
                           .set(QStringLiteral("Tel"), Tel(0))
                           .set(QStringLiteral("strSr"), GlDateText(QDate(1980, 7, 3))));
    auto birthdays = [](bool modem) {
        return [modem](Station& s) {
            s.gDxSetup.DxTxFlags[0] = "1";
            s.gDxSetup.DxTxContent[0] = QStringLiteral("{姓名}生日快乐");
            s.gDxSetup.DxTxTqDays[0] = modem ? 9 : 0;
            s.gDxSetup.intSjHourLim = 7;
            s.gDxSetup.DxUserCom = modem ? "/dev/ttyUSB0" : "";
            ProcSrDx();
        };
    };
    ASSERT_NO_FATAL_FAILURE(killedInCall(log, 1, [&](ScriptedGateway& gw) { onMaster(path, gw, birthdays(false)); }));
    ASSERT_TRUE(lines(log).first().endsWith(QStringLiteral("|20150703090000")));
    for (int d = 13; d >= -7; --d) {
        fakes().clock.set(QDateTime(birthday.addDays(-d), QTime(10, 0)));
        ScriptedGateway gw;
        onMaster(path, gw, birthdays(false));
        onMaster(path, gw, birthdays(true));
        EXPECT_TRUE(gw.sends().isEmpty()) << d << " days before";
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM SjDxStack")).toInt(), 0) << d << " days before";
    }
}

// The growth list of entries 100 and 200, through the gateway or the modems.
void growth(Station& s, bool modem)
{
    s.gSetup.intManyue = 1;
    s.gDxSetup.DxTxFlags[19] = "1";
    s.gCzDx = {{100, 100, QStringLiteral("第100天{姓名}")}, {200, 200, QStringLiteral("第200天{姓名}")}};
    s.gCzDxHave = true;
    s.gDxSetup.DxUserCom = modem ? "/dev/ttyUSB0" : "";
    ProcCzDx();
}

// A growth SMS handed to the gateway 14 days before its entry's day and
// killed in the call. The channel then changes to the modems, which send an
// entry up to 14 days after its day: on none of those days is it queued, at
// the first start after the kill nor four weeks after the call.
TEST(UnknownAcrossDays, AGrowthSmsIsNotQueuedOnTheModemsAfterTheGatewaysUnknownOutcome)
{
    const QDate born(2015, 3, 1);
    fakes().clock.set(QDateTime(born.addDays(86), QTime(10, 0)));
    TestFolder folder;
    const QString path = folder.newDb(QStringLiteral("master"));
    const QString log = folder.path(QStringLiteral("accepted.log"));
    AddContactOn(path, TestContact(QStringLiteral("宝宝"))
                           .set(QStringLiteral("Tel"), Tel(0))
                           .set(QStringLiteral("strSr"), GlDateText(born)));
    ASSERT_NO_FATAL_FAILURE(
        killedInCall(log, 1, [&](ScriptedGateway& gw) { onMaster(path, gw, [](Station& s) { growth(s, false); }); }));
    ASSERT_EQ(lines(log).size(), 1);
    for (int age : {100, 107, 110, 114}) {
        fakes().clock.set(QDateTime(born.addDays(age), QTime(10, 0)));
        ScriptedGateway gw;
        onMaster(path, gw, [](Station& s) { growth(s, true); });
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM SjDxStack")).toInt(), 0) << "day " << age;
    }
    EXPECT_EQ(Status(path, Tel(0)), QStringLiteral("发送结果未知"));
}

// Entry 200 is scheduled; then entry 100's growth SMS of long ago, of
// unknown outcome, is resent by hand from the history and accepted. Entry
// 200 stays booked: no composer run sends it again.
TEST(UnknownAcrossDays, AResendByHandOfAnEarlierGrowthEntryBringsNoLaterOneBack)
{
    const QDate born(2015, 3, 1);
    fakes().clock.set(QDateTime(born.addDays(186), QTime(10, 0)));
    TestFolder folder;
    const QString path = folder.newDb(QStringLiteral("master"));
    const qint64 id = AddContactOn(path, TestContact(QStringLiteral("宝宝"))
                                             .set(QStringLiteral("Tel"), Tel(0))
                                             .set(QStringLiteral("strSr"), GlDateText(born)));
    ScriptedGateway gw;
    onMaster(path, gw, [](Station& s) { growth(s, false); });
    ASSERT_EQ(gw.sends().size(), 1);
    onMaster(path, gw, [&](Station&) {
        SmsEngineImpl engine;
        EXPECT_TRUE(engine.SendWlDx(QStringLiteral("MASTER-PC"), QStringLiteral("成长短信"), int32_t(id), 100,
                                    NoneDate(), QString(), QStringLiteral("客户"), QStringLiteral("宝宝"), Tel(0), 1,
                                    QStringLiteral("第100天宝宝"), QString()));
        EXPECT_EQ(g().gBirth.front().DxSendCz, 200);
    });
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT DxSendCz FROM birthday")).toInt(), 200);
    for (int age : {187, 190}) {
        fakes().clock.set(QDateTime(born.addDays(age), QTime(10, 0)));
        onMaster(path, gw, [](Station& s) { growth(s, false); });
    }
    EXPECT_EQ(gw.sends().size(), 2);
}

// A greeting queued for the modems, then the channel changes to the gateway,
// whose composer sends it: accepted, or killed in the call (unknown). The
// row queued before is gone, so that the modems, back later, send nothing.
TEST(AcrossAChannelChange, ARowQueuedForTheModemsGoesOnceTheGatewaySettledItsGreeting)
{
    auto birthdays = [](bool modem) {
        return [modem](Station& s) {
            s.gDxSetup.DxTxFlags[0] = "1";
            s.gDxSetup.DxTxContent[0] = QStringLiteral("{姓名}生日快乐");
            s.gDxSetup.DxUserCom = modem ? "/dev/ttyUSB0" : "";
            ProcSrDx();
        };
    };
    for (const bool killed : {false, true}) {
        fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("master"));
        prepare(path, 1);
        ScriptedGateway gw;
        onMaster(path, gw, birthdays(true));
        ASSERT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM SjDxStack")).toInt(), 1);
        if (killed) {
            ASSERT_NO_FATAL_FAILURE(killedInCall(folder.path(QStringLiteral("accepted.log")), 1,
                                                 [&](ScriptedGateway& dying) { onMaster(path, dying, birthdays(false)); }));
        }
        onMaster(path, gw, birthdays(false));
        EXPECT_EQ(gw.sends().size(), killed ? 0 : 1);
        EXPECT_EQ(Status(path, Tel(0)), killed ? QStringLiteral("发送结果未知") : QStringLiteral("发送成功"));
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM SjDxStack")).toInt(), 0) << killed;
    }
}

// A gateway whose every accepted part makes the master's file refuse writes
// from then on: the run's bookkeeping cannot land.
class GatewayThenDiskFault : public ScriptedGateway {
public:
    explicit GatewayThenDiskFault(const QString& path) : path_(path) {}
    int SendSMS(const QString& account, const QString& numbers, const QString& text) override
    {
        const int code = ScriptedGateway::SendSMS(account, numbers, text);
        DbFault::arm(path_, false);
        return code;
    }

private:
    QString path_;
};

// The bookkeeping of a run fails as a whole (the disk refuses the master's
// file once the first greeting went): the greetings after it go all the same,
// the file having held every one of them before the first went; the next run
// records what went out and sends none of it again.
TEST(GreetingsAcrossAFault, ARunWhoseBookkeepingFailedIsRecordedByTheNext)
{
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    TestFolder folder;
    const QString path = folder.newDb(QStringLiteral("master"));
    ASSERT_NO_FATAL_FAILURE(prepareContacts(path));
    const QString log = folder.path(QStringLiteral("accepted.log"));
    {
        GatewayThenDiskFault gw(path);
        gw.acceptedLog = log;
        composerRun(path, gw);
        DbFault::disarm();
    }
    ASSERT_EQ(lines(log).size(), 2 * kContacts);
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM dxhistory")).toInt(), 0);
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM birthday WHERE DxSend = '1'")).toInt(), 0);

    ScriptedGateway gw;
    gw.acceptedLog = log;
    composerRun(path, gw);
    EXPECT_TRUE(gw.sends().isEmpty());
    const QStringList accepted = lines(log);
    EXPECT_EQ(accepted.size(), 2 * kContacts);
    EXPECT_EQ(accepted.size(), QSet<QString>(accepted.begin(), accepted.end()).size());
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM dxhistory WHERE strStatus = '发送成功'")).toInt(),
              kContacts);
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM birthday WHERE DxSend = '1'")).toInt(), kContacts);
    EXPECT_EQ(MarksValue(path, QStringLiteral("SELECT count(*) FROM DxSms")).toInt(), 0);
}

// Two note requests of a slave, for the master's relay.
void noteRequests(const QString& path)
{
    for (const int js : {5, 6})
        ExecOn(path, QStringLiteral("INSERT INTO CS_jsdx (strComputer, datSendTime, strType, strBirthType, strTitle, "
                                    "strTel, intTelNum, strContent, strYyDate, JsId, SrId, StartDate, Time, Flag) "
                                    "VALUES ('SLAVE', '2015-06-19 09:59:00', '记事短信', '客户', '张三', "
                                    "'13900000001', 1, ?, '', ?, 7, '2015-06-19', '10:30', '0')"),
               {QStringLiteral("开会%1").arg(js), js});
}

// The master's file damaged in a table the SMS bookkeeping reads or writes,
// at the start after a relay pass killed in the gateway's call of its second
// note (the first accepted whole), at the opening of the history window
// after such a kill, or under a pass that runs to its end. The damage stands
// on panel 1 and nothing is booked: once the file is sound again the next
// passes book what went out, and nothing goes out twice.
TEST(NotesOnADamagedFile, TheDamageIsToldAndWhatWentOutIsBookedLater)
{
    enum Path { Start, HistoryWindow, RunsEnd };
    const char* const pathNames[] = {"the first pass after a start", "the history window's opening", "a pass's end"};
    const struct {
        const char* table;
        Path path;
        const char* failed;
        int accepted;  // parts the gateway accepted before the file was sound again
    } cases[] = {
        {"DxSendRun", Start, "短信发送记录读取失败", 2},
        {"DxSendJournal", Start, "短信发送记录保存失败", 2},
        {"dxhistory", Start, "短信发送记录保存失败", 2},
        {"SjDxStack", Start, "短信发送记录保存失败", 2},
        {"CS_jsdx", Start, "短信队列读取失败", 2},
        {"DxSendRun", HistoryWindow, "短信发送记录读取失败", 2},
        {"DxSendJournal", HistoryWindow, "短信发送记录保存失败", 2},
        {"dxhistory", HistoryWindow, "短信发送记录保存失败", 2},
        {"SjDxStack", HistoryWindow, "短信发送记录保存失败", 2},
        {"CS_jsdx", HistoryWindow, "短信发送记录保存失败", 2},
        {"DxSendRun", RunsEnd, "短信发送记录读取失败", 0},
        {"DxSendJournal", RunsEnd, "短信发送状态读取失败", 0},
        {"dxhistory", RunsEnd, "短信发送记录保存失败", 2},
        {"SjDxStack", RunsEnd, "短信发送记录保存失败", 2},
        {"CS_jsdx", RunsEnd, "短信队列读取失败", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + ", " + pathNames[c.path]);
        fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("master"));
        const QString log = folder.path(QStringLiteral("accepted.log"));
        noteRequests(path);
        if (c.path != RunsEnd) {
            ASSERT_NO_FATAL_FAILURE(killedInCall(log, 2, [&](ScriptedGateway& gw) { relayPass(path, log, gw); }));
        }
        const QString sound = folder.path(QStringLiteral("sound.db"));
        ASSERT_TRUE(QFile::copy(path, sound));
        DamageRootPage(path, QString::fromLatin1(c.table));

        ScriptedGateway gw;
        gw.acceptedLog = log;
        QString panel1, standing;
        onMaster(path, gw, [&](Station& s) {
            s.ui.setPanel = [&panel1](int panel, const QString& text) {
                if (panel == 1)
                    panel1 = text;
            };
            if (c.path == HistoryWindow) {
                FakeDxHistPort w;
                DxHistCommands(w).Load();
            } else {
                ProcCsJsdx();
            }
            standing = s.gStandingWarning;
        });
        // The window's own reads may tell a damage after it: the first stands.
        const QString told = DamageText(QString::fromUtf8(c.failed));
        EXPECT_EQ(standing, told);
        EXPECT_TRUE(panel1.startsWith(QStringLiteral("严重警告:数据库已损坏,")));
        EXPECT_EQ(lines(log).size(), c.accepted);
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM JsTxFlag")).toInt(), 0);
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM dxhistory")).toInt(), 0);
        if (c.accepted > 0) {
            EXPECT_GT(MarksValue(path, QStringLiteral("SELECT count(*) FROM DxSms")).toInt(), 0);
        }

        // The file sound again, as its copy before the damage.
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::copy(sound, path));
        for (int pass = 0; pass < 2; ++pass)
            onMaster(path, gw, [](Station&) { ProcCsJsdx(); });
        const QStringList accepted = lines(log);
        EXPECT_EQ(accepted.size(), 2);
        EXPECT_EQ(accepted.size(), QSet<QString>(accepted.begin(), accepted.end()).size());
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM CS_jsdx")).toInt(), 0);
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT group_concat(strContent || '|' || strStatus) FROM "
                                               "(SELECT strContent, strStatus FROM dxhistory ORDER BY strContent)"))
                      .toString(),
                  c.path == RunsEnd ? QStringLiteral("开会5|发送成功,开会6|发送成功")
                                    : QStringLiteral("开会5|发送成功,开会6|发送结果未知"));
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT group_concat(JsId) FROM JsTxFlag")).toString(),
                  c.path == RunsEnd ? QStringLiteral("5,6") : QStringLiteral("5"));
    }
}

// A marks file that cannot be read (a power cut in the middle of its write)
// is made anew: the run goes on and sends its greetings.
TEST(GreetingsAcrossAFault, AnUnreadableMarksFileIsMadeAnew)
{
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    TestFolder folder;
    const QString path = folder.newDb(QStringLiteral("master"));
    ASSERT_NO_FATAL_FAILURE(prepareContacts(path));
    {
        QFile f(DxMarksPath(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    ScriptedGateway gw;
    composerRun(path, gw);
    EXPECT_EQ(gw.sends().size(), 2 * kContacts);
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM dxhistory WHERE strStatus = '发送成功'")).toInt(),
              kContacts);
    EXPECT_EQ(MarksValue(path, QStringLiteral("SELECT count(*) FROM DxSms")).toInt(), 0);
}

// The marks of a run that died lost between two runs: the marks file or its
// log removed, emptied or damaged.
struct MarksLoss {
    const char* name;
    const char* suffix;  // the file ("") or its log ("-wal")
    enum { Removed, Emptied, FirstBytes, LaterFrame } how;
};
const MarksLoss kMarksLosses[] = {
    {"file removed", "", MarksLoss::Removed},
    {"log removed", "-wal", MarksLoss::Removed},
    {"file emptied", "", MarksLoss::Emptied},
    {"log emptied", "-wal", MarksLoss::Emptied},
    {"file damaged", "", MarksLoss::FirstBytes},
    {"log damaged at its start", "-wal", MarksLoss::FirstBytes},
    // The frame before the last of the log: the marks before it are read
    // (those of the first SMS whole), those after it not.
    {"log damaged in a later frame", "-wal", MarksLoss::LaterFrame},
};

void LoseMarks(const QString& path, const MarksLoss& loss)
{
    const QString file = DxMarksPath(path) + QLatin1String(loss.suffix);
    ASSERT_TRUE(QFileInfo::exists(file));
    if (loss.how == MarksLoss::Removed) {
        ASSERT_TRUE(QFile::remove(file));
        return;
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    if (loss.how == MarksLoss::Emptied) {
        ASSERT_TRUE(f.resize(0));
        return;
    }
    constexpr qint64 frame = 24 + kDxMarksPageSize;
    if (loss.how == MarksLoss::LaterFrame) {
        ASSERT_GE(f.size(), 32 + 4 * frame);
        ASSERT_TRUE(f.seek(f.size() - frame - 200));
    }
    f.write(QByteArray(64, 'x'));
}

QString MarksLostWarning(const QString& path, const QString& what)
{
    return QStringLiteral("短信发送标记文件") + DxMarksPath(path) +
           QStringLiteral("丢失或损坏,程序中断时交给短信网关的短信无法核对:") + what +
           QStringLiteral("记为发送结果未知,请在短信记录中核对,需要时手工重发");
}

// A slave's request of two parts to `tel`, written into the master's file.
void TwoPartRequest(const QString& path, const QString& tel)
{
    ExecOn(path, QStringLiteral("INSERT INTO CS_jsdx (strComputer, datSendTime, strType, strBirthType, strTitle, "
                                "strTel, intTelNum, strContent, strYyDate, JsId, SrId, StartDate, Time, Flag) "
                                "VALUES ('SLAVE', '2015-06-19 09:59:00', '群发短信', '客户', '张三', ?, 1, ?, '', "
                                "-1, -1, '2012-01-01', '', '0')"),
           {tel, QString(100, QChar(0x4f1a))});
}

// The master dies inside a relay pass, then the marks of what the pass
// handed over are lost. The requests it could hand over are of unknown
// outcome and go to the gateway no second time, none taken for sent; a
// request written after that pass goes; panel 1 names the file.
TEST(RelayAcrossAKill, RequestsOfAPassWhoseMarksWereLostAreOfUnknownOutcome)
{
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    for (const MarksLoss& loss : kMarksLosses) {
        SCOPED_TRACE(loss.name);
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("master"));
        const QString log = folder.path(QStringLiteral("accepted.log"));
        for (int i = 0; i < 3; ++i)
            TwoPartRequest(path, Tel(i));
        // The first request went whole, the second's first part is in flight.
        ASSERT_NO_FATAL_FAILURE(killedInCall(log, 3, [&](ScriptedGateway& gw) { relayPass(path, log, gw); }));
        ASSERT_NO_FATAL_FAILURE(LoseMarks(path, loss));
        TwoPartRequest(path, Tel(3));

        QString warning;
        for (int pass = 0; pass < 2; ++pass) {
            Station s;
            OpenStation(s, path, QStringLiteral("MASTER"));
            StationScope scope(s);
            s.gDxSetup.DxUser = "acct";
            ScriptedGateway gw;
            gw.acceptedLog = log;
            SetGateway(&gw);
            ProcCsJsdx();
            SetGateway(nullptr);
            if (pass == 0)
                warning = s.gStandingWarning;
        }
        const bool firstRead = loss.how == MarksLoss::LaterFrame;
        const QStringList accepted = lines(log);
        EXPECT_EQ(accepted.size(), QSet<QString>(accepted.begin(), accepted.end()).size());
        EXPECT_EQ(accepted.filter(Tel(3)).size(), 2);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT group_concat(strStatus || '|' || strFor) FROM dxhistory "
                                                   "WHERE strTel = ?"),
                              {Tel(i)})
                          .toString(),
                      i == 0 && firstRead ? QStringLiteral("发送成功|")
                                          : QStringLiteral("发送结果未知|发送中断,发送标记文件丢失或损坏"))
                << i;
        EXPECT_EQ(Status(path, Tel(3)), QStringLiteral("发送成功"));
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM CS_jsdx")).toInt(), 0);
        EXPECT_EQ(warning, MarksLostWarning(path, firstRead ? QStringLiteral("2条转交的短信")
                                                            : QStringLiteral("3条转交的短信")));
    }
}

// The files of folder `from` over those of folder `to` (made when missing),
// and nothing else there.
void CopyFolder(const QString& from, const QString& to)
{
    ASSERT_TRUE(QDir().mkpath(to));
    for (const QString& name : QDir(to).entryList(QDir::Files))
        ASSERT_TRUE(QFile::remove(to + QLatin1Char('/') + name));
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(from + QLatin1Char('/') + name, to + QLatin1Char('/') + name));
}

// The marks log `wal` cut after its frame `k`, or that frame damaged (a disk
// error, the folder copied while the program ran).
void HarmLogAt(const QString& wal, qint64 k, bool damaged)
{
    constexpr qint64 frame = 24 + kDxMarksPageSize;
    QFile f(wal);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    if (damaged) {
        ASSERT_TRUE(f.seek(32 + k * frame + 24 + 100));
        f.write(QByteArray(64, 'x'));
    } else {
        ASSERT_TRUE(f.resize(32 + k * frame));
    }
}

// The master dies inside each call of a relay pass, the gateway having
// accepted the part; then its marks log is cut after each of its frames, or
// one of its frames is damaged (a disk error, the folder copied while the
// program ran). No part goes to the gateway twice; each request is
// booked once, sent only when the gateway accepted its every part, else of
// unknown outcome; none waits.
TEST(RelayAcrossAKill, AMarksLogThatLostLaterFramesSendsNothingTwice)
{
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    constexpr qint64 frame = 24 + kDxMarksPageSize;
    int logs = 0;
    bool finished = false;
    for (int n = 1; n < 10 && !finished; ++n) {
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("master"));
        const QString log = folder.path(QStringLiteral("accepted.log"));
        for (int i = 0; i < 3; ++i)
            TwoPartRequest(path, Tel(i));
        finished = DiesInCall(log, n, [&](ScriptedGateway& gw) { relayPass(path, log, gw); });
        const QString dir = QFileInfo(path).absolutePath(), kept = folder.path(QStringLiteral("kept"));
        const QString wal = DxMarksPath(path) + QStringLiteral("-wal");
        ASSERT_NO_FATAL_FAILURE(CopyFolder(dir, kept));
        const QString keptLog = folder.path(QStringLiteral("accepted.kept"));
        if (QFileInfo::exists(log)) {
            ASSERT_TRUE(QFile::copy(log, keptLog));
        }
        const qint64 frames = finished ? 0 : qMax<qint64>(0, (QFileInfo(wal).size() - 32) / frame);
        for (qint64 k = 0; k < frames; ++k)
            for (const bool damaged : {false, true}) {
                SCOPED_TRACE(QStringLiteral("death at write %1, log %2 at frame %3")
                                 .arg(n)
                                 .arg(damaged ? QStringLiteral("damaged") : QStringLiteral("cut"))
                                 .arg(k)
                                 .toStdString());
                ++logs;
                ASSERT_NO_FATAL_FAILURE(CopyFolder(kept, dir));
                QFile::remove(log);
                if (QFileInfo::exists(keptLog)) {
                    ASSERT_TRUE(QFile::copy(keptLog, log));
                }
                ASSERT_NO_FATAL_FAILURE(HarmLogAt(wal, k, damaged));
                for (int pass = 0; pass < 2; ++pass) {
                    ScriptedGateway gw;
                    relayPass(path, log, gw);
                }
                const QStringList accepted = lines(log);
                EXPECT_EQ(accepted.size(), QSet<QString>(accepted.begin(), accepted.end()).size());
                for (int i = 0; i < 3; ++i) {
                    const QString status = Status(path, Tel(i));
                    EXPECT_TRUE(status == QStringLiteral("发送成功") || status == QStringLiteral("发送结果未知"))
                        << i << " " << status.toStdString();
                    if (status == QStringLiteral("发送成功")) {
                        EXPECT_EQ(accepted.filter(Tel(i)).size(), 2) << i;
                    }
                }
                EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM CS_jsdx")).toInt(), 0);
            }
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(logs, 0);
}

// A composers' run dies at any write, then the count beside its marks is
// removed, zeroed, cut (to 12 bytes, or to the 16 an earlier version wrote)
// or left one behind the log: nothing goes to the gateway twice, and each
// greeting is sent whole or of unknown outcome.
TEST(GreetingsAcrossAKill, ADeathAtAnyWriteBesideAHarmedCountSendsNothingTwice)
{
    for (const CountHarm& harm : kCountHarms) {
        if (harm.how == CountHarm::Kept)
            continue;
        for (const bool earlierSize : {false, true}) {
            if (earlierSize && harm.how != CountHarm::Cut)
                continue;
            SCOPED_TRACE(earlierSize ? "the count cut to an earlier version's size" : harm.name);
            Crashes r;
            int harmed = 0;
            killAtEveryWrite([](ScriptedGateway&) {}, r, false, [&](const QString& path) {
                const QString count = DbMarksCountPath(path);
                if (!QFileInfo::exists(count) || !QFileInfo::exists(DxMarksPath(path)))
                    return;
                if (earlierSize) {
                    QFile f(count);
                    ASSERT_TRUE(f.resize(16));
                    ++harmed;
                    return;
                }
                const qint64 leaving =
                    MarksValue(path, QStringLiteral("SELECT coalesce(max(lngLeaving), 0) FROM DxSms")).toLongLong();
                if (harm.how != CountHarm::OneBehind || leaving > 0) {
                    ASSERT_NO_FATAL_FAILURE(HarmCount(path, harm, leaving));
                    ++harmed;
                }
            });
            EXPECT_TRUE(r.finished);
            EXPECT_GT(r.crashes, 6);
            EXPECT_GT(harmed, 2);
        }
    }
}

// The master dies inside a composers' run or a relay pass, each SMS of two
// parts (the first whole, the second's first part in flight; a third never
// reached); then the marks log is cut after each of its frames, or one of
// its frames is damaged, and the count beside it is kept, removed, zeroed,
// cut or left one behind the log. Nothing goes to the gateway twice; each SMS
// is booked once, sent only when the gateway accepted its every part, else of
// unknown outcome. With the count whole, a greeting the dead run never
// reached goes as ever; without it nothing tells what went: every SMS the
// dead run held or could hand over is of unknown outcome, and panel 1 says
// so.
TEST(GreetingsAcrossAKill, AMarksLogCutOrDamagedBesideAHarmedCountSendsNothingTwice)
{
    constexpr qint64 frame = 24 + kDxMarksPageSize;
    int variants = 0;
    for (const bool relay : {false, true})
        for (const CountHarm& harm : kCountHarms) {
            TestFolder folder;
            const QString path = folder.newDb(QStringLiteral("master"));
            const QString log = folder.path(QStringLiteral("accepted.log"));
            fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
            auto work = [&](ScriptedGateway& gw) {
                if (relay)
                    relayPass(path, log, gw);
                else
                    composerRun(path, gw);
            };
            if (relay) {
                for (int i = 0; i < kContacts; ++i)
                    TwoPartRequest(path, Tel(i));
            } else {
                ASSERT_NO_FATAL_FAILURE(prepareContacts(path));
            }
            ASSERT_NO_FATAL_FAILURE(killedInCall(log, 3, work));
            const QString dir = QFileInfo(path).absolutePath(), kept = folder.path(QStringLiteral("kept"));
            const QString wal = DxMarksPath(path) + QStringLiteral("-wal");
            ASSERT_NO_FATAL_FAILURE(CopyFolder(dir, kept));
            const QString keptLog = folder.path(QStringLiteral("accepted.kept"));
            ASSERT_TRUE(QFile::copy(log, keptLog));
            const qint64 frames = (QFileInfo(wal).size() - 32) / frame;
            ASSERT_GT(frames, 2);
            for (qint64 k = 0; k <= frames; ++k)
                for (const bool damaged : {false, true}) {
                    if (damaged && k == frames)
                        continue;
                    SCOPED_TRACE(QStringLiteral("%1, %2, log %3 at frame %4")
                                     .arg(relay ? QStringLiteral("relay") : QStringLiteral("composers"))
                                     .arg(QLatin1String(harm.name))
                                     .arg(damaged ? QStringLiteral("damaged") : QStringLiteral("cut"))
                                     .arg(k)
                                     .toStdString());
                    ++variants;
                    ASSERT_NO_FATAL_FAILURE(CopyFolder(kept, dir));
                    QFile::remove(log);
                    ASSERT_TRUE(QFile::copy(keptLog, log));
                    ASSERT_NO_FATAL_FAILURE(HarmLogAt(wal, k, damaged));
                    const qint64 leavingInLog =
                        MarksValue(path, QStringLiteral("SELECT coalesce(max(lngLeaving), 0) FROM DxSms")).toLongLong();
                    if (harm.how == CountHarm::OneBehind && leavingInLog == 0)
                        continue;  // no count was behind a log without such marks
                    ASSERT_NO_FATAL_FAILURE(HarmCount(path, harm, leavingInLog));
                    QString warning;
                    for (int run = 0; run < 2; ++run) {
                        ScriptedGateway gw;
                        gw.acceptedLog = log;
                        if (relay) {
                            relayPass(path, log, gw);
                            continue;
                        }
                        onMaster(path, gw, [&warning](Station& s) {
                            s.gDxSetup.DxTxFlags[0] = "1";
                            s.gDxSetup.DxTxContent[0] = QStringLiteral("{姓名}") + QString(70, QChar(0x798f));
                            ProcSrDx();
                            if (warning.isEmpty())
                                warning = s.gStandingWarning;
                        });
                    }
                    const QStringList accepted = lines(log);
                    EXPECT_EQ(accepted.size(), QSet<QString>(accepted.begin(), accepted.end()).size());
                    for (int i = 0; i < kContacts; ++i) {
                        const QString status = Status(path, Tel(i));
                        EXPECT_TRUE(status == QStringLiteral("发送成功") || status == QStringLiteral("发送结果未知"))
                            << i << " " << status.toStdString();
                        if (status == QStringLiteral("发送成功")) {
                            EXPECT_EQ(accepted.filter(Tel(i)).size(), 2) << i;
                        }
                    }
                    // The greeting the dead run never reached goes with the
                    // count whole (the relay holds back each request the pass
                    // could hand over); without it, nothing tells that it did
                    // not.
                    if (harm.how != CountHarm::Kept || !relay) {
                        EXPECT_EQ(Status(path, Tel(2)), harm.how == CountHarm::Kept ? QStringLiteral("发送成功")
                                                                                   : QStringLiteral("发送结果未知"));
                    }
                    if (!relay && harm.how != CountHarm::Kept) {
                        EXPECT_TRUE(warning.contains(QStringLiteral("记为发送结果未知"))) << warning.toStdString();
                    }
                    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM CS_jsdx")).toInt(), 0);
                }
        }
    EXPECT_GT(variants, 60);
}

// The pass that finds the marks of a dead pass lost books its requests of
// unknown outcome, then hands over a request written since; another station
// holds the file before that pass's bookkeeping lands (at its balance query,
// before it could note that it began; at its send, after). The pass after
// that still books the dead pass's requests so: none goes a second time.
TEST(RelayAcrossAKill, RequestsOfAPassWhoseMarksWereLostStayUnsentThoughTheirBookingMetAHeldFile)
{
    fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
    // A gateway during whose balance query or send another station takes the file.
    struct Holding : ScriptedGateway {
        std::function<void()> atBalance;
        int GetBalance(const QString& account, QString& balance) override
        {
            if (atBalance)
                std::exchange(atBalance, nullptr)();
            return ScriptedGateway::GetBalance(account, balance);
        }
    };
    for (const bool atBalance : {true, false}) {
        SCOPED_TRACE(atBalance ? "held at the balance query" : "held at the send");
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("master"));
        const QString log = folder.path(QStringLiteral("accepted.log"));
        for (int i = 0; i < 3; ++i)
            TwoPartRequest(path, Tel(i));
        ASSERT_NO_FATAL_FAILURE(killedInCall(log, 3, [&](ScriptedGateway& gw) { relayPass(path, log, gw); }));
        ASSERT_NO_FATAL_FAILURE(LoseMarks(path, kMarksLosses[0]));
        TwoPartRequest(path, Tel(3));
        Db other;
        ASSERT_TRUE(other.open(path, QStringLiteral("913748")));
        auto hold = [&other] {
            if (!other.inTransaction()) {
                ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
            }
        };
        {
            Holding gw;
            (atBalance ? gw.atBalance : gw.onSend) = hold;
            relayPass(path, log, gw);
        }
        other.rollback();
        for (int pass = 0; pass < 2; ++pass) {
            ScriptedGateway gw;
            relayPass(path, log, gw);
        }
        const QStringList accepted = lines(log);
        EXPECT_EQ(accepted.size(), QSet<QString>(accepted.begin(), accepted.end()).size());
        EXPECT_EQ(accepted.filter(Tel(3)).size(), 2);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Status(path, Tel(i)), QStringLiteral("发送结果未知")) << i;
        EXPECT_EQ(Status(path, Tel(3)), QStringLiteral("发送成功"));
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM CS_jsdx")).toInt(), 0);
    }
}

// The note SMS the notes list: `occs`, whatever the day.
class ListedNotes : public NullNotesServices {
public:
    bool GetJsTxDx(std::vector<JsTxOccRec>& out) override
    {
        out = occs;
        return !out.empty();
    }
    std::vector<JsTxOccRec> occs;
};

// What the composers send besides the greetings of a run that died: set up
// before that run or after its marks were lost.
struct Besides {
    const char* name;
    bool beforeTheRun;
    std::function<void(Db&, ListedNotes&)> add;
    QString accepted;  // a text of each of its parts the gateway accepts
    int parts;
    QString tel, kind;  // its history row's
};

// A master's file with the greetings of kContacts contacts due, on which a
// composers' run dies in its third call at 10:00 on 2015-06-19 (die()): the
// first greeting went whole, the second's first part was in flight.
struct DeadComposersRun {
    void die(const std::function<void(Db&)>& before = {})
    {
        fakes().clock.set(QDateTime(QDate(2015, 6, 19), QTime(10, 0)));
        ASSERT_NO_FATAL_FAILURE(prepareContacts(path));
        if (before) {
            Db db;
            ASSERT_TRUE(db.open(path, QStringLiteral("913748")));
            before(db);
        }
        ASSERT_NO_FATAL_FAILURE(killedInCall(log, 3, [&](ScriptedGateway& gw) { composerRun(path, gw); }));
    }
    // The composers' greetings and notes at the starts after that: 10:03,
    // 10:06 and the next day. The parts handed over at each; `warning` gets
    // panel 1's warning of the first that tells one, if still empty.
    QList<qsizetype> startsAfter(QString& warning)
    {
        QList<qsizetype> sends;
        for (const QDateTime& t : {QDateTime(QDate(2015, 6, 19), QTime(10, 3)),
                                   QDateTime(QDate(2015, 6, 19), QTime(10, 6)),
                                   QDateTime(QDate(2015, 6, 20), QTime(10, 0))}) {
            fakes().clock.set(t);
            ScriptedGateway gw;
            gw.acceptedLog = log;
            onMaster(path, gw, [&warning](Station& s) {
                s.gDxSetup.DxTxFlags[0] = "1";
                s.gDxSetup.DxTxContent[0] = QStringLiteral("{姓名}") + QString(70, QChar(0x798f));
                ProcSrDx();
                SendJsDx(true);
                if (warning.isEmpty())
                    warning = s.gStandingWarning;
            });
            sends << gw.sends().size();
        }
        return sends;
    }
    TestFolder folder;
    const QString path = folder.newDb(QStringLiteral("master"));
    const QString log = folder.path(QStringLiteral("accepted.log"));
};

// Adds contact 客`i`, of mobile Tel(i), born on `birthday`.
void AddContactBorn(Db& db, int i, const QDate& birthday)
{
    AddContact(db, TestContact(QStringLiteral("客%1").arg(i))
                       .set(QStringLiteral("Tel"), Tel(i))
                       .set(QStringLiteral("strSr"), GlDateText(birthday)));
}

// The master dies inside a run of the composers, then the marks of what it
// handed over are lost, found first by a relay pass. The greetings that run
// held in the database before they went are of unknown outcome, none goes
// to the gateway again, that day or later, and the start that books them
// says how many; what it never reached goes once: a contact it had not come
// to, a greeting due in three days that the gateway is given today, a
// contact added later, a note added later for a contact it greeted.
TEST(GreetingsAcrossAKill, OnlyTheGreetingsARunWhoseMarksWereLostHandedOverAreOfUnknownOutcome)
{
    const Besides besides[] = {
        {"a contact the run did not come to", true, [](Db&, ListedNotes&) {}, Tel(2), 2, Tel(2), DxKindSr()},
        {"a greeting due in three days", true,
         [](Db& db, ListedNotes&) { AddContactBorn(db, 5, QDate(1980, 6, 22)); }, Tel(5), 2, Tel(5), DxKindSr()},
        {"a contact added later", false, [](Db& db, ListedNotes&) { AddContactBorn(db, 9, QDate(1980, 6, 19)); },
         Tel(9), 2, Tel(9), DxKindSr()},
        {"a note added later", false,
         [](Db&, ListedNotes& notes) {
             notes.occs = {NoteOccurrence(3, QDate(2015, 6, 19), QStringLiteral("15:00"), QStringLiteral("客1"),
                                          QStringLiteral("2"), Tel(1), QStringLiteral("{姓名}下午开会"))};
         },
         QStringLiteral("下午开会"), 1, Tel(1), QStringLiteral("记事短信")},
    };
    for (const Besides& b : besides)
        for (const MarksLoss& loss : kMarksLosses) {
            SCOPED_TRACE(std::string(b.name) + ", " + loss.name);
            DeadComposersRun dead;
            const QString &path = dead.path, &log = dead.log;
            ListedNotes notes;
            SetNotesServices(&notes);
            auto add = [&](Db& db) { b.add(db, notes); };
            ASSERT_NO_FATAL_FAILURE(dead.die(b.beforeTheRun ? std::function<void(Db&)>(add) : nullptr));
            ASSERT_NO_FATAL_FAILURE(LoseMarks(path, loss));
            // The start that books what that run handed over tells it.
            QString warning;
            {
                ScriptedGateway gw;
                gw.acceptedLog = log;
                onMaster(path, gw, [&warning](Station& s) {
                    ProcCsJsdx();
                    warning = s.gStandingWarning;
                });
            }
            if (!b.beforeTheRun) {
                Db db;
                ASSERT_TRUE(db.open(path, QStringLiteral("913748")));
                add(db);
            }
            const QList<qsizetype> sends = dead.startsAfter(warning);
            SetNotesServices(nullptr);
            EXPECT_EQ(sends.mid(1), QList<qsizetype>({0, 0}));
            const bool firstRead = loss.how == MarksLoss::LaterFrame;
            const QStringList accepted = lines(log);
            EXPECT_EQ(accepted.size(), QSet<QString>(accepted.begin(), accepted.end()).size());
            EXPECT_EQ(accepted.filter(b.accepted).size(), b.parts);
            EXPECT_EQ(accepted.filter(Tel(2)).size(), 2);
            for (int i = 0; i < kContacts; ++i) {
                const bool sent = i == 2 || (i == 0 && firstRead);
                EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT group_concat(strStatus || '|' || strFor) FROM dxhistory "
                                                       "WHERE strTel = ? AND strType = '生日短信'"),
                                  {Tel(i)})
                              .toString(),
                          sent ? QStringLiteral("发送成功|")
                               : QStringLiteral("发送结果未知|发送中断,发送标记文件丢失或损坏"))
                    << i;
                EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT DxSend FROM birthday WHERE Tel = ?"), {Tel(i)}).toString(),
                          sent ? QStringLiteral("1") : QStringLiteral("0"));
            }
            EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT group_concat(strStatus) FROM dxhistory WHERE strTel = ? "
                                                   "AND strType = ?"),
                              {b.tel, b.kind})
                          .toString(),
                      QStringLiteral("发送成功"));
            EXPECT_EQ(warning, MarksLostWarning(path, firstRead ? QStringLiteral("1条自动发送的短信")
                                                                : QStringLiteral("2条自动发送的短信")));
            EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM DxSendJournal WHERE strKey LIKE 'DxHanding%'"))
                          .toInt(),
                      0);
        }
}

// The same, of a run an earlier version began, which did not hold its
// greetings in the database: every greeting the composers would send that
// day to a contact there then is of unknown outcome; a contact added later
// is greeted.
TEST(GreetingsAcrossAKill, GreetingsOfARunAnEarlierVersionBeganWhoseMarksWereLostAreOfUnknownOutcome)
{
    DeadComposersRun dead;
    const QString &path = dead.path, &log = dead.log;
    ASSERT_NO_FATAL_FAILURE(dead.die());
    ExecOn(path, QStringLiteral("DELETE FROM DxSendRun WHERE Id = 11"));
    ExecOn(path, QStringLiteral("DELETE FROM DxSendJournal WHERE strKey LIKE 'DxHanding%'"));
    ASSERT_NO_FATAL_FAILURE(LoseMarks(path, kMarksLosses[0]));
    {
        Db db;
        ASSERT_TRUE(db.open(path, QStringLiteral("913748")));
        AddContactBorn(db, 9, QDate(1980, 6, 19));
    }
    QString warning;
    EXPECT_EQ(dead.startsAfter(warning), QList<qsizetype>({2, 0, 0}));
    EXPECT_EQ(lines(log).size(), 5);
    EXPECT_EQ(Status(path, Tel(9)), QStringLiteral("发送成功"));
    for (int i = 0; i < kContacts; ++i)
        EXPECT_EQ(Status(path, Tel(i)), QStringLiteral("发送结果未知")) << i;
    EXPECT_EQ(warning, MarksLostWarning(path, QStringLiteral("今天自动发送的短信")));
}

// The same, the loss found by a master whose clock is a month ahead (a clerk
// looking at next month) or a year behind, then put right: the greetings
// that run handed over are of unknown outcome, none goes again; the one it
// never reached goes once.
TEST(GreetingsAcrossAKill, GreetingsOfARunWhoseMarksWereLostStayUnsentWhateverTheClockFindingIt)
{
    const QDateTime died(QDate(2015, 6, 19), QTime(10, 0));
    for (const QDateTime& found : {died.addDays(30), died.addYears(-1)}) {
        SCOPED_TRACE(found.toString(Qt::ISODate).toStdString());
        DeadComposersRun dead;
        const QString &path = dead.path, &log = dead.log;
        ASSERT_NO_FATAL_FAILURE(dead.die());
        ASSERT_NO_FATAL_FAILURE(LoseMarks(path, kMarksLosses[0]));
        // The relay pass of that clock is the first to hand anything over.
        fakes().clock.set(found);
        ExecOn(path, QStringLiteral("INSERT INTO CS_jsdx (strComputer, datSendTime, strType, strBirthType, strTitle, "
                                    "strTel, intTelNum, strContent, strYyDate, JsId, SrId, StartDate, Time, Flag) "
                                    "VALUES ('SLAVE', ?, '群发短信', '客户', '张三', ?, 1, '开业', '', -1, -1, "
                                    "'2012-01-01', '', '0')"),
               {DbDateTimeText(found), Tel(9)});
        {
            ScriptedGateway gw;
            relayPass(path, log, gw);
        }
        EXPECT_EQ(Status(path, Tel(9)), QStringLiteral("发送成功"));
        for (const QDateTime& t : {found, died.addSecs(180), died.addSecs(360)}) {
            fakes().clock.set(t);
            ScriptedGateway gw;
            gw.acceptedLog = log;
            onMaster(path, gw, [](Station& s) {
                s.gDxSetup.DxTxFlags[0] = "1";
                s.gDxSetup.DxTxContent[0] = QStringLiteral("{姓名}") + QString(70, QChar(0x798f));
                ProcSrDx();
            });
            for (const QString& send : gw.sends())
                EXPECT_TRUE(send.contains(Tel(2))) << send.toStdString();
        }
        const QStringList accepted = lines(log);
        EXPECT_EQ(accepted.size(), QSet<QString>(accepted.begin(), accepted.end()).size());
        EXPECT_EQ(accepted.filter(Tel(2)).size(), 2);
        // A clock behind greets that year's occasion, kept as the run kept it.
        for (int i = 0; i < kContacts; ++i)
            EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT group_concat(DISTINCT strStatus) FROM dxhistory "
                                                   "WHERE strTel = ?"),
                              {Tel(i)})
                          .toString(),
                      i == 2 ? QStringLiteral("发送成功") : QStringLiteral("发送结果未知"))
                << i;
    }
}

}  // namespace
