/*
 * Turns the settings record into plain control values and back, and carries out the OK of the
 * settings window. SetupValuesFromSettings and CopySetupValues are opposites that share one
 * convention: a choice is an index, and -1 stands for a stored value that matches no entry.
 * SetupOk runs its checks first and returns Stay at the first refusal; only then are the points
 * rule and the record written, the role change applied and moved backups run. The global record
 * g().gSetup is overwritten in place, so the old role, server and paths are copied out beforehand.
 */
#include "setup_logic.h"

#include "backup_triggers.h"
#include "main_logic.h"
#include "station_role.h"

#include "core/backup_target.h"
#include "core/settings.h"
#include "core/station.h"
#include "platform/services.h"

namespace {

// The festival switches in settings order.
constexpr uint8_t SetupRec::*kFestivals[16] = {
    &SetupRec::intCj, &SetupRec::intYx, &SetupRec::intQm, &SetupRec::intDw, &SetupRec::intZq, &SetupRec::intCy,
    &SetupRec::intJs, &SetupRec::intMq, &SetupRec::intFq, &SetupRec::intFl, &SetupRec::intEt, &SetupRec::intLd,
    &SetupRec::intGq, &SetupRec::intQx, &SetupRec::intQr, &SetupRec::intSd,
};

// Indexed like SetupValues::backup and kBackupButtons, so the order of all these arrays must stay
// the same.
const char* const kBackupNames[3] = {"生日自动备份.txt", "记事自动备份.txt", "日志自动备份.txt"};
const char* const kBackupMissing[3] = {"启动生日记录自动备份,必须指定备份目标文件!",
                                       "启动记事自动备份,必须指定备份目标文件!",
                                       "启动日志自动备份,必须指定备份目标文件!"};

// An out-of-range number becomes -1 instead of being clamped: indexIn(9, 8) gives -1, and
// CopySetupValues then leaves the stored 9 alone.
int indexIn(int value, int count) { return value >= 0 && value < count ? value : -1; }

void tell(const QString& text)
{
    svc().prompter->msgBox(text, QStringLiteral("设置"), MsgIcon::None, MsgButtons::Ok, MsgOk);
}

void tell(const char* text) { tell(QString::fromUtf8(text)); }

}  // namespace

// The index of an entry is its hour minus 8, which HourEntryIndex computes without looking at this
// list; a changed range has to be changed in both.
QStringList HourEntries()
{
    QStringList e;
    for (int h = 8; h <= 17; ++h)
        e << QString::number(h) + QStringLiteral(":00");
    return e;
}

// These texts are themselves what the record stores, and loading finds them by exact match. A
// reworded entry would no longer be found for settings saved with the old wording.
QStringList FdTxTimeEntries()
{
    return {QStringLiteral("15分钟"), QStringLiteral("半小时"), QStringLiteral("1小时"),
            QStringLiteral("2小时"),  QStringLiteral("3小时"),  QStringLiteral("当天")};
}

// The order must follow kFestivals, through which festivals[i] is loaded and saved.
QStringList FestivalNames()
{
    return {QStringLiteral("春节"),   QStringLiteral("元宵节"), QStringLiteral("清明节"), QStringLiteral("端午节"),
            QStringLiteral("中秋节"), QStringLiteral("重阳节"), QStringLiteral("教师节"), QStringLiteral("母亲节"),
            QStringLiteral("父亲节"), QStringLiteral("妇女节"), QStringLiteral("儿童节"), QStringLiteral("劳动节"),
            QStringLiteral("国庆节"), QStringLiteral("七夕节"), QStringLiteral("情人节"), QStringLiteral("圣诞节")};
}

// Only the part before the colon counts, so "09:30" gives hour 9 and index 1. "18:00", an empty
// text and a non-numeric one give -1.
int HourEntryIndex(const QString& stored)
{
    const QString t = stored.trimmed();
    const int colon = t.indexOf(QLatin1Char(':'));
    bool ok = false;
    const int hour = (colon < 0 ? t : t.left(colon)).toInt(&ok);
    return ok && hour >= 8 && hour <= 17 ? hour - 8 : -1;
}

QString DefaultBackupPath(int which, const QString& dataDir)
{
    // The name is appended without a separator, so dataDir must already end with one; which must
    // be 0 to 2.
    return dataDir + QString::fromUtf8(kBackupNames[which]);
}

