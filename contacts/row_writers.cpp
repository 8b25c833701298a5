/*
 * Turns contact and member card values into bound SQL on the working connection and folds each
 * outcome into one integer. Writers that need several statements hold a Tx from the first one to
 * the commit, so a failure undoes the earlier ones. The single-row writers open none, which is
 * what lets EditJifenToMdb run AddTcJfToMdb and EditJsNoToMdb inside its own transaction. A row
 * count that falls short is not an error: it becomes -3.
 */
#include "row_writers.h"

#include "card_rules.h"
#include "contact_state.h"

#include "core/database.h"
#include "core/fixed_text.h"
#include "core/records.h"
#include "core/helpers.h"
#include "core/station.h"
#include "platform/services.h"

#include <algorithm>

namespace {

Db& work() { return *g().gCnWork; }

// Builds the placeholders for n bound values: 3 gives "?,?,?" and 0 gives an empty string.
QString marks(qsizetype n)
{
    QString s;
    s.reserve(n * 2);
    for (qsizetype i = 0; i < n; ++i)
        s += i ? QStringLiteral(",?") : QStringLiteral("?");
    return s;
}

// Runs `sql` (ending in "IN (%1)") once per chunk of `values`, after the
// fixed parameters; adds the rows changed to `changed`. False on error.
template <class T>
bool execChunked(Db& cn, const QString& sql, const QVariantList& fixed, const std::vector<T>& values,
                 qint64* changed = nullptr)
{
    // With chunks of 500, 1200 values run as three statements of 500, 500 and 200; an empty list
    // runs none and succeeds. The chunks form one change only inside the caller's transaction.
    for (std::size_t from = 0; from < values.size(); from += kInListChunk) {
        const std::size_t n = std::min<std::size_t>(kInListChunk, values.size() - from);
        // The fixed values go first because their placeholders stand before the IN list in the
        // SQL.
        QVariantList params = fixed;
        for (std::size_t i = from; i < from + n; ++i)
            params << QVariant::fromValue(values[i]);
        if (!cn.exec(sql.arg(marks(qsizetype(n))), params))
            return false;
        if (changed)
            *changed += cn.changes();
    }
    return true;
}

std::vector<QString> toVector(const QStringList& l) { return std::vector<QString>(l.cbegin(), l.cend()); }

// A transaction that rolls back unless committed; a failure's result is read
// from the error list before the rollback replaces it.
class Tx {
public:
    // A failed begin leaves open_ false, so callers test ok() before the first statement and the
    // destructor then has nothing to roll back.
    explicit Tx(Db& cn) : cn_(cn) { open_ = cn_.begin(); }
    ~Tx() { rollback(); }
    bool ok() const { return open_; }
    int failed()
    {
        const int r = AdoErrorCode(cn_);
        rollback();
        return r;
    }
    int commit(int result)
    {
        // open_ is still true when the commit fails, so failed() can roll back. The result is
        // passed through untouched, which is how a -3 comes back from work that was committed.
        if (!cn_.commit())
            return failed();
        open_ = false;
        return result;
    }
    void rollback()
    {
        if (open_)
            cn_.rollback();
        // Cleared so that the destructor does not roll back a second time after an explicit
        // rollback.
        open_ = false;
    }

private:
    Db& cn_;
    bool open_ = false;
};

// The editor sets no limit on the salutation; the column keeps 6 characters,
// so every writer's caller (the lists, the reminder lists, the imports) gets
// it cut rather than the whole row refused.
constexpr int kChenhuWidth = 6;

// The sixteen values shared by insert and update, in the order in which both SQL texts name their
// columns. A value added or moved here needs the same change in AddBirthToMdb and EditBirthToMdb1.
QVariantList contactParams(const BirthValues& v)
{
    QVariantList p{v.About, v.Nichen, v.Type, v.Tel, v.gdTel, v.strSr, v.strHr, int(v.intNums), v.Duanxin,
                   v.Sex, CutToWidth(v.Chenhu, kChenhuWidth), v.Class, v.QQ_MSN, v.Company, v.Address, v.SfzNo};
    return p;
}

// Joins eight numbered column names: "AboutFj" gives AboutFj0 to AboutFj7. The writers must append
// their values in the same order.
QString fjColumns(const char* prefix)
{
    QStringList c;
    for (int k = 0; k < 8; ++k)
        c << QLatin1String(prefix) + QString::number(k);
    return c.join(QLatin1Char(','));
}

}  // namespace

