/*
 * Renames and reorders the contact categories, first in the database and then in the shared
 * Station state. EditTabTypeToMdb and SwapTabTypeToMdb change their tables in one transaction and
 * leave memory alone until it is committed. CategoryCommands calls them, turns a result of -1 or
 * -2 into a panel message, takes the station offline on -2, and after a success reloads the tabs
 * and refreshes the window.
 */
#include "category_edit.h"

#include "main_logic.h"
#include "main_port.h"

#include "core/contact_cache.h"
#include "core/database.h"
#include "core/settings.h"
#include "core/station.h"
#include "core/stations.h"
#include "core/tab_type.h"

#include <array>

namespace {

int16_t failure(Db& db)
{
    // Read before the rollback, which might replace the error that the connection holds.
    const int16_t code = int16_t(AdoErrorCode(db));
    db.rollback();
    return code;
}

QString slotColumn(const char* name, int slot) { return QLatin1String(name) + QString::number(slot); }

}  // namespace

int16_t EditTabTypeToMdb(int16_t k, const QString& newType, const QString& oldType)
{
    Station& s = g();
    Db& db = *s.gCnWork;
    const QString initType = s.gSetup.strInitType.trimmed();
    // A begin() that fails has opened no transaction, so the code is returned without the rollback
    // that failure() makes.
    if (!db.begin())
        return int16_t(AdoErrorCode(db));
    // Contacts store the category as text, not as an ID, so both tables must change in the same
    // transaction. Otherwise contacts would keep a name that no tab has.
    if (!db.exec(QStringLiteral("UPDATE TabType SET Type = ? WHERE ID = ?"), {newType, int(k)}) ||
        !db.exec(QStringLiteral("UPDATE birthday SET Type = ? WHERE Type = ?"), {newType, oldType}) || !db.commit())
        return failure(db);
    if (k >= 1 && k <= 8)
        s.gTabType[1][size_t(k)] = newType;
    if (initType == oldType) {
        s.gSetup.strInitType = newType;
        if (!EditSetupToMdb())
            s.gSetup.strInitType = initType;
    }
    return 1;
}

int16_t SwapTabTypeToMdb(int16_t t, int16_t step)
{
    // Only neighbours can be exchanged: tab 3 with step 1 gives 4, while tab 7 with step 1 gives 8
    // and is refused below.
    const int u = t + step;
    // The collecting tab 8 never moves.
    if (t < 1 || t > 7 || u < 1 || u > 7 || (step != 1 && step != -1))
        return -1;
    Station& s = g();
    Db& db = *s.gCnWork;
    if (!db.begin())
        return int16_t(AdoErrorCode(db));

    // The two rows as they are now.
    std::array<QVariant, 9> caption, table;
    bool haveT = false, haveU = false;
    {
        // The arrays are indexed by ID, so the order in which the two rows arrive does not matter.
        Query q(db, QStringLiteral("SELECT ID, Type, Name FROM TabType WHERE ID = ? OR ID = ?"), {int(t), u});
        while (q.next()) {
            const qint64 id = q.integer("ID");
            if (id == t || id == u) {
                caption[size_t(id)] = q.value("Type");
                table[size_t(id)] = q.value("Name");
                (id == t ? haveT : haveU) = true;
            }
        }
        if (!q.ok())
            return failure(db);
    }
    if (!haveT || !haveU) {
        // No statement has failed at this point, so the error is recorded by hand before -1 is
        // returned.
        db.recordError(0, QStringLiteral("TabType row missing"));
        db.rollback();
        return -1;
    }

    // The four template slots: birthday a and b, wedding a + 8 and b + 8.
    const int a = t - 1, b = u - 1;
    // Moving tab 3 down by one gives t = 3, u = 4, a = 2, b = 3 and the slots 2, 3, 10, 11.
    // Partners stand side by side, which the exchange below relies on.
    const int slots[4] = {a, b, a + 8, b + 8};
    std::array<QVariant, 4> flag, content, days;
    {
        QStringList cols;
        for (int sl : slots)
            cols << slotColumn("DxTxFlags", sl) << slotColumn("DxTxContent", sl) << slotColumn("DxTxTqDays", sl);
        Query q(db, QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) + QStringLiteral(" FROM dxtishidata WHERE Id = 1"));
        const bool row = q.next();
        if (!q.ok())
            return failure(db);
        if (!row) {
            db.recordError(0, QStringLiteral("dxtishidata row missing"));
            db.rollback();
            return -1;
        }
        for (int i = 0; i < 4; ++i) {
            // The SELECT lists three columns per slot, so slot i starts at column 3i: the third
            // slot is read from 6, 7 and 8.
            flag[size_t(i)] = q.value(i * 3);
            content[size_t(i)] = q.value(i * 3 + 1);
            days[size_t(i)] = q.value(i * 3 + 2);
        }
    }

    const QString rowSql = QStringLiteral("UPDATE TabType SET Type = ?, Name = ? WHERE ID = ?");
    // The IDs stay where they are; caption and table name move together, so a category keeps its
    // table when its tab changes.
    if (!db.exec(rowSql, {caption[size_t(t)], table[size_t(t)], u}) ||
        !db.exec(rowSql, {caption[size_t(u)], table[size_t(u)], int(t)}))
        return failure(db);
    // Slot i takes the values of its partner (0 <-> 1, 2 <-> 3).
    QStringList sets;
    // The values must be appended in the order of the "?" marks in sets, three for each slot.
    QVariantList params;
    for (int i = 0; i < 4; ++i) {
        const size_t from = size_t(i ^ 1);
        sets << slotColumn("DxTxFlags", slots[i]) + QStringLiteral(" = ?")
             << slotColumn("DxTxContent", slots[i]) + QStringLiteral(" = ?")
             << slotColumn("DxTxTqDays", slots[i]) + QStringLiteral(" = ?");
        params << flag[from] << content[from] << days[from];
    }
    if (!db.exec(QStringLiteral("UPDATE dxtishidata SET ") + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE Id = 1"),
                 params) ||
        !db.commit())
        return failure(db);

    // Memory takes what now stands in the database.
    s.gTabType[1][size_t(u)] = caption[size_t(t)].toString();
    s.gTabType[2][size_t(u)] = table[size_t(t)].toString();
    s.gTabType[1][size_t(t)] = caption[size_t(u)].toString();
    s.gTabType[2][size_t(t)] = table[size_t(u)].toString();
    for (int i = 0; i < 4; ++i) {
        const size_t from = size_t(i ^ 1);
        const size_t sl = size_t(slots[i]);
        // A NULL column reads here as empty text, or as 0 days.
        s.gDxSetup.DxTxFlags[sl] = flag[from].toString();
        s.gDxSetup.DxTxContent[sl] = content[from].toString();
        s.gDxSetup.DxTxTqDays[sl] = int16_t(days[from].toInt());
    }
    return 1;
}

