/*
 * Writes what was read from an old database into the station's own, in two separate transactions.
 * The first holds the tabs, the class tables and, with full settings, the tishidata and
 * dxtishidata rows; once it is committed, takeSettings copies the same values into the running
 * station. The second stores the ticked preview rows as contacts. A failure in the first ends the
 * import, while a failure in the second leaves the committed configuration in place. Before
 * either, an import that brings an SMS account is refused while the station has one in use.
 */
#include "mdb_v40_commit.h"

#include "contacts/contact_services.h"
#include "core/contact_cache.h"
#include "core/dx_setup.h"
#include "core/helpers.h"
#include "core/station.h"
#include "core/stations.h"
#include "import_commit.h"
#include "platform/db.h"
#include "platform/services.h"

namespace {

// Where old template slot i goes: 0..7 the birthday SMS of the tabs, 8 满月, 9 百天.
int newSlot(int i) { return i < 8 ? i : i + 8; }

// Used for the database row and for the station's memory alike, so both hold the same text,
// trimmed and cut to 128 characters.
QString templateText(const MdbV40Setup& s, int i) { return TrimBlanks(s.DxTxContent[size_t(i)]).left(128); }

// The account the import takes: the customer account when in use, else the
// application account when in use, else none.
QString takenAccount(const MdbV40Data& d)
{
    if (d.userFlag[0] == QStringLiteral("1"))
        return TrimBlanks(d.user[0]);
    if (d.userFlag[1] == QStringLiteral("1"))
        return TrimBlanks(d.user[1]);
    return {};
}
// Asked apart from takenAccount, whose empty result can also mean an account in use with a blank
// name.
bool accountTaken(const MdbV40Data& d)
{
    return d.userFlag[0] == QStringLiteral("1") || d.userFlag[1] == QStringLiteral("1");
}

bool writeTabs(Db& db, const MdbV40Data& d)
{
    // IDs run from 1 to 8, the arrays of the old data from 0 to 7.
    for (int k = 1; k <= 8; ++k) {
        const QVariantList v{d.tabCaption[size_t(k - 1)], d.tabName[size_t(k - 1)], k};
        if (!db.exec(QStringLiteral("UPDATE TabType SET Type=?, Name=? WHERE ID=?"), v))
            return false;
        // No row changed means the tab has no row yet. The INSERT names its columns in the order
        // of the UPDATE, so the same values serve both.
        if (db.changes() == 0 &&
            !db.exec(QStringLiteral("INSERT INTO TabType (Type, Name, ID) VALUES (?,?,?)"), v))
            return false;
    }
    for (size_t i = 0; i < kMdbV40ClassTables.size(); ++i) {
        // A list that is absent leaves its class table as it is; a list that is present but empty
        // clears it.
        if (!d.classLists[i])
            continue;
        // The name is one of our eight fixed tables, never one read from the file.
        const QString table = QString::fromLatin1(kMdbV40ClassTables[i]).toLower();
        if (!db.exec(QStringLiteral("DELETE FROM ") + table))
            return false;
        for (const QString& c : *d.classLists[i])
            if (!db.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (Class) VALUES (?)"), {c}))
                return false;
    }
    return true;
}

bool writeSettings(Db& db, const MdbV40Data& d)
{
    const MdbV40Setup& s = d.setup;
    // Names and values are bound by position: whatever is added to sets must be added to v at the
    // same place.
    QStringList sets{"intQipao", "intQpInit", "intQpTime", "strQpTime", "intFdInit", "intFdTime", "strFdTime",
                     "intMusic", "intMcInit", "intMcTime", "strMcTime", "strMcFile"};
    QVariantList v{s.intQipao, s.intQpInit, s.intQpTime, TrimBlanks(s.strQpTime), s.intFdInit, s.intFdTime,
                   TrimBlanks(s.strFdTime), s.intMusic, s.intMcInit, s.intMcTime, TrimBlanks(s.strMcTime),
                   TrimBlanks(s.strMcFile)};
    for (size_t i = 0; i < kMdbV40FestivalColumns.size(); ++i) {
        sets << QString::fromLatin1(kMdbV40FestivalColumns[i]);
        v << s.festivals[i];
    }
    sets << "intNums" << "strInitType" << "intManyue";
    v << s.intNums << TrimBlanks(s.strInitType) << s.intManyue;
    // The join puts the placeholder between the names and the tail adds the last one: a, b becomes
    // a=?, b=? WHERE Id=1. Unlike the tabs, a missing row is not inserted but counts as a failure,
    // which rolls back the tabs too.
    if (!db.exec(QStringLiteral("UPDATE tishidata SET ") + sets.join(QStringLiteral("=?, ")) +
                     QStringLiteral("=? WHERE Id=1"),
                 v) ||
        db.changes() != 1)
        return false;

    sets.clear();
    v.clear();
    // Without an account in use these three columns stay out of the statement, and the station
    // keeps what it has there.
    if (accountTaken(d)) {
        sets << "DxUserFlag" << "DxUser" << "DxUserCom";
        v << QStringLiteral("1") << takenAccount(d) << QString();
    }
    // Old slot 7 goes to DxTxFlags7 and its two companions, old slot 8 to DxTxFlags16 and old slot
    // 9 to DxTxFlags17; the slots between are not touched.
    for (int i = 0; i < 10; ++i) {
        const QString n = QString::number(newSlot(i));
        sets << QStringLiteral("DxTxFlags") + n << QStringLiteral("DxTxContent") + n << QStringLiteral("DxTxTqDays") + n;
        v << s.DxTxFlags[size_t(i)].str() << templateText(s, i) << s.DxTxTqDays[size_t(i)];
    }
    sets << "DxTxRetryNums" << "DxSendTime" << "DxTail";
    v << s.DxTxRetryNums << TrimBlanks(s.DxSendTime) << s.DxYyTail.str();
    return db.exec(QStringLiteral("UPDATE dxtishidata SET ") + sets.join(QStringLiteral("=?, ")) +
                       QStringLiteral("=? WHERE Id=1"),
                   v) &&
           db.changes() == 1;
}

// The station's memory after the configuration was committed.
void takeSettings(const MdbV40Commit& c)
{
    // Called after the commit, so a failed write leaves the memory as it was. Trims and cuts must
    // match writeSettings, or the station would run on values other than the stored ones.
    Station& st = g();
    const MdbV40Data& d = *c.data;
    for (int k = 1; k <= 8; ++k) {
        st.gTabType[1][size_t(k)] = d.tabCaption[size_t(k - 1)];
        st.gTabType[2][size_t(k)] = d.tabName[size_t(k - 1)];
    }
    if (!d.settingsFlag)
        return;
    const MdbV40Setup& s = d.setup;
    SetupRec& u = st.gSetup;
    u.intQipao = s.intQipao;
    u.intQpInit = s.intQpInit;
    u.intQpTime = s.intQpTime;
    u.strQpTime = TrimBlanks(s.strQpTime);
    u.intFdInit = s.intFdInit;
    u.intFdTime = s.intFdTime;
    u.strFdTime = TrimBlanks(s.strFdTime);
    u.intMusic = s.intMusic;
    u.intMcInit = s.intMcInit;
    u.intMcTime = s.intMcTime;
    u.strMcTime = TrimBlanks(s.strMcTime);
    u.strMcFile = TrimBlanks(s.strMcFile);
    // The order must be that of kMdbV40FestivalColumns, by which writeSettings stores the same
    // array, and there must be a pointer for each of its elements.
    uint8_t* festivals[] = {&u.intDw, &u.intZq, &u.intCy, &u.intJs, &u.intMq, &u.intFq,
                            &u.intFl, &u.intEt, &u.intQx, &u.intQr, &u.intSd};
    for (size_t i = 0; i < s.festivals.size(); ++i)
        *festivals[i] = s.festivals[i];
    u.intNums = s.intNums;
    u.strInitType = TrimBlanks(s.strInitType);
    u.intManyue = s.intManyue;

    DxSetupRec& x = st.gDxSetup;
    for (int i = 0; i < 10; ++i) {
        const size_t n = size_t(newSlot(i));
        x.DxTxFlags[n] = s.DxTxFlags[size_t(i)].str();
        x.DxTxContent[n] = templateText(s, i);
        x.DxTxTqDays[n] = s.DxTxTqDays[size_t(i)];
    }
    x.DxTxRetryNums = s.DxTxRetryNums;
    x.DxSendTime = TrimBlanks(s.DxSendTime);
    x.DxTail = s.DxYyTail.str();
    if (accountTaken(d)) {
        x.DxUserFlag = "1";
        x.DxUser = takenAccount(d);
        x.DxUserCom = QString();
        if (st.ui.setDxUserLabel)
            st.ui.setDxUserLabel(DxUserLabelText(x.DxUser));
        if (c.main) {
            c.main->setTimer(QStringLiteral("tmrSjDxStack"), false);
            c.main->setTimer(QStringLiteral("tmrCS_sjdx"), true);
        }
    }
}

}  // namespace

MdbV40Outcome CommitMdbV40(const MdbV40Commit& c, const std::vector<PreviewRow>& rows)
{
    Station& st = g();
    const MdbV40Data& d = *c.data;
    const QString head = QStringLiteral("从v4.x数据库(") + c.path;
    // Checked before anything is written, so a refusal changes nothing.
    if (d.settingsFlag && accountTaken(d) && st.gDxSetup.DxUserFlag == "1") {
        svc().prompter->msgBox(QStringLiteral("要导入的生日文件里有短信帐号的配置信息,您需要在短信设置窗口\r\n"
                                              "里先注销掉系统当前短信帐号后重新再导入!"),
                               QStringLiteral("生日导入"), MsgIcon::Warning, MsgButtons::Ok, MsgOk);
        return MdbV40Outcome::Refused;
    }
    const QString progress = c.caption + QStringLiteral("进行中,请耐心稍候...");
    Tell(c.here, progress);
    Tell(c.caller, progress);

    if (d.categoryFlag) {
        // Tabs, class tables and settings stand or fall together. On failure neither the station's
        // memory nor the contacts are touched, and the text goes to c.here alone.
        Transaction t(st.gCnLocal);
        const bool ok = t.ok() && writeTabs(st.gCnLocal, d) && (!d.settingsFlag || writeSettings(st.gCnLocal, d));
        if (!ok || !t.commit()) {
            t.rollback();
            Tell(c.here, head + QStringLiteral(")导入配置信息出错！"));
            return MdbV40Outcome::ConfigFailed;
        }
        takeSettings(c);
        // Flags are set after the commit, and on a master station alone; the second one is for
        // full settings.
        if (st.isMaster()) {
            SetOtherFlag0();
            if (d.settingsFlag)
                SetOtherFlag2();
        }
    }

    // The shared end once the configuration or the contacts are in; gTabNoFocus is set before the
    // redisplay.
    const auto finish = [&] {
        st.gTabNoFocus = true;
        if (c.main)
            c.main->redisplay();
        return MdbV40Outcome::Done;
    };
    int ticked = 0;
    for (const PreviewRow& r : rows)
        ticked += r.ticked ? 1 : 0;
    // Nothing ticked: the import ends here without opening the second transaction.
    if (ticked == 0) {
        Tell(c.caller, head + QStringLiteral(")导入配置信息成功！"));
        return finish();
    }

    int stored = 0;
    bool ok = false;
    {
        // All ticked contacts share this transaction, so one that cannot be stored undoes those
        // before it, whatever the progress count has shown.
        Transaction t(st.gCnLocal);
        ok = t.ok();
        for (const PreviewRow& r : rows) {
            if (!ok)
                break;
            if (!r.ticked)
                continue;
            // A ticked row marked as a repeat is still stored, but without the repeated number: a
            // repeated mobile is left blank, and a repeated card takes its other card cells with
            // it. A repeated name changes nothing here.
            const bool mobile = (r.mark & kDupMobile) == 0, card = (r.mark & kDupCard) == 0;
            // Key R12 gives 12, the place of the full remark. It is taken from there because cell
            // 24 may hold a shortened one.
            const size_t n = r.key.mid(1).toULongLong();
            const QString beizhu = c.beizhu && n < c.beizhu->size() ? (*c.beizhu)[n] : QString();
            const int32_t id = contactServices().AddBirthToMdb(
                r.cell(0), QString(), r.cell(1), mobile ? r.cell(3) : QString(), QString(),
                ImportDateText(r.cell(5), r.cell(6)), ImportDateText(r.cell(7), r.cell(8)),
                static_cast<int16_t>(r.cell(14).toInt()), r.cell(15), r.cell(16), QString(), r.cell(2),
                r.cell(19), r.cell(20), r.cell(21), QString(), card ? r.cell(9) : QString(),
                card ? r.cell(10) : QString(), card ? r.cell(11).toInt() : 0, QString(),
                card ? r.cell(13) : QString(), QString(), beizhu, {}, {}, QString());
            // A negative id means the contact was not stored; the loop ends and the rollback below
            // follows.
            if (id < 0) {
                ok = false;
                break;
            }
            ++stored;
            Tell(c.here, progress + QString::number(stored));
            Tell(c.caller, progress + QString::number(stored));
        }
        if (!ok || !t.commit()) {
            t.rollback();
            ok = false;
        }
    }
    // The configuration has its own commit and stays, so the window is still redisplayed for it.
    // Without one nothing was changed and the redisplay is skipped; the outcome is Done either
    // way, and the text tells of the failure.
    if (!ok) {
        if (!d.categoryFlag) {
            Tell(c.caller, head + QStringLiteral(")导入生日记录失败!"));
            return MdbV40Outcome::Done;
        }
        Tell(c.caller, head + (d.settingsFlag ? QStringLiteral(")导入生日类别和配置信息成功,但导入生日记录失败!")
                                             : QStringLiteral(")导入生日类别信息成功,但导入配置信息和生日记录失败!")));
        return finish();
    }
    if (st.isMaster())
        SetOtherFlag1();
    const QString done = d.settingsFlag ? QStringLiteral(")成功导入生日类别和配置信息以及")
                         : d.categoryFlag ? QStringLiteral(")成功导入生日类别和")
                                          : QStringLiteral(")成功导入");
    Tell(c.caller, head + done + QString::number(stored) + QStringLiteral("条生日记录!"));
    // Runs after the commit and before finish redisplays the main window.
    GetBirthFromMdb();
    return finish();
}
