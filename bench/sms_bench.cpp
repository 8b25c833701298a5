// One run of the seven greeting composers over 10,000 contacts with 100
// greetings due, through the gateway (a gateway answering at once) and into
// the modem queue; the same with 10 greetings due and a gateway answering
// each call after 200 ms, the program's own time per SMS beside the
// gateway's; one relay pass over 1,000 waiting requests, refused and
// accepted; one mark of a part on the disk, in the marks file and in the
// database; the main loop's try of an upgrade the SMS wait for, the file held
// by another station; a relay pass, the composers and the contact editor's
// send, the file held.
#include "contacts/editor_sms.h"
#include "sms/card_sms.h"
#include "sms/engine.h"
#include "sms/queue.h"
#include "sms/greetings.h"
#include "sms/relay.h"
#include "sms/routes.h"

#include "core/contact_cache.h"
#include "core/database.h"
#include "core/date_text.h"
#include "core/lunar.h"
#include "core/settings.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "fakes/fake_gateway.h"
#include "fakes/fake_services.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/test_env.h"

#include "core/schema_upgrade.h"
#include "sms/schema_wait.h"
#include "sms/send_journal.h"
#include "sms/send_marks.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

const QDate kToday(2015, 6, 19);

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// The gateway at a real gateway's pace: every call answers after `delay`.
class PacedGateway : public ScriptedGateway {
public:
    explicit PacedGateway(std::chrono::milliseconds delay) : delay_(delay) {}
    int GetBalance(const QString& account, QString& balance) override
    {
        wait();
        return ScriptedGateway::GetBalance(account, balance);
    }
    int SendSMS(const QString& account, const QString& numbers, const QString& text) override
    {
        wait();
        return ScriptedGateway::SendSMS(account, numbers, text);
    }
    int SendScheSMS(const QString& account, const QString& numbers, const QString& text,
                    const QString& sendTime) override
    {
        wait();
        return ScriptedGateway::SendScheSMS(account, numbers, text, sendTime);
    }
    double waitedMs = 0;

private:
    void wait()
    {
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(delay_);
        waitedMs += MsSince(t0);
    }
    std::chrono::milliseconds delay_;
};

