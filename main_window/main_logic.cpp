#include "main_logic.h"

#include "core/contact_cache.h"
#include "core/cz_dx.h"
#include "core/database.h"
#include "core/dx_setup.h"
#include "core/startup.h"
#include "core/station.h"
#include "core/stations.h"
#include "core/tab_type.h"

#include "exchange/exchange_services.h"
#include "notes/notes_services.h"
#include "platform/services.h"
#include "sms/sms_engine.h"
#include "sms_windows/sms_windows.h"

#include <optional>

namespace {

bool modemMode(const Station& s)
{
    return s.gDxSetup.DxUserFlag == QLatin1String("1") && !s.gDxSetup.DxUserCom.trimmed().isEmpty();
}

}  // namespace

QString RoleText()
{
    const Station& s = g();
    if (s.isMaster())
        return QStringLiteral("主站");
    return s.gOnLine ? QStringLiteral("从站[联机]") : QStringLiteral("从站[脱机]");
}

MainLogic::MainLogic(MainPort& port) : port_(port), midnightDone_(ClockToday()) {}

// ---------------------------------------------------------------------------

void MainLogic::ProcInit(bool load)
{
    Station& s = g();
    s.gCnWork = (!s.isMaster() && s.gOnLine) ? &s.gCnServer : &s.gCnLocal;
    SetPanel(4, RoleText());

    if (StationSyncs())
        AddComputerToMdb();

    s.gTxStatus = {};
    SetPanel(1, QString());

    // At the start the tabs and the contacts are read in one transaction, as
    // the read ahead read them: a category that another station renames
    // meanwhile is renamed in both or in neither. (Each load's own
    // transaction joins it.)
    std::optional<Transaction> together;
    if (load && StationSyncs())
        together.emplace(*s.gCnWork);

    int r = GetTabTypeFromMdb();
    if (r == -1)
        SetPanel(1, DamageOr(*s.gCnWork, QStringLiteral("生日类别读取失败"), QStringLiteral("共享冲突,获取生日类别信息出错!")));
    else if (r == -2)
        ProcOffLine();
    // Without the tabs there is nothing to agree with; and a read that met a
    // damaged page leaves its transaction unable to read further.
    if (r != 1)
        together.reset();

    // The start's contact backup is written once the window is up.
    r = load ? GetBirthFromMdbBackupLater() : GetBirthFromMdb();
    if (together)
        together->commit();
    if (r == -1)
        SetPanel(1, BirthLoadFailure());
    else if (r == -2)
        ProcOffLine();
    // The contacts of the station's own file cannot be read: the start says
    // so once, with the steps that bring them back, as for a damaged file
    // that stops it; the program runs on, its lists empty.
    if (load && r == -1 && s.gBirthDamaged && s.gCnWork == &s.gCnLocal)
        svc().prompter->msgBox(DamageStopsStart(s.gCnLocal.path(), QStringLiteral("生日记录读取失败")), AppTitle(),
                               MsgIcon::Critical);
    port_.MyDisplayBirth();

    r = GetDxSetupFromMdb();
    if (r == -1) {
        SetPanel(1, DamageOr(*s.gCnWork, QStringLiteral("短信设置读取失败"), QStringLiteral("共享冲突,读取短信设置信息出错!")));
    } else if (r == -2) {
        ProcOffLine();
    } else if (!s.isMaster()) {
        port_.setTimer(FrmTimer::tmrSjDxStack, false);
    } else if (load && modemMode(s)) {
        smsEngine().ResetAllSjDxStackSendFlag();
        smsEngine().OpenSjCards();
        port_.setTimer(FrmTimer::tmrSjDxStack, true);
    }
    // The relay runs exactly on a master that drives no modem cards.
    port_.setTimer(FrmTimer::tmrCS_sjdx, s.isMaster() && !modemMode(s));

    r = GetCzDxFromMdb();
    if (r == -1)
        SetPanel(1, DamageOr(*s.gCnWork, QStringLiteral("成长短信读取失败"), QStringLiteral("共享冲突,获取成长短信出错!")));
    else if (r == -2)
        ProcOffLine();

    // A damaged page that a read met is told last, and stays; else the
    // start's finding of one, which kept the backup as it was.
    if (!s.gStandingWarning.isEmpty())
        SetPanel(1, QString());
    else if (load && s.gDbDamaged)
        StandOnPanel1(DamagedDbWarning());

    if (load) {
        s.gTabNoFocus = true;
        const QString init = s.gSetup.strInitType.trimmed();
        bool known = false;
        for (int n = 1; n <= 8; ++n)
            known = known || s.gTabType[1][size_t(n)] == init;
        if (known)
            port_.selectTab(GetTypeIndex(init));
        else
            port_.TabStrip1_Click();
    } else {
        if (s.gModal > 0)
            s.gTabNoFocus = true;
        port_.TabStrip1_Click();
    }

    if (StationSyncs())
        notesServices().GetJsDxList();
}

