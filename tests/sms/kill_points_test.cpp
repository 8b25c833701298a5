// Kill points by route. Each route sends greetings of two parts: a composer's
// personal texts, a composer's batch, a greeting of unknown outcome resent
// by hand on the master, and the same resend of a slave relayed by the
// master. The program dies at each write of the send in turn, inside the
// gateway's call at each part, or, after a death inside the call, at each
// write of the next start that books what it left; or the power goes at each
// change of the files (what was not synced is lost). Then the composers run
// on that day, on the next one in another batch, and a year later. No
// recipient gets a part twice; a greeting is booked as sent (flag "1",
// "发送成功") only when every part reached each of its numbers, else it is of
// unknown outcome and no composer sends it again that year; each death leaves
// at most the SMS in flight of unknown outcome; every history row holds the
// whole text; a year later each recipient is greeted again. After a resend
// by hand the user clicks resend twice more with every row of the greeting
// selected: one copy at most goes, none once its occasion is booked.
#include "kill_support.h"

#include "sms/engine.h"
#include "sms/sent_flags.h"

#include "fakes/fake_dx_hist_port.h"
#include "support/power_cut_run.h"

#include <QSet>

// Named: a unity build joins the anonymous namespaces of the folder's tests.
namespace killpoints {

using namespace killed;

const QString kBody = QString(100, QChar(0x798f));  // two parts behind the empty signature
const QDateTime kToday(QDate(2015, 6, 19), QTime(10, 0));

enum class Route { Personal, Batch, HandResend, RelayResend };
enum class Kill { AtWrite, InCall, InReplay, PowerCut };

struct Case {
    Route route;
    Kill kill;
    std::deque<int> codes;  // the gateway's answers to the parts of the killed run
    const char* name;
};

bool byHand(Route r) { return r == Route::HandResend || r == Route::RelayResend; }
int recipients(Route r) { return byHand(r) ? 1 : 3; }

// The composer of the route's greetings on a master.
void compose(Route r, Station& s)
{
    s.gDxSetup.DxTxFlags[0] = "1";
    s.gDxSetup.DxTxContent[0] = r == Route::Batch ? kBody : QStringLiteral("{姓名}") + kBody;
    s.gDxSetup.intSjHourLim = 3;  // still due the next days
    ProcSrDx();
}

void composerRun(Route r, const QString& path, ScriptedGateway& gw)
{
    onMaster(path, gw, [r](Station& s) { compose(r, s); });
}

// The files before the killed run. A resend is of a greeting whose first
// part was handed over when the program died: its outcome is unknown.
void arrange(Route r, TestFolder& folder, const QString& path)
{
    prepare(path, recipients(r));
    if (!byHand(r))
        return;
    const QString earlier = folder.path(QStringLiteral("earlier.log"));
    ASSERT_NO_FATAL_FAILURE(killedInCall(earlier, 1, [&](ScriptedGateway& gw) { composerRun(r, path, gw); }));
    ScriptedGateway gw;
    composerRun(r, path, gw);  // the start after it
    ASSERT_TRUE(gw.sends().isEmpty());
    ASSERT_EQ(Status(path, Tel(0)), QStringLiteral("发送结果未知"));
    if (r == Route::RelayResend)
        ExecOn(path, QStringLiteral("INSERT INTO CS_jsdx (strComputer, datSendTime, strType, strBirthType, strTitle, "
                                    "strTel, intTelNum, strContent, strYyDate, JsId, SrId, StartDate, Time, Flag) "
                                    "SELECT 'SLAVE', '2015-06-19 09:59:00', strType, strBirthType, strTitle, strTel, "
                                    "intTelNum, replace(strContent, '【】', ''), '', CzId, BirthId, StartDate, Time, "
                                    "'0' FROM dxhistory"));
}

// The run that is killed, and what the program's next start does.
void work(Route r, const QString& path, ScriptedGateway& gw)
{
    switch (r) {
    case Route::Personal:
    case Route::Batch: composerRun(r, path, gw); return;
    case Route::HandResend:
        onMaster(path, gw, [](Station&) {
            Query q(g().gCnLocal, QStringLiteral("SELECT strComputer, strType, BirthId, CzId, StartDate, Time, "
                                                 "strBirthType, strTitle, strTel, intTelNum, strContent FROM dxhistory"));
            if (!q.next())
                return;
            SmsEngineImpl engine;
            engine.SendWlDx(q.textOrEmpty(0), q.textOrEmpty(1), int32_t(q.integer(2)), int32_t(q.integer(3)),
                            DbParseDate(q.textOrEmpty(4)), q.textOrEmpty(5), q.textOrEmpty(6), q.textOrEmpty(7),
                            q.textOrEmpty(8), int(q.integer(9)), q.textOrEmpty(10).remove(QStringLiteral("【】")),
                            QString());
        });
        return;
    case Route::RelayResend: relayPass(path, gw.acceptedLog, gw); return;
    }
}

void restart(Route r, const QString& path, ScriptedGateway& gw)
{
    if (r == Route::RelayResend)
        relayPass(path, gw.acceptedLog, gw);
    composerRun(r, path, gw);
}

// Every (number, part) the gateway accepted, once each.
QStringList received(const QStringList& accepted)
{
    QStringList out;
    for (const QString& line : accepted) {
        const QStringList f = line.split(QLatin1Char('|'));
        for (const QString& tel : f.value(1).split(QLatin1Char(',')))
            out << tel + QLatin1Char('|') + f.value(2);
    }
    return out;
}

int partsTo(const QStringList& pairs, const QString& tel)
{
    return int(pairs.filter(tel + QLatin1Char('|')).size());
}

// After the start that follows the killed run and the composers of later
// days: each recipient sent once and booked, or of unknown outcome; at most
// the SMS in flight at each of the `kills` is.
void expectSettled(Route r, int kills, const QString& path, const QString& log, const QString& where)
{
    const QStringList pairs = received(lines(log));
    EXPECT_EQ(pairs.size(), QSet<QString>(pairs.begin(), pairs.end()).size()) << "a part twice " << where.toStdString();
    int unknown = 0;
    for (int i = 0; i < recipients(r); ++i) {
        const QString tel = Tel(i);
        const QString flag = ValueOn(path, QStringLiteral("SELECT DxSend FROM birthday WHERE Tel = ?"), {tel}).toString();
        const QString rows = ValueOn(path,
                                     QStringLiteral("SELECT group_concat(strStatus) FROM dxhistory WHERE ',' || strTel "
                                                    "|| ',' LIKE ? AND strStatus IN ('发送成功', '发送结果未知')"),
                                     {QVariant(QStringLiteral("%,") + tel + QStringLiteral(",%"))})
                                 .toString();
        const QString context = where + QLatin1Char(' ') + tel + QLatin1Char(' ') + rows;
        // Every row holds the whole text, a partly sent SMS's too.
        const QString whole = r == Route::Batch ? kBody : QStringLiteral("客%1").arg(i) + kBody;
        EXPECT_EQ(ValueOn(path,
                          QStringLiteral("SELECT count(*) FROM dxhistory WHERE ',' || strTel || ',' LIKE ? "
                                         "AND replace(strContent, '【】', '') <> ?"),
                          {QVariant(QStringLiteral("%,") + tel + QStringLiteral(",%")), whole})
                      .toInt(),
                  0)
            << context.toStdString();
        if (flag == QStringLiteral("1")) {
            EXPECT_TRUE(rows.endsWith(QStringLiteral("发送成功"))) << context.toStdString();
            EXPECT_EQ(partsTo(pairs, tel), 2) << context.toStdString();
        } else {
            EXPECT_EQ(flag, QStringLiteral("0")) << context.toStdString();
            EXPECT_TRUE(rows.endsWith(QStringLiteral("发送结果未知"))) << context.toStdString();
            EXPECT_FALSE(rows.contains(QStringLiteral("发送成功"))) << context.toStdString();
            ++unknown;
        }
    }
    // The SMS in flight only: a batch counts once.
    const int unknownSms = ValueOn(path, QStringLiteral("SELECT count(*) FROM dxhistory WHERE strStatus = '发送结果未知'"))
                               .toInt() -
                           (byHand(r) ? 1 : 0);
    EXPECT_LE(unknownSms, kills) << where.toStdString();
    if (unknown > 0 && !byHand(r)) {
        EXPECT_GE(unknownSms, 1) << where.toStdString();
    }
}

// The history window's resend with every row to the greeting's number
// selected, the question answered Yes and any other left at its default: on
// the master through the gateway, on a slave (working on the master's file)
// to the master's relay, which passes over it then.
void resendAll(Route r, const QString& path, ScriptedGateway& gw)
{
    onMaster(path, gw, [r](Station& s) {
        if (r == Route::RelayResend)
            s.gSetup.strC_S = "C";
        ResendFromHistory([](const DxListRow& row) { return row.cells.value(DxHistCol::Tel) == Tel(0); });
    });
    if (r == Route::RelayResend)
        relayPass(path, gw.acceptedLog, gw);
}

// Two more resends, the rows of the greeting selected together: one copy at
// most goes (its parts once each), none while its occasion is booked, and
// the copy that goes whole books it.
void clickTwice(Route r, const QString& path, const QString& where)
{
    const auto flag = [&] {
        return ValueOn(path, QStringLiteral("SELECT DxSend FROM birthday WHERE Tel = ?"), {Tel(0)}).toString();
    };
    const bool booked = flag() == QStringLiteral("1");
    TestFolder clicks;
    const QString log = clicks.path(QStringLiteral("clicks.log"));
    for (int click = 0; click < 2; ++click) {
        ScriptedGateway gw;
        gw.acceptedLog = log;
        resendAll(r, path, gw);
    }
    const QStringList pairs = received(lines(log));
    EXPECT_EQ(pairs.size(), QSet<QString>(pairs.begin(), pairs.end()).size()) << "clicked " << where.toStdString();
    EXPECT_EQ(partsTo(pairs, Tel(0)), booked ? 0 : 2) << "clicked " << where.toStdString();
    EXPECT_EQ(flag(), QStringLiteral("1")) << "clicked " << where.toStdString();
}

// The start, the composers of the day and of the next one (a new contact
// due then, so another batch), checked; then, the flags put back once the
// window has passed, a year later every recipient is greeted again.
void afterTheKill(Route r, int kills, const QString& path, const QString& log, const QString& where)
{
    {
        ScriptedGateway gw;
        gw.acceptedLog = log;
        fakes().clock.set(kToday.addSecs(60));
        restart(r, path, gw);
        composerRun(r, path, gw);
        fakes().clock.set(kToday.addDays(1));
        AddContactOn(path, TestContact(QStringLiteral("新客"))
                               .set(QStringLiteral("Tel"), QStringLiteral("13800000099"))
                               .set(QStringLiteral("strSr"), GlDateText(QDate(1980, 6, 20))));
        composerRun(r, path, gw);
        composerRun(r, path, gw);
    }
    ASSERT_NO_FATAL_FAILURE(expectSettled(r, kills, path, log, where));
    if (byHand(r)) {
        ASSERT_NO_FATAL_FAILURE(clickTwice(r, path, where));
    }

    TestFolder next;
    const QString later = next.path(QStringLiteral("later.log"));
    ScriptedGateway gw;
    gw.acceptedLog = later;
    fakes().clock.set(kToday.addDays(30));
    onMaster(path, gw, [](Station&) { ResetDxSendFlags(); });
    fakes().clock.set(kToday.addYears(1));
    onMaster(path, gw, [r](Station& s) { compose(r, s); });
    const QStringList pairs = received(lines(later));
    for (int i = 0; i < recipients(r); ++i)
        EXPECT_EQ(partsTo(pairs, Tel(i)), 2) << where.toStdString() << " a year later " << Tel(i).toStdString();
    fakes().clock.set(kToday);
}

class KillPoints : public testing::TestWithParam<Case> {};

TEST_P(KillPoints, EachGreetingOnceOrOfUnknownOutcome)
{
    const Case& c = GetParam();
    int kills = 0;
    bool finished = false;
    int changes = 0;  // of the uncut run, for the power cuts
    if (c.kill == Kill::PowerCut) {
        fakes().clock.set(kToday);
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("master"));
        ASSERT_NO_FATAL_FAILURE(arrange(c.route, folder, path));
        changes = CutRun(folder.root(), 0, [&] {
            ScriptedGateway gw;
            gw.sendCodes = c.codes;
            work(c.route, path, gw);
        });
        ASSERT_GT(changes, 10);
    }
    for (int n = 1; n < 300 && !finished; ++n) {
        fakes().clock.set(kToday);
        TestFolder folder;
        const QString path = folder.newDb(QStringLiteral("master"));
        const QString log = folder.path(QStringLiteral("accepted.log"));
        ASSERT_NO_FATAL_FAILURE(arrange(c.route, folder, path));
        auto killedRun = [&](ScriptedGateway& gw) {
            gw.acceptedLog = log;
            gw.sendCodes = c.codes;
            work(c.route, path, gw);
        };
        switch (c.kill) {
        case Kill::AtWrite:
            finished = DiesAtWrite(folder.path(QStringLiteral("master")), n, [&] {
                ScriptedGateway gw;
                killedRun(gw);
            });
            break;
        case Kill::InCall: finished = DiesInCall(log, n, killedRun); break;
        case Kill::InReplay:
            ASSERT_FALSE(DiesInCall(log, 1, killedRun));
            finished = DiesAtWrite(folder.path(QStringLiteral("master")), n, [&] {
                ScriptedGateway gw;
                gw.acceptedLog = log;
                fakes().clock.set(kToday.addSecs(30));
                restart(c.route, path, gw);
            });
            break;
        case Kill::PowerCut:
            CutRun(folder.root(), n, [&] {
                ScriptedGateway gw;
                killedRun(gw);
            });
            finished = n >= changes;
            break;
        }
        if (!finished)
            ++kills;
        const int died = (c.kill == Kill::InReplay ? 1 : 0) + (finished ? 0 : 1);
        ASSERT_NO_FATAL_FAILURE(afterTheKill(c.route, died, path, log, QStringLiteral("kill %1").arg(n)));
    }
    EXPECT_TRUE(finished);
    EXPECT_GE(kills, c.kill == Kill::InCall ? 2 : 6);
}