struct SmsFixture {
    explicit SmsFixture(bool modem, int due = 100)
    {
        LowerKeyDerivation();
        setenv("TZ", "Asia/Shanghai", 1);
        InstallFakes();
        InitNlInfo();
        fakes().clock.set(QDateTime(kToday, QTime(10, 30)));
        path = folder.newDb(QStringLiteral("sms"));
        {
            Db db;
            ok = db.open(path, QStringLiteral("913748")) && AddGeneratedContacts(db, 10000 - due);
            // The population's dates lie outside every window (half solar, half
            // lunar; a third married; one extra date each); `due` more are due today.
            ok = ok && db.exec(QStringLiteral(
                          "UPDATE birthday SET strSr = CASE WHEN Id % 2 = 0 THEN '公历1980年 09月01日' "
                          "ELSE '农历1980年 08月01日' END, strHr = CASE WHEN Id % 3 = 0 THEN '公历2005年 10月01日' "
                          "ELSE '' END, AboutFj0 = '纪念', strSrFj0 = '农历2010年 10月11日', AboutFj1 = '', "
                          "strSrFj1 = '', AboutFj2 = '', strSrFj2 = '', AboutFj3 = '', strSrFj3 = '', "
                          "AboutFj4 = '', strSrFj4 = '', AboutFj5 = '', strSrFj5 = '', AboutFj6 = '', "
                          "strSrFj6 = '', AboutFj7 = '', strSrFj7 = '', Duanxin = '是', Tel = '13900001111', "
                          "DxSend = '0', DxSendHr = '0', DxSendMy = '0', DxSend100 = '0', DxSendBs = '0', "
                          "DxSendFj0 = '0', DxSendCz = 0"));
            for (int i = 0; i < due && ok; ++i)
                ok = AddContact(db, TestContact(QStringLiteral("寿星%1").arg(i))
                                        .set(QStringLiteral("Tel"), QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0')))
                                        .set(QStringLiteral("strSr"), GlDateText(QDate(1980, 6, 19)))) > 0;
        }
        StationScope scope(station);
        station.gDbPath = path;
        station.gComputer = QStringLiteral("MASTER");
        ok = ok && OpenLocalMdb(path) && GetSetupFromMdb() && GetTabTypeFromMdb() == 1 && GetBirthFromMdb() == 1;
        DxSetupRec& d = station.gDxSetup;
        d.DxUserFlag = "1";
        d.DxUser = "acct";
        d.DxSendTime = "09:00";
        if (modem)
            d.DxUserCom = "/dev/ttyUSB0";
        for (int k = 0; k <= 20; ++k) {
            d.DxTxFlags[size_t(k)] = "1";
            d.DxTxContent[size_t(k)] = QStringLiteral("{姓名}祝您快乐");
        }
        d.DxTxContent[19] = "";
        station.gSetup.intManyue = 1;
        station.gCzDx = {CzDxRec{1, 100, QStringLiteral("成长")}};
        station.gCzDxHave = true;
        SetGateway(&gw);
        if (!ok)
            std::fprintf(stderr, "cannot set up the SMS benchmark\n");
    }
    // The 100 due contacts not sent again, in memory and in the file.
    void unsend()
    {
        for (BirthRec& b : station.gBirth)
            if (b.About.str().startsWith(QStringLiteral("寿星")))
                b.DxSend = "0";
        station.gCnLocal.exec(QStringLiteral("UPDATE birthday SET DxSend = '0' WHERE About LIKE '寿星%'"));
        station.gCnLocal.exec(QStringLiteral("DELETE FROM DxSendJournal"));  // their occasions kept booked whole
        station.gCnLocal.exec(QStringLiteral("DELETE FROM SjDxStack"));
        station.gCnLocal.exec(QStringLiteral("DELETE FROM dxhistory"));
        gw.calls.clear();
    }
    TestFolder folder;
    QString path;
    Station station;
    ScriptedGateway gw;
    bool ok = false;
};

// One run of the seven composers, as the main loop makes it.
void sevenComposers()
{
    ProcSrDx();
    ProcHrDx();
    ProcMyDx();
    Proc100Dx();
    ProcBsDx();
    ProcCzDx();
    ProcFjDx();
}

void composers(benchmark::State& state, bool modem)
{
    static SmsFixture gatewayF(false);
    static SmsFixture modemF(true);
    SmsFixture& f = modem ? modemF : gatewayF;
    if (!f.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    StationScope scope(f.station);
    SetGateway(&f.gw);
    for (auto _ : state) {
        state.PauseTiming();
        f.unsend();
        state.ResumeTiming();
        sevenComposers();
    }
    state.counters["contacts"] = double(f.station.gBirth.size());
    state.counters["sends"] = double(f.gw.sends().size());
}

void BM_ComposersGateway10k(benchmark::State& state) { composers(state, false); }
void BM_ComposersModem10k(benchmark::State& state) { composers(state, true); }
BENCHMARK(BM_ComposersGateway10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ComposersModem10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The seven composers with 10 greetings due, the gateway answering each call
// (balance query, send) after 200 ms: the program's own time per SMS (the
// run's time less the gateway's) beside the gateway's.
void BM_ComposersGatewayPaced200ms(benchmark::State& state)
{
    static SmsFixture f(false, 10);
    if (!f.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    StationScope scope(f.station);
    PacedGateway gw(std::chrono::milliseconds(200));
    SetGateway(&gw);
    double totalMs = 0;
    qsizetype sms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.unsend();
        gw.calls.clear();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        sevenComposers();
        totalMs += MsSince(t0);
        sms += gw.sends().size();
    }
    SetGateway(&f.gw);
    const double n = double(qMax<qsizetype>(sms, 1));
    state.counters["sms"] = double(sms) / double(state.iterations());
    state.counters["gateway_ms_per_sms"] = gw.waitedMs / n;
    state.counters["own_ms_per_sms"] = (totalMs - gw.waitedMs) / n;
    state.counters["own_share_pct"] = 100.0 * (totalMs - gw.waitedMs) / totalMs;
}
BENCHMARK(BM_ComposersGatewayPaced200ms)->Unit(benchmark::kMillisecond)->Iterations(2);

// The seven composers with 10 greetings due while another station holds the
// master's file (a write of its own under way), as the main loop runs them:
// nothing goes, and the run waits for the file once at most, briefly.
void composersFileHeld(benchmark::State& state, bool modem)
{
    static SmsFixture gatewayF(false, 10);
    static SmsFixture modemF(true, 10);
    SmsFixture& f = modem ? modemF : gatewayF;
    Db other;
    if (!f.ok || !other.open(f.path, QStringLiteral("913748")) || !other.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        state.SkipWithError("set-up failed");
        return;
    }
    StationScope scope(f.station);
    SetGateway(&f.gw);
    f.unsend();
    for (auto _ : state) {
        ShortBusyWait quick(*g().gCnWork);
        sevenComposers();
    }
    other.rollback();
    state.counters["gateway_calls"] = double(f.gw.calls.size()) / double(state.iterations());
}
void BM_ComposersGatewayFileHeld(benchmark::State& state) { composersFileHeld(state, false); }
void BM_ComposersModemFileHeld(benchmark::State& state) { composersFileHeld(state, true); }
BENCHMARK(BM_ComposersGatewayFileHeld)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ComposersModemFileHeld)->Unit(benchmark::kMillisecond)->Iterations(1);

// The journals years of sending leave on the master's file: every
// contact's yearly greetings booked whole (its birthday, the wedding day of a
// third, its extra date; one row each however many years), and the marks of
// the requests slaves kept beside and handed over later (one each, kept for
// good), up to `rows` rows. The due contacts keep none. Returns the highest
// row, which the runs measured leave alone.
qint64 FillJournals(Db& db, int rows)
{
    Transaction t(db);
    int n = 0;
    const QString first = DbDateTimeText(QDateTime(kToday.addYears(-1), QTime(9, 0)));
    auto put = [&](const QString& key) {
        ++n;
        return db.exec(QStringLiteral("INSERT INTO DxSendJournal (strKey, datFirst, strParts, strSegs) "
                                      "VALUES (?, ?, '1', '[\"\"]')"),
                       {key, first});
    };
    bool ok = true;
    {
        std::vector<std::pair<qint64, QString>> contacts;
        Query q(db, QStringLiteral("SELECT Id, Tel FROM birthday WHERE About NOT LIKE '寿星%' ORDER BY Id"));
        while (q.next())
            contacts.emplace_back(q.integer(0), q.textOrEmpty(1));
        for (const auto& [id, tel] : contacts) {
            if (n >= rows)
                break;
            ok = ok && put(DxRecipient::greeting(QStringLiteral("生日短信"), int32_t(id), -1, tel).key()) &&
                 put(DxRecipient::greeting(QStringLiteral("附加短信"), int32_t(id), 0, tel).key());
            if (id % 3 == 0)
                ok = ok && put(DxRecipient::greeting(QStringLiteral("婚日短信"), int32_t(id), -1, tel).key());
        }
    }
    for (int i = 0; ok && n < rows; ++i)
        ok = put(DxHandedKey(QStringLiteral("00000000-0000-0000-0000-%1").arg(i, 12, 10, QLatin1Char('0'))));
    if (!ok || !t.commit())
        std::fprintf(stderr, "cannot fill the journals\n");
    Query q(db, QStringLiteral("SELECT max(Id) FROM DxSendJournal"));
    return q.next() ? q.integer(0) : 0;
}

// The composers, then a relay pass over 1,000 requests accepted at once,
// with the journals of years of sending (the benchmark's argument: rows).
void composersOverJournals(benchmark::State& state, bool modem)
{
    SmsFixture f(modem);
    if (!f.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    StationScope scope(f.station);
    SetGateway(&f.gw);
    const qint64 kept = FillJournals(f.station.gCnLocal, int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        f.unsend();
        f.station.gCnLocal.exec(QStringLiteral("DELETE FROM DxSendJournal WHERE Id > ?"), {kept});
        state.ResumeTiming();
        sevenComposers();
    }
    state.counters["sends"] = double(f.gw.sends().size());
}
void BM_ComposersGateway10kOverJournals(benchmark::State& state) { composersOverJournals(state, false); }
void BM_ComposersModem10kOverJournals(benchmark::State& state) { composersOverJournals(state, true); }
BENCHMARK(BM_ComposersGateway10kOverJournals)->Arg(0)->Arg(25000)->Arg(250000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ComposersModem10kOverJournals)->Arg(0)->Arg(25000)->Arg(250000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One relay pass over 1,000 note requests, each answered at once.
struct RelayRows {
    static void fill(Db& db)
    {
        Transaction t(db);
        for (int i = 0; i < 1000; ++i)
            AddCsJsdxToMdb(QStringLiteral("SLAVE"), QStringLiteral("记事短信"), QStringLiteral("客户"),
                           QStringLiteral("张三"), QStringLiteral("13900000000"), 1, QStringLiteral("开会%1").arg(i),
                           QString(), i, 7, kToday, QStringLiteral("11:00"), QStringLiteral("0"));
        t.commit();
    }
};

// Every request refused (network failure): all 1,000 stay for the next pass.
void BM_RelayPassRefused1000(benchmark::State& state)
{
    static SmsFixture f(false);
    if (!f.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    StationScope scope(f.station);
    SetGateway(&f.gw);
    static bool filled = false;
    if (!filled) {
        filled = true;
        RelayRows::fill(f.station.gCnLocal);
    }
    for (auto _ : state) {
        f.gw.balanceCodes.assign(1000, 101);
        ProcCsJsdx();
    }
    state.counters["waiting"] = 1000;
}
BENCHMARK(BM_RelayPassRefused1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Every request accepted at once: 1,000 SMS sent, each part's leaving and
// its answer on the disk (the marks file synced) around its call, then the
// pass's bookkeeping: the notes marked sent, the requests deleted, the
// history written.
void BM_RelayPass1000RequestsAcceptedAtOnceEachPartMarkSynced(benchmark::State& state)
{
    static SmsFixture f(false);
    if (!f.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    StationScope scope(f.station);
    SetGateway(&f.gw);
    qsizetype sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.station.gCnLocal.exec(QStringLiteral("DELETE FROM CS_jsdx"));
        f.station.gCnLocal.exec(QStringLiteral("DELETE FROM JsTxFlag"));
        f.station.gCnLocal.exec(QStringLiteral("DELETE FROM dxhistory"));
        RelayRows::fill(f.station.gCnLocal);
        f.gw.calls.clear();
        state.ResumeTiming();
        ProcCsJsdx();
        sent += f.gw.sends().size();
    }
    state.counters["sent_per_pass"] = double(sent) / double(state.iterations());
}
BENCHMARK(BM_RelayPass1000RequestsAcceptedAtOnceEachPartMarkSynced)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same over the journals of years of sending (the argument: rows).
void BM_RelayPass1000AcceptedOverJournals(benchmark::State& state)
{
    SmsFixture f(false);
    if (!f.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    StationScope scope(f.station);
    SetGateway(&f.gw);
    const qint64 kept = FillJournals(f.station.gCnLocal, int(state.range(0)));
    qsizetype sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.station.gCnLocal.exec(QStringLiteral("DELETE FROM CS_jsdx"));
        f.station.gCnLocal.exec(QStringLiteral("DELETE FROM JsTxFlag"));
        f.station.gCnLocal.exec(QStringLiteral("DELETE FROM dxhistory"));
        f.station.gCnLocal.exec(QStringLiteral("DELETE FROM DxSendJournal WHERE Id > ?"), {kept});
        RelayRows::fill(f.station.gCnLocal);
        f.gw.calls.clear();
        state.ResumeTiming();
        ProcCsJsdx();
        sent += f.gw.sends().size();
    }
    state.counters["sent_per_pass"] = double(sent) / double(state.iterations());
}
BENCHMARK(BM_RelayPass1000AcceptedOverJournals)->Arg(0)->Arg(25000)->Arg(250000)->Unit(benchmark::kMillisecond)->Iterations(2);

// One mark of a part, on the disk when it returns: in the marks file (the
// gateway route) and in the database, a commit and its folder (a modem part).
void BM_PartMarkInMarksFile(benchmark::State& state)
{
    LowerKeyDerivation();
    InstallFakes();
    TestFolder folder;
    Station station;
    StationScope scope(station);
    const QString main = folder.path(QStringLiteral("natus5.db"));
    DxSmsMark m{0, 1, QDateTime(kToday, QTime(10, 30)), QStringLiteral("?0"), QStringLiteral("{}"), QString()};
    if (!DxMarkPut(station.gCnDxMarks, main, m)) {
        state.SkipWithError("no marks file");
        return;
    }
    int n = 0;
    for (auto _ : state)
        DxMarkParts(station.gCnDxMarks, m.id, ++n % 2 ? QStringLiteral("1?") : QStringLiteral("?0"));
    station.gCnDxMarks.close();
}
BENCHMARK(BM_PartMarkInMarksFile)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_PartMarkInDatabase(benchmark::State& state)
{
    static SmsFixture f(true);
    if (!f.ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    StationScope scope(f.station);
    SendJournal j({QStringLiteral("SjDxStack") + QChar(0x1f) + QStringLiteral("1")}, {QStringLiteral("a"), QStringLiteral("b")});
    int n = 0;
    for (auto _ : state) {
        j.set(0, ++n % 2 ? DxPart::InFlight : DxPart::Accepted);
        DxAtomically(f.station.gCnLocal, [&] { return j.keep(f.station.gCnLocal); });
        DxCommitOnDisk(f.station.gCnLocal);
    }
    j.settle(f.station.gCnLocal);
}
BENCHMARK(BM_PartMarkInDatabase)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A master's file that another station holds (a write of its own under way).
struct HeldFile {
    HeldFile() : scope(station)
    {
        LowerKeyDerivation();
        InstallFakes();
        station.gDbPath = folder.newDb(QStringLiteral("natus5"));
        station.gComputer = QStringLiteral("MASTER");
        station.gDxSetup.DxUserFlag = "1";
        station.gDxSetup.DxUser = "acct";
        ok = OpenLocalMdb(station.gDbPath) && GetSetupFromMdb();
    }
    ~HeldFile() { other.rollback(); }
    bool hold()
    {
        return ok && other.open(station.gDbPath, QStringLiteral("913748")) &&
               other.exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    TestFolder folder;
    Station station;
    StationScope scope;
    Db other;
    bool ok = false;
};

// A relay pass, the file held, on the main window's thread: with no request
// waiting, and with five.
void relayPassFileHeld(benchmark::State& state, int requests)
{
    HeldFile f;
    ScriptedGateway gw;
    SetGateway(&gw);
    bool ok = f.ok;
    for (int i = 0; i < requests && ok; ++i)
        ok = AddCsJsdxToMdb(QStringLiteral("SLAVE"), QStringLiteral("群发短信"), QString(), QStringLiteral("张三"),
                            QStringLiteral("13900000000"), 1, QStringLiteral("你好%1").arg(i), QString(), -1, -1,
                            NoneDate(), QString(), QStringLiteral("0")) == 1;
    if (!ok || !f.hold()) {
        state.SkipWithError("set-up failed");
        return;
    }
    for (auto _ : state)
        ProcCsJsdx();
    state.counters["gateway_calls"] = double(gw.calls.size()) / double(state.iterations());
    SetGateway(&fakes().gateway);
}
void BM_RelayPassFileHeldNoRequest(benchmark::State& state) { relayPassFileHeld(state, 0); }
void BM_RelayPassFileHeld5Requests(benchmark::State& state) { relayPassFileHeld(state, 5); }
BENCHMARK(BM_RelayPassFileHeldNoRequest)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RelayPassFileHeld5Requests)->Unit(benchmark::kMillisecond)->Iterations(1);

// The contact editor's 发送 on the master, the file held: the gateway's
// balance asked, then the send refused before any part goes (the text stays);
// into the modems' queue, refused likewise.
void editorSendFileHeld(benchmark::State& state, bool modem)
{
    HeldFile f;
    ScriptedGateway gw;
    SetGateway(&gw);
    SmsEngineImpl engine;
    SetSmsEngine(&engine);
    if (modem)
        f.station.gDxSetup.DxUserCom = "/dev/ttyUSB0";
    if (!f.hold()) {
        state.SkipWithError("set-up failed");
        return;
    }
    QString said;
    bool clear = true;
    for (auto _ : state)
        said = SendEditorSms(RealEditorSmsPort(), QStringLiteral("群发短信"), QStringLiteral("张三"),
                             QStringLiteral("13900000000"), QStringLiteral("你好"), clear);
    if (said != HeldMasterFileText() || clear)
        state.SkipWithError(("the send was not refused for the held file: " + said.toStdString()).c_str());
    state.counters["gateway_sends"] = double(gw.sends().size()) / double(state.iterations());
    SetSmsEngine(nullptr);
    SetGateway(&fakes().gateway);
}
void BM_EditorSendFileHeldGateway(benchmark::State& state) { editorSendFileHeld(state, false); }
void BM_EditorSendFileHeldModem(benchmark::State& state) { editorSendFileHeld(state, true); }
BENCHMARK(BM_EditorSendFileHeldGateway)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditorSendFileHeldModem)->Unit(benchmark::kMillisecond)->Iterations(3);

// The main loop's minute with the SMS waiting for an upgrade of the file,
// the file held: the try of the step and the history row that says so, both
// failing, on the main window's thread.
void BM_SchemaWaitMinuteFileHeld(benchmark::State& state)
{
    HeldFile f;
    Station& station = f.station;
    const bool ok = f.ok && station.gCnLocal.exec(QStringLiteral("ALTER TABLE DxSendJournal RENAME TO j5")) &&
                    station.gCnLocal.exec(QStringLiteral("CREATE TABLE DxSendJournal (Id INTEGER PRIMARY KEY "
                                                         "AUTOINCREMENT, strKey TEXT NOT NULL, datFirst TEXT, "
                                                         "strParts TEXT)")) &&
                    station.gCnLocal.exec(QStringLiteral("DROP TABLE j5")) &&
                    station.gCnLocal.exec(QStringLiteral("UPDATE schema_version SET version = 4")) && f.hold();
    if (!ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    station.gSchemaWait = UpgradeFailure({{5, QString()}});
    SetSmsJournalUpgrade(&DxJournalUpgrade);
    bool waited = true;
    for (auto _ : state)
        waited = !DxSchemaReady() && waited;
    SetSmsJournalUpgrade(nullptr);
    if (!waited || station.gSchemaWaitRow.why.isEmpty())
        state.SkipWithError("the wait did not hold");
}
BENCHMARK(BM_SchemaWaitMinuteFileHeld)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