void MainLogic::ProcOnLine()
{
    Station& s = g();
    Db cn;
    if (!OpenMdb(s.gSetup.strServer.trimmed(), cn))
        return;
    QString role;
    if (!GetServerRole(cn, role))
        return;
    if (role != QLatin1String("S")) {
        cn.close();
        ProcInit(false);
        return;
    }
    s.gCnServer = std::move(cn);
    s.gOnLine = true;
    ProcInit(false);
    SetPanel(1, QStringLiteral("网络恢复正常!"));
}

void MainLogic::ProcOffLine()
{
    Station& s = g();
    if (!s.gOnLine)
        return;
    s.gCnWork = &s.gCnLocal;
    s.gCnServer.close();
    s.gOnLine = false;
    if (s.gDxqfOpen)
        smsWindows().cmdDuanxin_Click();
    ProcInit(false);
}

// ---------------------------------------------------------------------------

void MainLogic::syncStation()
{
    Station& s = g();
    std::array<bool, 4> flags{};
    const int r = GetMyFlags(flags);
    if (r == -2) {
        SetPanel(1, QStringLiteral("主从站间侦测数据同步时,网络故障"));
        const bool writerOpen = s.gAddEditOpen || s.gJifenOpen || s.gFileOutOpen || s.gDxSetupOpen ||
                                s.gDxHistOpen || s.gTypeOpen || s.gFileDlgOpen;
        if (!s.isMaster() && !writerOpen) {
            if (s.gInDateOpen) {
                port_.unloadForm(QStringLiteral("frmInDate"));
                s.gInDateOpen = false;
            }
            if (s.gInDate1Open) {
                port_.unloadForm(QStringLiteral("frmInDate1"));
                s.gInDate1Open = false;
            }
            ProcOffLine();
        }
        return;
    }
    if (r != 1)
        return;

    if (!s.gAddEditOpen && !s.gJifenOpen && (flags[0] || flags[1])) {
        QString msg;
        bool both = false;
        if (flags[0]) {
            const int rt = GetTabTypeFromMdb();
            if (rt == -1)
                msg = DamageOr(*s.gCnWork, QStringLiteral("生日类别读取失败"),
                                QStringLiteral("共享冲突,主从站间同步获取生日类别信息出错!"));
            else if (rt == -2)
                msg = QStringLiteral("网络故障,主从站间同步获取生日类别信息出错!");
            both = rt == 1;
        }
        if (msg.isEmpty()) {
            const int rb = GetBirthFromMdb();
            if (rb == -1)
                msg = BirthLoadFailure(QStringLiteral("共享冲突,主从站间同步获取生日记录出错!"));
            else if (rb == -2)
                msg = QStringLiteral("网络故障,主从站间同步获取生日记录出错!");
            else {
                msg = both ? QStringLiteral("主从站间同步生日类别和生日记录!") : QStringLiteral("主从站间同步生日记录!");
                port_.MyDisplayBirth();
                s.gTabNoFocus = true;
                port_.TabStrip1_Click();
                if (both) {
                    if (s.gDxSetupOpen) {
                        smsWindows().MyDisplayDxSet();
                        smsWindows().setDxSetupPanel(msg);
                    }
                    if (s.gSetupOpen)
                        port_.refreshSetupWindow(msg);
                    if (s.gFileOutOpen) {
                        exchangeWindows().RefreshFileOutType();
                        exchangeWindows().setFileOutPanel(msg);
                    }
                }
            }
        }
        SetPanel(1, msg);
    }

    if (flags[2]) {
        const int rd = GetDxSetupFromMdb();
        if (rd == -1)
            SetPanel(1, DamageOr(*s.gCnWork, QStringLiteral("短信设置读取失败"), QStringLiteral("共享冲突,获取短信设置出错!")));
        else if (rd == -2)
            SetPanel(1, QStringLiteral("网络故障,获取短信出错!"));
        else if (s.gDxqfOpen) {
            const QString msg = QStringLiteral("主从站间同步短信设置信息!");
            smsWindows().ProcTelSelect();
            SetPanel(1, msg);
            if (s.gDxSetupOpen) {
                smsWindows().MyDisplayDxSet();
                smsWindows().setDxSetupPanel(msg);
            }
        }
    }

    if (flags[3] && (s.isMaster() || s.gDxSetupOpen)) {
        const int rc = GetCzDxFromMdb();
        if (rc == -1)
            SetPanel(1, DamageOr(*s.gCnWork, QStringLiteral("成长短信读取失败"), QStringLiteral("共享冲突,获取成长短信出错!")));
        else if (rc == -2)
            SetPanel(1, QStringLiteral("网络故障,获取成长短信出错!"));
        else if (s.gDxSetupOpen) {
            smsWindows().MyDisplayCzDx();
            smsWindows().setDxSetupPanel(QStringLiteral("主从站间成长短信信息!"));
        }
    }
}

