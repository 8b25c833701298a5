/*
 * Moves the settings row of tishidata between the local database and the station's gSetup. Loading
 * fills a separate record and hands it over only when every read succeeded; a failure is shown in
 * a message box and returned as false. Saving builds one UPDATE from gSetup, then brings the login
 * state and the lock menus in line with intClient. The load takes its byte columns from kBytes,
 * while the save names most columns itself, so a new setting has to be added on both sides.
 */
#include "settings.h"

#include "database.h"
#include "station.h"

#include "platform/services.h"

namespace {

// Column order of the row; every byte column is read without a Null guard.
struct ByteCol {
    const char* name;
    // A pointer to member, so that one loop can fill the byte fields of any SetupRec.
    uint8_t SetupRec::*field;
};

// The order matters: EditSetupToMdb takes entries 12 to 27, intCj to intSd, by index. An entry
// added or removed before intSd shifts that range, and the loop there has to follow.
const ByteCol kBytes[] = {
    {"intQipao", &SetupRec::intQipao},     {"intQpInit", &SetupRec::intQpInit},
    {"intQpTime", &SetupRec::intQpTime},   {"intQpTx", &SetupRec::intQpTx},
    {"intFudong", &SetupRec::intFudong},   {"intFdInit", &SetupRec::intFdInit},
    {"intFdTime", &SetupRec::intFdTime},   {"intFdTx", &SetupRec::intFdTx},
    {"intMusic", &SetupRec::intMusic},     {"intMcInit", &SetupRec::intMcInit},
    {"intMcTime", &SetupRec::intMcTime},   {"intMcTx", &SetupRec::intMcTx},
    {"intCj", &SetupRec::intCj},           {"intYx", &SetupRec::intYx},
    {"intQm", &SetupRec::intQm},           {"intDw", &SetupRec::intDw},
    {"intZq", &SetupRec::intZq},           {"intCy", &SetupRec::intCy},
    {"intJs", &SetupRec::intJs},           {"intMq", &SetupRec::intMq},
    {"intFq", &SetupRec::intFq},           {"intFl", &SetupRec::intFl},
    {"intEt", &SetupRec::intEt},           {"intLd", &SetupRec::intLd},
    {"intGq", &SetupRec::intGq},           {"intQx", &SetupRec::intQx},
    {"intQr", &SetupRec::intQr},           {"intSd", &SetupRec::intSd},
    {"intNums", &SetupRec::intNums},       {"intManyue", &SetupRec::intManyue},
    {"intNowSkin", &SetupRec::intNowSkin}, {"intAutoBkup", &SetupRec::intAutoBkup},
    {"intAutoBkupJs", &SetupRec::intAutoBkupJs}, {"intAutoBkupRz", &SetupRec::intAutoBkupRz},
    {"intClient", &SetupRec::intClient},   {"intFindBirth", &SetupRec::intFindBirth},
    {"intStartBirth", &SetupRec::intStartBirth},
};

}  // namespace

bool GetSetupFromMdb()
{
    Station& s = g();
    // Filled apart from gSetup, so a load that fails halfway leaves the settings in use as they
    // were.
    SetupRec r;
    bool ok = false;
    {
        // The row with the lowest Id is the one loaded; EditSetupToMdb writes to Id 1.
        Query q(s.gCnLocal, QStringLiteral("SELECT * FROM tishidata ORDER BY Id"));
        if (q.next()) {
            // Guarded: a Null reads as "".
            r.strServer = q.textOrEmpty("strServer");
            r.strQpTime = q.textOrEmpty("strQpTime");
            r.strFdTime = q.textOrEmpty("strFdTime");
            r.strFdTxTime = q.textOrEmpty("strFdTxTime");
            r.strMcTime = q.textOrEmpty("strMcTime");
            r.strMcFile = q.textOrEmpty("strMcFile");
            r.strMcFile1 = q.textOrEmpty("strMcFile1");
            r.strAutoBkup = q.textOrEmpty("strAutoBkup");
            r.strAutoBkupJs = q.textOrEmpty("strAutoBkupJs");
            r.strAutoBkupRz = q.textOrEmpty("strAutoBkupRz");
            // Unguarded: a Null fails the load.
            r.strC_S = q.text("strC_S");
            r.strInitType = q.text("strInitType");
            r.strClient = q.text("strClient");
            // A column has to hold 0 to 255: the cast keeps the low eight bits, so 256 would come
            // out as 0.
            for (const ByteCol& b : kBytes)
                r.*b.field = uint8_t(q.integer(b.name));
            // Asked after the last column, so that one test covers all the reads above.
            ok = q.ok();
        } else if (q.ok()) {
            // An empty table is no error to SQLite, so one is raised here for the handling below.
            q.fail(12, QStringLiteral("the settings row is missing"));
        }
    }
    if (!ok) {
        // Read only by the start, which ends here: a damaged page gets the
        // start's whole advice, so that following it loses nothing.
        const QList<DbError> errors = s.gCnLocal.errors();
        // Damage is asked about first, then a file held by another station; what is neither gets
        // the plain list of errors.
        if (s.gCnLocal.metDamage()) {
            svc().prompter->msgBox(DamageStopsStart(s.gCnLocal.path(), QStringLiteral("设置信息读取失败,程序无法启动")),
                                   AppTitle(), MsgIcon::Critical);
            return false;
        }
        // Puts back exactly the errors copied above, so the list shown at the end holds those of
        // the load and nothing recorded since.
        s.gCnLocal.clearErrors();
        for (const DbError& e : errors)
            s.gCnLocal.recordError(e.code, e.message);
        if (DbIsHeld(errors)) {
            svc().prompter->msgBox(HeldStopsStart(s.gCnLocal.path()), AppTitle(), MsgIcon::Critical);
            return false;
        }
        svc().prompter->msgBox(QStringLiteral("读取本地数据库设置信息失败 ") + AdoErrorList(s.gCnLocal), AppTitle());
        return false;
    }
    s.gSetup = r;
    return true;
}