int32_t AddBirthToMdb(const BirthValues& v)
{
    Db& cn = work();
    QVariantList p = contactParams(v);
    // From here on the order of p must follow the column list below, since values are matched to
    // columns by position alone.
    p << v.No << v.NoType << v.Jifen << v.JifenProc << v.jsNo << v.strPic << v.Beizhu;
    for (const QString& s : v.AboutFj)
        p << s;
    for (const QString& s : v.strSrFj)
        p << s;
    p << v.strHfr;
    // The sent flags are literals after the placeholders and so are not counted in p.size().
    // DxSendCz, the third of them, takes the number 0, the others the text '0'.
    const QString sql =
        QStringLiteral("INSERT INTO birthday (About,Nichen,Type,Tel,gdTel,strSr,strHr,intNums,Duanxin,Sex,Chenhu,"
                       "Class,QQ_MSN,Company,Address,SfzNo,No,NoType,Jifen,JifenProc,jsNo,strPic,Beizhu,") +
        fjColumns("AboutFj") + QLatin1Char(',') + fjColumns("strSrFj") +
        QStringLiteral(",strHfr,DxSend,DxSendHr,DxSendCz,DxSendMy,DxSend100,DxSendBs,") + fjColumns("DxSendFj") +
        QStringLiteral(") VALUES (") + marks(p.size()) +
        QStringLiteral(",'0','0',0,'0','0','0','0','0','0','0','0','0','0','0')");
    if (!cn.exec(sql, p))
        return AdoErrorCode(cn);
    return int32_t(cn.lastInsertId());
}

int EditBirthToMdb1(int32_t Id, const BirthValues& v)
{
    Db& cn = work();
    QVariantList p = contactParams(v);
    p << v.strPic << v.Beizhu;
    for (const QString& s : v.AboutFj)
        p << s;
    for (const QString& s : v.strSrFj)
        p << s;
    // The Id is bound last because its placeholder is in the WHERE clause at the end of the
    // statement.
    p << v.strHfr << Id;
    QString set = QStringLiteral("About=?,Nichen=?,Type=?,Tel=?,gdTel=?,strSr=?,strHr=?,intNums=?,Duanxin=?,Sex=?,"
                                 "Chenhu=?,Class=?,QQ_MSN=?,Company=?,Address=?,SfzNo=?,strPic=?,Beizhu=?");
    for (int k = 0; k < 8; ++k)
        set += QStringLiteral(",AboutFj%1=?").arg(k);
    for (int k = 0; k < 8; ++k)
        set += QStringLiteral(",strSrFj%1=?").arg(k);
    if (!cn.exec(QStringLiteral("UPDATE birthday SET ") + set + QStringLiteral(",strHfr=? WHERE ID=?"), p))
        return AdoErrorCode(cn);
    // SQLite counts matched rows even when the values stay the same, so 0 means that no row has
    // this Id, not that nothing was edited.
    return cn.changes() == 0 ? -3 : 1;
}