bool MainLogic::dueAt(const QString& setting, const QDateTime& now, bool timed) const
{
    const int colon = setting.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    bool ok = false;
    const int hour = setting.left(colon).trimmed().toInt(&ok);
    if (!ok || hour < 0 || hour > 23)
        return false;
    if (now.time().hour() == hour && now.time().minute() == 0)
        return true;
    // A timed run that comes late (the machine was busy or asleep) still
    // fires the hour it skipped, once.
    if (timed && prevTimedTick_.isValid()) {
        const QDateTime mark(now.date(), QTime(hour, 0));
        return prevTimedTick_ < mark && now >= mark.addSecs(60);
    }
    return false;
}

void MainLogic::hourActions(const TxTexts& t, const QDateTime& now, bool timed)
{
    Station& s = g();
    const SetupRec& st = s.gSetup;
    if (t.longText.isEmpty()) {
        s.gNotify.clear();
        return;
    }
    if (st.intQipao == 1 && st.intQpTime == 1 && dueAt(st.strQpTime, now, timed)) {
        port_.ShowTxBalloon(t.balloon);
        port_.setTimer(FrmTimer::TimerTray, true);
    }
    s.gNotify = t.ticker;
    if (st.intFudong == 1 && st.intFdTime == 1 && dueAt(st.strFdTime, now, timed) && s.gModal == 0)
        port_.showFloating();
    if (st.intMusic == 1 && st.intMcTime == 1 && dueAt(st.strMcTime, now, timed)) {
        svc().music->play(st.strMcFile.trimmed());
        s.gMusicOn = true;
    }
}

void MainLogic::runComposers()
{
    const Station& s = g();
    const DxSetupRec& d = s.gDxSetup;
    auto on = [&](int k) { return d.DxTxFlags[size_t(k)] == QLatin1String("1"); };
    auto text = [&](int k) { return !d.DxTxContent[size_t(k)].trimmed().isEmpty(); };
    const bool child = s.gSetup.intManyue == 1;
    SmsEngine& e = smsEngine();
    // A file another station holds is waited for once in the whole run at
    // most: once met, none of the composers after waits for it.
    ShortBusyWait quick(*g().gCnWork);
    // What this run finds waiting for that file stands on panel 3 until the next run.
    ComposersRun told;
    e.ProcSrDx();
    e.ProcHrDx();
    if (child && on(16) && text(16))
        e.ProcMyDx();
    if (child && on(17) && text(17))
        e.Proc100Dx();
    if (child && on(18) && text(18))
        e.ProcBsDx();
    if (child && on(19) && s.gCzDxHave)
        e.ProcCzDx();
    if (on(20) && text(20))
        e.ProcFjDx();
    if (on(21))
        e.SendJsDx(true);
}