TabMenuState TabMenuFor(int tab, bool master, bool online)
{
    TabMenuState m;
    // The collecting tab 8 falls out here too and keeps the default state.
    if (tab < 1 || tab > 7)
        return m;
    m.pops = true;
    const bool rights = master || online;
    m.rename = rights;
    // The first and the last movable tab lack one direction, matching the limits in
    // SwapTabTypeToMdb.
    m.prev = rights && tab != 1;
    m.next = rights && tab != 7;
    return m;
}

QString CleanTypeText(const QString& text)
{
    QString t = text;
    // Blanks inside the name go as well: "A B" becomes "AB".
    t.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char('\t')).remove(QLatin1Char(' '));
    return t;
}

TypeCheck CheckNewType(const QString& cleaned)
{
    TypeCheck c;
    if (cleaned.isEmpty()) {
        c.message = QStringLiteral("新生日类别不能为空!");
        return c;
    }
    // 9 is the one answer that lets the name through; -1 means that the categories could not be
    // read.
    const int at = GetTypeIndexFromMdb(cleaned);
    if (at == 9) {
        c.accept = true;
    } else if (at == -1) {
        c.message = DamageOr(*g().gCnWork, QStringLiteral("生日类别读取失败"),
                             QStringLiteral("网络故障或共享冲突,生日类别修改失败!"));
        c.selectAll = true;
    } else {
        c.message = QStringLiteral("新生日类别和现有生日类别重复!");
        c.selectAll = true;
    }
    return c;
}

// ---------------------------------------------------------------------------

bool CategoryCommands::reloadTabs()
{
    const int r = GetTabTypeFromMdb();
    if (r == -1) {
        SetPanel(1, DamageOr(*g().gCnWork, QStringLiteral("生日类别读取失败"), QStringLiteral("共享冲突,获取生日类别信息出错!")));
    } else if (r == -2) {
        SetPanel(1, QStringLiteral("网络故障,获取生日类别信息出错!"));
        logic_.ProcOffLine();
    }
    // rename() and move() ignore this result and go on to redraw after a failed reload.
    return r == 1;
}

void CategoryCommands::rename(int tab, const QString& newType)
{
    if (newType.isEmpty() || tab < 1 || tab > 8)
        return;
    const Station& s = g();
    const int16_t r = EditTabTypeToMdb(int16_t(tab), newType, s.gTabType[1][size_t(tab)]);
    if (r == -1) {
        SetPanel(1, DamageOr(*g().gCnWork, QStringLiteral("生日类别修改失败"), QStringLiteral("共享冲突,当前生日类别修改失败!")));
        return;
    }
    if (r == -2) {
        SetPanel(1, QStringLiteral("网络故障,当前生日类别修改失败!"));
        logic_.ProcOffLine();
        return;
    }
    // Reached only when the rename is committed, so a failed one sets no flag.
    if (StationSyncs())
        SetOtherFlag0();
    reloadTabs();
    // The rename rewrote the category text of the contacts in the database, so the cache must be
    // read again. move() changes no contact and skips this step.
    const int b = GetBirthFromMdb();
    if (b == -1) {
        SetPanel(1, BirthLoadFailure(QStringLiteral("共享冲突,获取生日记录出错!")));
    } else if (b == -2) {
        SetPanel(1, QStringLiteral("网络故障,获取生日记录出错!"));
        logic_.ProcOffLine();
    }
    port_.MyDisplayBirth();
    port_.TabStrip1_Click();
}

void CategoryCommands::move(int tab, int step)
{
    // The range is left to SwapTabTypeToMdb, which returns -1 for an impossible move before it
    // writes anything.
    const int16_t r = SwapTabTypeToMdb(int16_t(tab), int16_t(step));
    if (r == -1) {
        SetPanel(1, DamageOr(*g().gCnWork, QStringLiteral("生日类别标签顺序修改失败"),
                             QStringLiteral("共享冲突,生日类别标签顺序修改失败!")));
        return;
    }
    if (r == -2) {
        SetPanel(1, QStringLiteral("网络故障,生日类别标签顺序修改失败!"));
        logic_.ProcOffLine();
        return;
    }
    if (StationSyncs()) {
        SetOtherFlag0();
        SetOtherFlag2();
    }
    reloadTabs();
    port_.MyDisplayBirth();
    // Set before selectTab() so that it already holds while the tab changes.
    g().gTabNoFocus = true;
    // The selection follows the moved category: tab 3 moved by 1 now stands at 4.
    port_.selectTab(tab + step);
}