int EditMultiBirthToMdb(bool changeType, bool changeClass, bool changeNums, bool changeDuanxin, const QString& Type,
                        const QString& Class, int16_t intNums, const std::vector<int32_t>& yesIds, bool yesPresent,
                        const std::vector<int32_t>& noIds, bool noPresent)
{
    QStringList set;
    QVariantList fixed;
    // Each ticked field adds its column to set and its value to fixed in the same step, which
    // keeps the placeholders and the values aligned.
    if (changeType) {
        set << QStringLiteral("Type=?");
        fixed << Type.trimmed();
    }
    if (changeClass) {
        set << QStringLiteral("Class=?");
        fixed << Class.trimmed();
    }
    if (changeNums) {
        set << QStringLiteral("intNums=?");
        fixed << int(intNums);
    }
    struct Group {
        const std::vector<int32_t>* ids;
        QString duanxin;  // empty: the switch is not changed
    };
    std::vector<Group> groups;
    // The two groups differ only in their Duanxin value. Without that change noIds alone names the
    // rows and yesIds is not looked at. With nothing ticked there is no group, and an empty
    // transaction is committed with result 1.
    if (changeDuanxin) {
        if (yesPresent)
            groups.push_back({&yesIds, QStringLiteral("是")});
        if (noPresent)
            groups.push_back({&noIds, QStringLiteral("否")});
    } else if (!set.isEmpty()) {
        groups.push_back({&noIds, QString()});
    }

    Db& cn = work();
    Tx t(cn);
    if (!t.ok())
        return AdoErrorCode(cn);
    // A shortfall is remembered rather than returned at once, so the other group is still written
    // before the commit with -3.
    bool short_ = false;
    for (const Group& gr : groups) {
        if (gr.ids->empty())
            continue;
        QStringList cols = set;
        QVariantList params = fixed;
        if (!gr.duanxin.isEmpty()) {
            cols << QStringLiteral("Duanxin=?");
            params << gr.duanxin;
        }
        qint64 changed = 0;
        if (!execChunked(cn, QStringLiteral("UPDATE birthday SET ") + cols.join(QLatin1Char(',')) +
                                 QStringLiteral(" WHERE ID IN (%1)"),
                         params, *gr.ids, &changed))
            return t.failed();
        // A repeated Id counts in size() but matches its row once: three Ids in one statement with
        // one of them doubled change two rows and give -3.
        if (changed != qint64(gr.ids->size()))
            short_ = true;
    }
    return t.commit(short_ ? -3 : 1);
}

int DelBirthFromMdb(const std::vector<int32_t>& Ids, const QStringList& cardNos, const QStringList& tels)
{
    Db& cn = work();
    Tx t(cn);
    if (!t.ok())
        return AdoErrorCode(cn);
    qint64 deleted = 0;
    if (!execChunked(cn, QStringLiteral("DELETE FROM birthday WHERE ID IN (%1)"), {}, Ids, &deleted))
        return t.failed();
    // Done in the same transaction as the delete, so no remaining contact keeps a deleted card as
    // its introducer.
    if (!cardNos.isEmpty() &&
        !execChunked(cn, QStringLiteral("UPDATE birthday SET jsNo='' WHERE jsNo IN (%1)"), {}, toVector(cardNos)))
        return t.failed();
    if (!tels.isEmpty()) {
        const std::vector<QString> v = toVector(tels);
        if (!execChunked(cn, QStringLiteral("DELETE FROM dxhistory WHERE strTel IN (%1)"), {}, v) ||
            !execChunked(cn, QStringLiteral("DELETE FROM DxRcvHist WHERE strTel IN (%1)"), {}, v))
            return t.failed();
    }
    // If one of five Ids was already gone, the four deletes and the clean-up of references and
    // history are still committed, and the result is -3.
    return t.commit(deleted == qint64(Ids.size()) ? 1 : -3);
}

