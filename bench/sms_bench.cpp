// One run of the seven greeting composers over 10,000 contacts with 100
// greetings due, through the gateway (a gateway answering at once) and into
// the modem queue; one relay pass over 1,000 waiting requests.
#include "sms/card_sms.h"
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

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

const QDate kToday(2015, 6, 19);

struct SmsFixture {
    explicit SmsFixture(bool modem)
    {
        LowerKeyDerivation();
        setenv("TZ", "Asia/Shanghai", 1);
        InstallFakes();
        InitNlInfo();
        fakes().clock.set(QDateTime(kToday, QTime(10, 30)));
        path = folder.newDb(QStringLiteral("sms"));
        {
            Db db;
            ok = db.open(path, QStringLiteral("913748")) && AddGeneratedContacts(db, 9900);
            // The population's dates lie outside every window (half solar, half
            // lunar; a third married; one extra date each); 100 more are due today.
            ok = ok && db.exec(QStringLiteral(
                          "UPDATE birthday SET strSr = CASE WHEN Id % 2 = 0 THEN '公历1980年 09月01日' "
                          "ELSE '农历1980年 08月01日' END, strHr = CASE WHEN Id % 3 = 0 THEN '公历2005年 10月01日' "
                          "ELSE '' END, AboutFj0 = '纪念', strSrFj0 = '农历2010年 10月11日', AboutFj1 = '', "
                          "strSrFj1 = '', AboutFj2 = '', strSrFj2 = '', AboutFj3 = '', strSrFj3 = '', "
                          "AboutFj4 = '', strSrFj4 = '', AboutFj5 = '', strSrFj5 = '', AboutFj6 = '', "
                          "strSrFj6 = '', AboutFj7 = '', strSrFj7 = '', Duanxin = '是', Tel = '13900001111', "
                          "DxSend = '0', DxSendHr = '0', DxSendMy = '0', DxSend100 = '0', DxSendBs = '0', "
                          "DxSendFj0 = '0', DxSendCz = 0"));
            for (int i = 0; i < 100 && ok; ++i)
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
        ProcSrDx();
        ProcHrDx();
        ProcMyDx();
        Proc100Dx();
        ProcBsDx();
        ProcCzDx();
        ProcFjDx();
    }
    state.counters["contacts"] = double(f.station.gBirth.size());
    state.counters["sends"] = double(f.gw.sends().size());
}

void BM_ComposersGateway10k(benchmark::State& state) { composers(state, false); }
void BM_ComposersModem10k(benchmark::State& state) { composers(state, true); }
BENCHMARK(BM_ComposersGateway10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ComposersModem10k)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 1,000 requests that wait: note requests the gateway refuses (network failure).
void BM_RelayPass1000(benchmark::State& state)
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
        Transaction t(f.station.gCnLocal);
        for (int i = 0; i < 1000; ++i)
            AddCsJsdxToMdb(QStringLiteral("SLAVE"), QStringLiteral("记事短信"), QStringLiteral("客户"),
                           QStringLiteral("张三"), QStringLiteral("13900000000"), 1, QStringLiteral("开会%1").arg(i),
                           QString(), i, 7, kToday, QStringLiteral("11:00"), QStringLiteral("0"));
        t.commit();
    }
    for (auto _ : state) {
        f.gw.balanceCodes.assign(1000, 101);
        ProcCsJsdx();
    }
    state.counters["waiting"] = 1000;
}
BENCHMARK(BM_RelayPass1000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
