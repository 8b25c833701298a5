#include "stations.h"

#include "database.h"
#include "station.h"

#include "platform/services.h"


namespace {

QString myName() { return g().gComputer.toUpper(); }

void setOthers(int flag)
{
    // Names compare without regard to case (the column's collation).
    g().gCnWork->exec(QStringLiteral("UPDATE computers SET flag%1 = '1' WHERE name <> ?").arg(flag), {myName()});
}

void clearMine(int flag)
{
    g().gCnWork->exec(QStringLiteral("UPDATE computers SET flag%1 = '0' WHERE name = ?").arg(flag), {myName()});
}

}  // namespace

bool StationSyncs() { return g().isMaster() || g().gOnLine; }

void AddComputerToMdb()
{
    Db& cn = *g().gCnWork;
    if (cn.exec(QStringLiteral("INSERT INTO computers (name, flag0, flag1, flag2, flag3) VALUES (?, '0', '0', '0', '0')"),
                {myName()}))
        return;
    // The row exists already: registering again keeps its flags, silently.
    for (const DbError& e : cn.errors())
        if (e.code == DbCode::ConstraintUnique || e.code == DbCode::ConstraintPrimaryKey)
            return;
    svc().prompter->msgBox(QStringLiteral("注册本机名失败! ") + AdoErrorList(cn), AppTitle());
}

int GetMyFlags(std::array<bool, 4>& flags)
{
    Db& cn = *g().gCnWork;
    Query q(cn, QStringLiteral("SELECT flag0, flag1, flag2, flag3 FROM computers WHERE name = ?"), {myName()});
    if (q.next()) {
        std::array<bool, 4> read{};
        for (int i = 0; i < 4; ++i)
            read[size_t(i)] = !q.isNull(i) && q.textOrEmpty(i) == QLatin1String("1");
        if (q.ok())
            flags = read;
    }
    if (!q.ok())
        return AdoErrorCode(cn);
    return 1;
}

void SetOtherFlag0() { setOthers(0); }
void SetOtherFlag1() { setOthers(1); }
void SetOtherFlag2() { setOthers(2); }
void SetOtherFlag3() { setOthers(3); }
void ClearMyFlag0() { clearMine(0); }
void ClearMyFlag1() { clearMine(1); }
void ClearMyFlag2() { clearMine(2); }
void ClearMyFlag3() { clearMine(3); }