int GetJifenFromMdb(int32_t Id, QString& No, QString& NoType, int32_t& Jifen, QString& JifenProc, QString& jsNo,
                    QString& jsNoName, QStringList& JsCands, QString& Beizhu)
{
    Db& cn = work();
    // Everything is gathered in locals and copied out at the end, so a result of 0, -1 or -2
    // leaves the caller's variables as they were.
    QString no, noType, proc, js, remark;
    qint64 points = 0;
    {
        Query q(cn, QStringLiteral("SELECT No,NoType,Jifen,JifenProc,jsNo,Beizhu FROM birthday WHERE ID=?"), {Id});
        const bool found = q.next();
        if (found) {
            no = q.textOrEmpty("No");
            noType = q.textOrEmpty("NoType");
            points = q.isNull("Jifen") ? 0 : q.integer("Jifen");
            proc = q.textOrEmpty("JifenProc");
            js = q.textOrEmpty("jsNo");
            remark = q.textOrEmpty("Beizhu");
        }
        // next() also returns false on an error, so ok() is asked first; otherwise a failed read
        // would pass for a missing row.
        if (!q.ok())
            return AdoErrorCode(cn);
        if (!found)
            return 0;
    }
    std::vector<CardCandRec> cands;
    {
        Query q(cn, QStringLiteral("SELECT About,No,jsNo FROM birthday WHERE NoType=? ORDER BY No"),
                {JfPointsCardText()});
        while (q.next()) {
            CardCandRec c;
            c.About = q.textOrEmpty("About");
            c.No = q.textOrEmpty("No");
            c.jsNo = q.textOrEmpty("jsNo");
            // A card cannot be offered as its own introducer.
            if (c.No.str() != no)
                cands.push_back(c);
        }
        if (!q.ok())
            return AdoErrorCode(cn);
    }
    // ClearJsNoChild works on the candidates in place, for a card that has a number; the loop
    // below then lists only those whose Flag is -1.
    if (!no.trimmed().isEmpty())
        ClearJsNoChild(cands, no);

    QStringList list;
    QString name = QStringLiteral(" ");
    for (const CardCandRec& c : cands) {
        if (c.Flag != -1)
            continue;
        const QString text = c.No.trimmed() + QLatin1Char('[') + c.About.trimmed() + QLatin1Char(']');
        list << text;
        if (!js.trimmed().isEmpty() && c.No.trimmed() == js.trimmed())
            name = text;
    }
    // A single space means that no introducer was matched; a listed entry such as "1001[text]" can
    // never equal it. A stored jsNo that is not among the choices is handed back empty, while the
    // row itself is not changed.
    if (name == QLatin1String(" "))
        js.clear();
    No = no;
    NoType = noType;
    Jifen = int32_t(points);
    JifenProc = proc;
    jsNo = js;
    jsNoName = name;
    JsCands = list;
    Beizhu = remark;
    return 1;
}

int AddTcJfToMdb(const QString& cardNo, qint64 commission, QString& nextJsNo)
{
    Db& cn = work();
    qint64 id = 0, points = 0;
    QString about, type, tel, nichen, chenhu, proc, js;
    {
        Query q(cn, QStringLiteral("SELECT ID,About,Type,Tel,Nichen,Chenhu,Jifen,JifenProc,jsNo FROM birthday "
                                   "WHERE No=?"),
                {cardNo});
        const bool found = q.next();
        if (found) {
            id = q.integer("ID");
            about = q.textOrEmpty("About");
            type = q.textOrEmpty("Type");
            tel = q.textOrEmpty("Tel");
            nichen = q.textOrEmpty("Nichen");
            chenhu = q.textOrEmpty("Chenhu");
            points = q.isNull("Jifen") ? 0 : q.integer("Jifen");
            proc = q.textOrEmpty("JifenProc");
            js = q.textOrEmpty("jsNo");
        }
        if (!q.ok())
            return AdoErrorCode(cn);
        if (!found)
            return 0;
    }
    // A balance never passes 99999999: the credit stops at the cap.
    const qint64 credit = std::min(commission, kJifenMax - points);
    // With 99999990 points and a commission of 20 the credit is 9. At the cap it is 0: the row
    // stays as it is, but its introducer is still handed back and the result is 1.
    if (credit > 0) {
        QList<JfRow> rows;
        JfSplitRows(proc, rows);
        const QString last = rows.isEmpty() ? QString() : rows.last().stamp;
        const QDateTime moment = proc.isEmpty() ? NextStamp(QString(), svc().clock->now())
                                                : NextStamp(last, svc().clock->now());
        const JfRow row{JfStampText(moment), JfCommissionText(), QString(), JfChangeText(credit)};
        // Log rows are joined by commas, so the first row of an empty log must not start with one.
        const QString newProc = proc.isEmpty() ? JfRowText(row) : proc + QLatin1Char(',') + JfRowText(row);
        const qint64 total = points + credit;
        if (!cn.exec(QStringLiteral("UPDATE birthday SET Jifen=?,JifenProc=? WHERE ID=?"), {total, newProc, id}))
            return AdoErrorCode(cn);
        if (cn.changes() == 0)
            return -3;
        // Carries the credit really booked, which the cap may have cut below the commission, and
        // the new total.
        if (!tel.isEmpty())
            cs().gTcDx << QStringList{type, about, tel, nichen, chenhu, cardNo, QString::number(credit),
                                      QString::number(total)}
                              .join(QLatin1Char(','));
    }
    // Set only on success; with 0, -3 or an error the caller's value stays.
    nextJsNo = js;
    return 1;
}

