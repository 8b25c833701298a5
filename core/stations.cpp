#include "stations.h"

#include "database.h"
#include "station.h"

#include "platform/services.h"

#include <QStringList>


namespace {

void setOthers(int flag)
{
    // Names compare without regard to case (the column's collation).
    g().gCnWork->exec(QStringLiteral("UPDATE computers SET flag%1 = '1' WHERE name <> ?").arg(flag), {MyStationName()});
}

void clearMine(int flag) { ClearStationFlag(*g().gCnWork, MyStationName(), flag); }

}  // namespace

bool ClearStationFlag(Db& cn, const QString& name, int flag)
{
    // A flag already lowered is left alone: the loads of every start then
    // write nothing to the file.
    return cn.exec(QStringLiteral("UPDATE computers SET flag%1 = '0' WHERE name = ? AND flag%1 IS NOT '0'").arg(flag),
                   {name});
}

QString MyStationName() { return g().gComputer.toUpper(); }

QString StationOfCutName(Db& db, const QString& name)
{
    constexpr int kEarlierWidth = 20;
    if (name.size() != kEarlierWidth)
        return name;
    // The table keeps names in upper case; the cut name is spelt as its
    // station spells itself.
    Query q(db, QStringLiteral("SELECT name FROM computers WHERE substr(name, 1, ?) = ? COLLATE NOCASE"),
            {kEarlierWidth, name.toUpper()});
    QStringList longer;
    while (q.next()) {
        const QString n = q.textOrEmpty(0);
        if (n.size() == kEarlierWidth)
            return name;
        longer << n;
    }
    if (!q.ok() || longer.size() != 1)
        return name;
    const QString station = longer.first();
    if (station == MyStationName())
        return g().gComputer;
    // Another station: the rest in the case of the cut when it has one.
    const QString rest = station.mid(kEarlierWidth);
    return name + (name == name.toLower() ? rest.toLower() : rest);
}

bool StationSyncs() { return g().isMaster() || g().gOnLine; }

void AddComputerToMdb()
{
    Db& cn = *g().gCnWork;
    // A station registered before writes nothing: its start neither waits
    // for nor fails on a file that another station is writing meanwhile.
    bool read = false;
    {
        Query q(cn, QStringLiteral("SELECT 1 FROM computers WHERE name = ?"), {MyStationName()});
        if (q.next())
            return;
        read = q.ok();
    }
    if (read || !DbIsHeld(cn.errors())) {
        if (cn.exec(QStringLiteral("INSERT INTO computers (name, flag0, flag1, flag2, flag3) VALUES (?, '0', '0', '0', '0')"),
                    {MyStationName()}))
            return;
        // The row exists already: registering again keeps its flags, silently.
        for (const DbError& e : cn.errors())
            if (e.code == DbCode::ConstraintUnique || e.code == DbCode::ConstraintPrimaryKey)
                return;
    }
    if (!TellDamage(cn, QStringLiteral("注册本机名失败"), true).isEmpty())
        return;
    if (DbIsHeld(cn.errors())) {
        // Without its row the station hears of no other station's changes;
        // whether it has one could not be read.
        svc().prompter->msgBox(QStringLiteral("注册本机名失败:数据库文件") + cn.path() +
                                   QStringLiteral("正被其他站点占用(例如正在导入联系人或保存大量记录)!") + QLatin1Char('\n') +
                                   QStringLiteral("请等其他站点的这项操作完成后重新启动,否则本站这次运行时可能不会随其他站点的修改自动刷新。"),
                               AppTitle());
        return;
    }
    svc().prompter->msgBox(QStringLiteral("注册本机名失败! ") + AdoErrorList(cn), AppTitle());
}

int GetMyFlags(std::array<bool, 4>& flags)
{
    Db& cn = *g().gCnWork;
    Query q(cn, QStringLiteral("SELECT flag0, flag1, flag2, flag3 FROM computers WHERE name = ?"), {MyStationName()});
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

FlagLoad::FlagLoad(int flag) : flag_(flag), cn_(g().gCnWork)
{
    if (!StationSyncs())
        return;
    if (cn_->inTransaction()) {
        clear_ = true;  // the caller's transaction holds the lock already
        return;
    }
    own_ = cn_->begin();
    clear_ = own_;
}

FlagLoad::~FlagLoad()
{
    if (own_)
        cn_->rollback();
}

void FlagLoad::done()
{
    if (!clear_)
        return;
    clear_ = false;
    clearMine(flag_);
    if (own_) {
        own_ = false;
        if (!cn_->commit())
            cn_->rollback();
    }
}
