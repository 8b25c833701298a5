/*
 * Decides whether a database file can serve as this station's master, and re-binds the station
 * when its role or master has changed. CheckMasterFile only inspects a file through a connection
 * of its own, while ApplyRoleChange works on the shared Station: it expects the new role and
 * server in g().gSetup already and gets the old ones as arguments. Role "S" is a master and "C" a
 * slave. The flag gOnLine, the server connection and the work pointer change together in
 * goOffline.
 */
#include "station_role.h"

#include "main_logic.h"
#include "main_port.h"

#include "core/database.h"
#include "core/db_files.h"
#include "core/slave_copy.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "platform/files.h"

namespace {

// Taken from the field's type, so the check and the message follow if the field is resized.
constexpr int kServerWidth = decltype(SetupRec::strServer)::width;

// The work pointer is moved to the local database before the server connection closes, so it does
// not point at a closed connection.
void goOffline(Station& s)
{
    s.gCnWork = &s.gCnLocal;
    s.gCnServer.close();
    s.gOnLine = false;
}

}  // namespace

MasterChoice CheckMasterFile(const QString& path)
{
    if (path.size() > kServerWidth)
        return MasterChoice::TooLong;
    // A station would else be an offline slave of itself, for good.
    const Station& s = g();
    if (SameFile(path, s.gDbPath) || SameFile(path, s.dataDir() + DbBakFileName()))
        return MasterChoice::OwnFile;
    // A local connection, so checking a candidate leaves the station's current server connection
    // alone.
    Db cn;
    if (!OpenMdb(path, cn))
        return MasterChoice::CannotOpen;
    QString role;
    if (!GetServerRole(cn, role))
        return MasterChoice::ReadFailed;
    return role == QLatin1String("S") ? MasterChoice::Ok : MasterChoice::NotMaster;
}

QString MasterChoiceMessage(MasterChoice choice, const QString& path)
{
    switch (choice) {
    case MasterChoice::Ok:
        return QStringLiteral("主站共享生日数据库(natus5.db)指定正确,还需点\"确定\"才生效! ");
    case MasterChoice::TooLong:
        // arg applies to the last literal only, so a "%1" inside the path is left as it is.
        return QStringLiteral("主站共享生日数据库:") + path + QStringLiteral("的路径超过%1个字符,请把它放到路径较短的文件夹!")
                                                          .arg(kServerWidth);
    case MasterChoice::OwnFile:
        return QStringLiteral("主站共享生日数据库:") + path + QStringLiteral("是本站自己的生日数据库或其备份,本站不能把它用作主站!");
    case MasterChoice::CannotOpen:
        return QStringLiteral("主站共享生日数据库:") + path + QStringLiteral("连接无效!");
    case MasterChoice::ReadFailed:
        return QStringLiteral("获取主站共享生日数据库:") + path + QStringLiteral("版本信息失败!");
    case MasterChoice::NotMaster:
        return QStringLiteral("生日数据库:") + path + QStringLiteral("不是主站的共享生日数据库,本站不能把它用作主站!");
    }
    return QString();
}

bool TurnsMasterIntoSlave(const QString& oldRole, const QString& newRole)
{
    return oldRole == QLatin1String("S") && newRole == QLatin1String("C");
}

QString MasterIntoSlaveQuestion()
{
    return QStringLiteral("本站改为从站后,本站的生日类别、部门/类型、称谓、积分规则、生日记录和短信设置"
                          "将被主站共享生日数据库中的数据替换。\r\n确认把本站改为从站吗?");
}

RoleChange ApplyRoleChange(const QString& oldRole, const QString& oldServer, MainLogic& logic, MainPort& port)
{
    Station& s = g();
    const QString role = s.gSetup.strC_S.trimmed();
    const QString server = s.gSetup.strServer.trimmed();

    if (role == QLatin1String("C") && server != oldServer.trimmed()) {
        // Never stay joined to the old master under the new master's path.
        if (s.gOnLine)
            goOffline(s);
        Db cn;
        QString masterRole;
        // If the file does not open or is no longer a master, the station stays offline on its
        // local data; the result is still NewMaster and the re-binding below still runs.
        if (OpenMdb(server, cn) && GetServerRole(cn, masterRole) && masterRole == QLatin1String("S")) {
            s.gCnServer = std::move(cn);
            s.gOnLine = true;
            // Only -2 drops the new connection; any other result keeps the station online.
            if (CopyServerMdbToLocal() == -2)
                goOffline(s);
        }
        logic.ProcInit(false);
        s.gTxStatus[0].clear();
        EndGreetingWait();
        SetPanel(3, QString());
        return RoleChange::NewMaster;
    }
    // Reached for a slave turned master; a slave whose server is unchanged falls through to the
    // tab selection.
    if (oldRole.trimmed() == QLatin1String("C") && role == QLatin1String("S")) {
        if (s.gOnLine)
            goOffline(s);
        logic.ProcInit(false);
        return RoleChange::BecameMaster;
    }
    const QString init = s.gSetup.strInitType.trimmed();
    // The types sit in slots 1 to 8; when none equals the stored one, the current tab stays.
    for (int n = 1; n <= 8; ++n) {
        if (s.gTabType[1][size_t(n)] == init) {
            s.gTabNoFocus = true;
            port.selectTab(GetTypeIndex(init));
            break;
        }
    }
    return RoleChange::Unchanged;
}