SetupValues SetupValuesFromSettings(const SetupRec& st, bool master, const QString& dataDir)
{
    SetupValues v;
    v.initType = st.strInitType.trimmed();
    v.qipao = st.intQipao != 0;
    v.qpInit = st.intQpInit != 0;
    v.qpTime = st.intQpTime != 0;
    v.qpHour = HourEntryIndex(st.strQpTime);
    v.fudong = st.intFudong != 0;
    v.fdTime = st.intFdTime != 0;
    v.fdHour = HourEntryIndex(st.strFdTime);
    v.fdTx = st.intFdTx != 0;
    // indexOf gives -1 for a text that is not in the list, the same mark the hour combos use.
    v.fdTxTime = int(FdTxTimeEntries().indexOf(st.strFdTxTime.trimmed()));
    v.music = st.intMusic != 0;
    v.mcInit = st.intMcInit != 0;
    v.mcTime = st.intMcTime != 0;
    v.mcHour = HourEntryIndex(st.strMcTime);
    v.mcFile = st.strMcFile.trimmed();
    v.mcTx = st.intMcTx != 0;
    v.mcFile1 = st.strMcFile1.trimmed();
    for (size_t i = 0; i < 16; ++i)
        v.festivals[i] = st.*kFestivals[i] != 0;
    v.nums = indexIn(st.intNums, 8);
    v.manyue = st.intManyue != 0;
    const uint8_t on[3] = {st.intAutoBkup, st.intAutoBkupJs, st.intAutoBkupRz};
    const QString paths[3] = {st.strAutoBkup.trimmed(), st.strAutoBkupJs.trimmed(), st.strAutoBkupRz.trimmed()};
    for (size_t i = 0; i < 3; ++i) {
        // Only backup 0 depends on the role; the notes and work log backups load the same way on a
        // master and a slave.
        v.backup[i] = on[i] != 0 && (i != 0 || master);
        v.backupPath[i] = (i == 0 && !master) ? QString() : paths[i];
        // The default is filled in only for a backup that is on, so one that is off with no path
        // stays empty.
        if (v.backup[i] && v.backupPath[i].isEmpty())
            v.backupPath[i] = DefaultBackupPath(int(i), dataDir);
    }
    v.client = st.intClient != 0;
    v.clientForm = st.strClient.trimmed();
    v.findBirth = indexIn(st.intFindBirth, 2);
    v.startBirth = indexIn(st.intStartBirth, 4);
    v.startWind = indexIn(st.intFdInit, 2);
    // Any role text other than "C" loads as master, and the server path is then shown empty.
    v.slave = st.strC_S.trimmed() == QLatin1String("C");
    v.server = v.slave ? st.strServer.trimmed() : QString();
    return v;
}

void CopySetupValues(const SetupValues& v, SetupRec& st)
{
    // Saving normalizes what was loaded: a stored "09:00" loads as index 1 and is written back as
    // "9:00", and a switch stored as 2 comes back as 1. This is why SetupOk skips the copy when
    // nothing was touched.
    const QStringList hours = HourEntries();
    st.strInitType = v.initType;
    st.intQipao = v.qipao;
    st.intQpInit = v.qpInit;
    st.intQpTime = v.qpTime;
    if (v.qpHour >= 0)
        st.strQpTime = hours[v.qpHour];
    st.intFudong = v.fudong;
    st.intFdTime = v.fdTime;
    if (v.fdHour >= 0)
        st.strFdTime = hours[v.fdHour];
    st.intFdTx = v.fdTx;
    if (v.fdTxTime >= 0)
        st.strFdTxTime = FdTxTimeEntries()[v.fdTxTime];
    st.intMusic = v.music;
    st.intMcInit = v.mcInit;
    st.intMcTime = v.mcTime;
    if (v.mcHour >= 0)
        st.strMcTime = hours[v.mcHour];
    st.strMcFile = v.mcFile.trimmed();
    st.intMcTx = v.mcTx;
    st.strMcFile1 = v.mcFile1.trimmed();
    for (size_t i = 0; i < 16; ++i)
        st.*kFestivals[i] = v.festivals[i];
    // The narrowing cast is harmless here because indexIn limited the loaded value to 0 to 7, and
    // -1 is kept out by the test.
    if (v.nums >= 0)
        st.intNums = uint8_t(v.nums);
    st.intManyue = v.manyue;
    st.intAutoBkup = v.backup[0];
    st.strAutoBkup = v.backupPath[0].trimmed();
    st.intAutoBkupJs = v.backup[1];
    st.strAutoBkupJs = v.backupPath[1].trimmed();
    st.intAutoBkupRz = v.backup[2];
    st.strAutoBkupRz = v.backupPath[2].trimmed();
    st.intClient = v.client;
    st.strClient = v.clientForm.trimmed();
    if (v.findBirth >= 0)
        st.intFindBirth = uint8_t(v.findBirth);
    if (v.startBirth >= 0)
        st.intStartBirth = uint8_t(v.startBirth);
    if (v.startWind >= 0)
        st.intFdInit = uint8_t(v.startWind);
    // The role is written in just two forms, and a master loses its server path, so
    // ApplyRoleChange sees a server only together with "C".
    st.strC_S = v.slave ? "C" : "S";
    st.strServer = v.slave ? v.server.trimmed() : QString();
}