void MainLogic::Timer1_Timer(bool timed)
{
    Station& s = g();
    const QDateTime now = svc().clock->now();

    intTick3 = (intTick3 + 1) % 3;
    intTick1500 = (intTick1500 + 1) % 1500;

    // A text in front of a standing damage warning gives way to it at the minute.
    if (!s.gStandingWarning.isEmpty())
        SetPanel(1, QString());

    const bool offlineSlave = !s.isMaster() && !s.gOnLine;
    if (!offlineSlave)
        syncStation();
    else
        ProcOnLine();

    const TxTexts t = BuildTxTexts(now.date());
    s.gTxToday = t.shortText;
    hourActions(t, now, timed);
    port_.SetTrayTip(t.trayTip());

    // The day's note lists, once per date on the first run from 00:01 on.
    if (now.time() >= QTime(0, 1) && midnightDone_ != now.date()) {
        midnightDone_ = now.date();
        if (StationSyncs())
            notesServices().GetJsDxList();
        notesServices().GetJsTxToday();
    }
    notesServices().ProcJsNotify();

    // Nothing is composed while the SMS wait for a file's upgrade.
    const bool smsReady = smsEngine().DxSchemaReady();
    const bool composes = s.isMaster() && s.gDxSetup.DxUserFlag == QLatin1String("1");
    // A wait of greetings no composer here will send is nobody's.
    if (!composes)
        EndGreetingWait();
    if (s.isMaster()) {
        if (smsReady && intTick3 == 1 && composes)
            runComposers();
        if (intTick1500 == 1)
            smsEngine().ResetDxSendFlags();
    } else if (smsReady && s.gOnLine) {
        smsEngine().RelayWaiting();
        if (s.gDxSetup.DxTxFlags[21] == QLatin1String("1") && s.gDxSetup.DxUserFlag == QLatin1String("1"))
            smsEngine().SendJsDx(false);
    }

    if (timed)
        prevTimedTick_ = now;
}

void MainLogic::loadReminders()
{
    Station& s = g();
    const SetupRec& st = s.gSetup;
    midnightDone_ = ClockToday();
    const TxTexts t = BuildTxTexts();
    s.gTxToday = t.shortText;
    if (!t.longText.isEmpty()) {
        if (st.intQipao == 1 && st.intQpInit == 1)
            port_.ShowTxBalloon(t.balloon);
        s.gNotify = t.ticker;
        if (st.intMusic == 1 && st.intMcInit == 1) {
            svc().music->play(st.strMcFile.trimmed());
            s.gMusicOn = true;
        }
        port_.setTimer(FrmTimer::TimerTray, true);
    }
    port_.SetTrayTip(t.trayTip());
}

// ---------------------------------------------------------------------------

bool MainLogic::closeIdleCards()
{
    SmsEngine& e = smsEngine();
    bool done = true;
    for (int i = 0; i < e.cardCount(); ++i) {
        SjCardState& c = e.card(i);
        if (c.Job == 0 && c.hCom != 0) {
            if (c.Pending[0] != -1 && c.Pending[1] != -1) {
                e.CloseComm(i);
                c.hCom = 0;
                e.stopCardPump(i);
            } else {
                c.CloseReq = -1;  // the pump closes it when the operation completes
            }
        }
        if (c.Job != 0 || c.hCom != 0)
            done = false;
    }
    return done;
}

void MainLogic::finishExit()
{
    port_.unloadallForms();
    CloseConnections();
}

void MainLogic::mnuExit_Click()
{
    Station& s = g();
    if (s.isMaster() && modemMode(s)) {
        SmsEngine& e = smsEngine();
        if (e.GetSjDxStackCount() > 0 &&
            svc().prompter->msgBox(QStringLiteral("短信堆栈中还有短信待发送，确认退出云雀生日提醒吗？"),
                                   QStringLiteral("短信设置"), MsgIcon::Question, MsgButtons::YesNo, MsgNo) != MsgYes)
            return;
        if (!closeIdleCards()) {
            port_.setTimer(FrmTimer::TimerExit, true);
            s.gSjExit = true;
            port_.ShowExitBalloon();
            port_.HideAllForms();
            port_.DisableOther();
            return;
        }
        e.CloseSjCards();
    }
    finishExit();
}

void MainLogic::TimerExit_Timer()
{
    if (!closeIdleCards())
        return;
    port_.setTimer(FrmTimer::TimerExit, false);
    smsEngine().CloseSjCards();
    finishExit();
}