const Case kCases[] = {
    {Route::Personal, Kill::AtWrite, {}, "PersonalAtEachWrite"},
    {Route::Personal, Kill::InCall, {}, "PersonalInEachCall"},
    {Route::Personal, Kill::InCall, {1, 17}, "PersonalPartRefusedInEachCall"},
    {Route::Personal, Kill::InReplay, {}, "PersonalAtEachWriteOfTheNextStart"},
    {Route::Batch, Kill::AtWrite, {}, "BatchAtEachWrite"},
    {Route::Batch, Kill::AtWrite, {1, 17}, "BatchPartRefusedAtEachWrite"},
    {Route::Batch, Kill::InCall, {}, "BatchInEachCall"},
    {Route::Batch, Kill::InReplay, {}, "BatchAtEachWriteOfTheNextStart"},
    {Route::HandResend, Kill::AtWrite, {}, "HandResendAtEachWrite"},
    {Route::HandResend, Kill::InCall, {}, "HandResendInEachCall"},
    {Route::HandResend, Kill::InReplay, {}, "HandResendAtEachWriteOfTheNextStart"},
    {Route::RelayResend, Kill::AtWrite, {}, "RelayResendAtEachWrite"},
    {Route::RelayResend, Kill::InCall, {}, "RelayResendInEachCall"},
    {Route::RelayResend, Kill::InReplay, {}, "RelayResendAtEachWriteOfTheNextStart"},
    {Route::Personal, Kill::PowerCut, {1, 17}, "PersonalPartRefusedAtEachChangeCut"},
    {Route::Batch, Kill::PowerCut, {}, "BatchAtEachChangeCut"},
    {Route::HandResend, Kill::PowerCut, {}, "HandResendAtEachChangeCut"},
    {Route::RelayResend, Kill::PowerCut, {}, "RelayResendAtEachChangeCut"},
};

INSTANTIATE_TEST_SUITE_P(Routes, KillPoints, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace killpoints