SetupOkResult SetupOk(SetupValues& v, const SetupPoints& points, SetupPort& port, MainLogic& logic, MainPort& main,
                      const SetupValues* shown)
{
    Station& s = g();
    // Compared before step 1 edits v; otherwise clearing a leftover music file there would count
    // as a change made by the user. Without shown, the values are treated as touched.
    const bool touched = !shown || !(v == *shown);

    // 1. No music without a file, no file without music.
    if (!v.music)
        v.mcFile.clear();
    else if (v.mcFile.trimmed().isEmpty())
        v.music = false;
    port.showMusic(v.music, v.mcFile);

    // 2-4. A backup that is on needs its file.
    for (size_t i = 0; i < 3; ++i) {
        // An off backup may have an empty path; the loop stops at the first bad one, so one box
        // appears per OK.
        if (v.backup[i] && v.backupPath[i].trimmed().isEmpty()) {
            tell(kBackupMissing[i]);
            port.focusControl(QString::fromLatin1(kBackupButtons[i]));
            return SetupOkResult::Stay;
        }
        // A text file written over a database file would destroy it.
        if (v.backup[i] && IsDatabaseFile(v.backupPath[i])) {
            tell(DatabaseTargetMessage());
            port.focusControl(QString::fromLatin1(kBackupButtons[i]));
            return SetupOkResult::Stay;
        }
        if (i == 0 && !v.backup[0])
            s.gTxStatus[1].clear();
    }

    // 5. A slave needs its master.
    if (v.slave && v.server.trimmed().isEmpty()) {
        tell("从站角色时,必须指定主站共享生日数据库(natus5.db)!");
        port.focusControl(QStringLiteral("cmdServer"));
        return SetupOkResult::Stay;
    }
    // Read before step 7 overwrites the record, since both the question and ApplyRoleChange need
    // the role as it was.
    const QString oldRole = s.gSetup.strC_S.trimmed();
    if (TurnsMasterIntoSlave(oldRole, v.slave ? QStringLiteral("C") : QStringLiteral("S")) &&
        svc().prompter->msgBox(MasterIntoSlaveQuestion(), QStringLiteral("设置"), MsgIcon::Question,
                               MsgButtons::YesNo, MsgNo) != MsgYes)
        return SetupOkResult::Stay;

    // 6. The points rule, when it could be read.
    if (points.loaded.read) {
        // Placed after the other refusals because it writes at once: a missing server or a
        // declined role question must not leave a new points rule behind. Unchanged and Saved both
        // let the OK go on.
        const JfRuleSave r = SaveJfRuleOnOk(points.loaded, points.txt100Days, points.txtTc, points.rows);
        if (r == JfRuleSave::Bad100Days || r == JfRuleSave::BadTc || r == JfRuleSave::Failed) {
            port.setStatus(JfRuleSaveMessage(r));
            if (r == JfRuleSave::Bad100Days)
                port.focusControl(QStringLiteral("txt100Days"));
            else if (r == JfRuleSave::BadTc)
                port.focusControl(QStringLiteral("txtTc"));
            return SetupOkResult::Stay;
        }
    }

    // 7. Remember what was stored, take the controls.
    const SetupRec before = s.gSetup;
    // Taken from the copy, because ApplyRoleChange and step 10 compare these with the new values
    // once gSetup has changed.
    const QString oldServer = before.strServer.trimmed();
    const QString oldPaths[3] = {before.strAutoBkup.trimmed(), before.strAutoBkupJs.trimmed(),
                                 before.strAutoBkupRz.trimmed()};
    // 8. Save; a failure keeps the settings the file holds. Nothing touched:
    // the row stays as it is, byte for byte, whatever forms it holds.
    if (touched)
        CopySetupValues(v, s.gSetup);
    // The window closes even when the save fails, but the return skips the role change and the
    // backups, which would otherwise act on settings that were not stored.
    if (touched && !EditSetupToMdb()) {
        s.gSetup = before;
        SetPanel(1, QStringLiteral("设置数据保存失败!"));
        return SetupOkResult::Close;
    }

    // 9. A new role or master re-binds the station.
    ApplyRoleChange(oldRole, oldServer, logic, main);

    // 10. A backup moved to another file runs there once now.
    const SetupRec& st = s.gSetup;
    // Both conditions count: changing the path of an active backup runs it, while switching one on
    // with its old path does not. With nothing touched the paths are equal and none runs.
    if (st.intAutoBkup == 1 && st.strAutoBkup.trimmed() != oldPaths[0])
        MyAutoBkupV5();
    if (st.intAutoBkupJs == 1 && st.strAutoBkupJs.trimmed() != oldPaths[1])
        MyAutoBkupJsV5();
    if (st.intAutoBkupRz == 1 && st.strAutoBkupRz.trimmed() != oldPaths[2])
        MyAutoBkupRzV5();
    return SetupOkResult::Close;
}