bool EditSetupToMdb()
{
    Station& s = g();
    const SetupRec& r = s.gSetup;
    // The values and the text of the statement grow in step: the first ? takes the first value,
    // and so on. Adding to one without the other would shift every later column.
    QVariantList v{r.strC_S.trimmed(), r.strServer.trimmed()};
    QString sets = QStringLiteral("strC_S=?,strServer=?");
    // Texts are trimmed on the way to the row only; gSetup keeps its blanks until the next load.
    auto addText = [&](const char* col, const QString& val) {
        sets += QLatin1Char(',') + QLatin1String(col) + QStringLiteral("=?");
        v << val.trimmed();
    };
    auto addByte = [&](const char* col, uint8_t val) {
        sets += QLatin1Char(',') + QLatin1String(col) + QStringLiteral("=?");
        v << int(val);
    };
    // In the order of the row.
    addByte("intQipao", r.intQipao);
    addByte("intQpInit", r.intQpInit);
    addByte("intQpTime", r.intQpTime);
    addText("strQpTime", r.strQpTime);
    addByte("intQpTx", r.intQpTx);
    addByte("intFudong", r.intFudong);
    addByte("intFdInit", r.intFdInit);
    addByte("intFdTime", r.intFdTime);
    addText("strFdTime", r.strFdTime);
    addByte("intFdTx", r.intFdTx);
    addText("strFdTxTime", r.strFdTxTime);
    addByte("intMusic", r.intMusic);
    addByte("intMcInit", r.intMcInit);
    addByte("intMcTime", r.intMcTime);
    addText("strMcTime", r.strMcTime);
    addText("strMcFile", r.strMcFile);
    addByte("intMcTx", r.intMcTx);
    addText("strMcFile1", r.strMcFile1);
    // Entries 12 to 27 of kBytes, sixteen columns whose names and fields come from the table
    // instead of being written out here.
    for (int i = 12; i < 28; ++i)  // the festival switches
        addByte(kBytes[i].name, r.*kBytes[i].field);
    addByte("intNums", r.intNums);
    addText("strInitType", r.strInitType);
    addByte("intManyue", r.intManyue);
    addByte("intNowSkin", r.intNowSkin);
    addByte("intAutoBkup", r.intAutoBkup);
    addText("strAutoBkup", r.strAutoBkup);
    addByte("intAutoBkupJs", r.intAutoBkupJs);
    addText("strAutoBkupJs", r.strAutoBkupJs);
    addByte("intAutoBkupRz", r.intAutoBkupRz);
    addText("strAutoBkupRz", r.strAutoBkupRz);
    addByte("intClient", r.intClient);
    addText("strClient", r.strClient);
    addByte("intFindBirth", r.intFindBirth);
    addByte("intStartBirth", r.intStartBirth);

    // Both early returns come before the login state and the menus are touched, so a failed save
    // changes neither.
    if (!s.gCnLocal.exec(QStringLiteral("UPDATE tishidata SET ") + sets + QStringLiteral(" WHERE Id=1"), v))
        return false;
    // An UPDATE that matches no row still succeeds in SQLite. Rows written with the same values do
    // count, so saving unchanged settings is not taken for a failure.
    if (s.gCnLocal.changes() == 0)
        return false;  // no settings row: nothing was saved

    // Saving the lock on does not lock at once: the user counts as logged in.
    s.gLogin = r.intClient == 1;
    // The hook may be unset, and the save then still succeeds. The menus follow the same test as
    // gLogin, intClient being exactly 1, so the two cannot disagree.
    if (s.ui.setLockMenus)
        s.ui.setLockMenus(r.intClient == 1);
    return true;
}