int EditJsNoToMdb(const QString& oldNo, const QString& newNo)
{
    // An empty oldNo would match the rows whose jsNo is empty and give them newNo as their
    // introducer.
    if (oldNo.isEmpty())
        return 1;  // a card without a number introduced nobody
    Db& cn = work();
    if (!cn.exec(QStringLiteral("UPDATE birthday SET jsNo=? WHERE jsNo=?"), {newNo, oldNo}))
        return AdoErrorCode(cn);
    // No matching row is a success too, as a card need not have introduced anyone.
    return 1;
}

int EditJifenToMdb(int32_t Id, const QString& oldNo, const QString& newNo, const QString& oldNoType,
                   const QString& newNoType, int32_t Jifen, const QString& JifenProc, const QString& jsNo,
                   int32_t TcBase)
{
    Db& cn = work();
    Tx t(cn);
    if (!t.ok())
        return AdoErrorCode(cn);
    if (!cn.exec(QStringLiteral("UPDATE birthday SET No=?,NoType=?,Jifen=?,JifenProc=?,jsNo=? WHERE ID=?"),
                 {newNo, newNoType, Jifen, JifenProc, jsNo, Id}))
        return t.failed();
    // Unlike the batch writers, -3 here undoes everything: without the card's own row, neither
    // commission nor references may be written.
    if (cn.changes() == 0) {
        t.rollback();
        return -3;
    }

    // The credits run on the same connection and so belong to this transaction. Only -1 and -2
    // from the walk stop the save; any other result lets it go on.
    const int walk = JfCommissionWalk(TcBase, cs().gJfTc, newNo, jsNo,
                                      [](const QString& card, qint64 amount, QString& next) {
                                          return AddTcJfToMdb(card, amount, next);
                                      });
    if (walk == -1 || walk == -2) {
        t.rollback();
        return walk;
    }

    // GetJifenFromMdb offers only points cards as introducers, so only an old points card has
    // references to follow. Changing 1001 to 1002 renames them; removing the number or changing
    // the type clears them; an unchanged points card leaves them alone.
    if (!oldNo.isEmpty() && oldNoType == JfPointsCardText()) {
        int r = 1;
        if (newNo.isEmpty() || newNoType != JfPointsCardText())
            r = EditJsNoToMdb(oldNo, QString());
        else if (newNo != oldNo)
            r = EditJsNoToMdb(oldNo, newNo);
        // r already holds the error code, so a plain rollback is enough here.
        if (r != 1) {
            t.rollback();
            return r;
        }
    }
    return t.commit(1);
}
