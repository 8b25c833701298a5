/*
 * Looks up one row of the birthday table by ID or by mobile number, straight on the working
 * connection. The reads collect their values in locals until the query has ended without an error,
 * and only then write to the caller's variables. An error is tested before the miss, because a
 * failed step also yields no row and would otherwise pass for 0.
 */
#include "contact_reads.h"

#include "contact_cache.h"
#include "database.h"
#include "station.h"

int16_t GetOneBirthFromMdb(int32_t id, BirthRec& rec, QString& beizhu)
{
    Db& cn = *g().gCnWork;
    Query q(cn, QStringLiteral("SELECT * FROM birthday WHERE ID = ?"), {id});
    BirthColumns cols;
    BirthRow row;
    bool found = false;
    if (cols.resolve(q, false) && q.next())
        found = cols.read(q, row);
    if (!q.ok())
        return int16_t(AdoErrorCode(cn));
    if (!found)
        return 0;
    // FillBirthRec works on the caller's record, so these two fields are set aside and put back
    // around it. The whole remark leaves through beizhu instead.
    const FixedText<6> flags = rec.Flags;
    const FixedText<50> cached = rec.Beizhu;
    FillBirthRec(row, rec);
    rec.Flags = flags;
    rec.Beizhu = cached;
    beizhu = RTrimBlanks(row.Beizhu);
    return 1;
}

int16_t GetBirthByTel(const QString& tel, QString& About, QString& Nichen, QString& Type, QString& Sex,
                      QString& Chenhu, QString& gdTel, QString& Beizhu, QString& strSr, QString& strHr,
                      int16_t& intNums, QString& Duanxin, QString& Class, QString& QQ_MSN, QString& Company,
                      QString& Address, QString& SfzNo, QString& strPic, QString& No, QString& NoType,
                      int32_t& Jifen, QString& jsNo, std::array<QString, 8>& AboutFj,
                      std::array<QString, 8>& strSrFj)
{
    Db& cn = *g().gCnWork;
    Query q(cn, QStringLiteral("SELECT * FROM birthday WHERE Tel = ?"), {tel});
    BirthColumns cols;
    BirthRow row;
    int rows = 0;
    if (cols.resolve(q, false) && q.next()) {
        // A second step that succeeds is enough to know the number is not unique, so counting
        // stops there and 2 stands for two or more.
        rows = 1;
        if (cols.read(q, row) && q.next())
            rows = 2;
    }
    if (!q.ok())
        return int16_t(AdoErrorCode(cn));
    if (rows != 1)
        return int16_t(rows);

    About = row.About;
    Nichen = row.Nichen;
    Type = row.Type;
    Sex = row.Sex;
    Chenhu = row.Chenhu;
    gdTel = row.gdTel;
    Beizhu = RTrimBlanks(row.Beizhu);
    strSr = row.strSr;
    strHr = row.strHr;
    intNums = int16_t(row.intNums);
    Duanxin = row.Duanxin;
    Class = row.Class;
    QQ_MSN = row.QQ_MSN;
    Company = row.Company;
    Address = row.Address;
    SfzNo = row.SfzNo;
    strPic = row.strPic;
    No = row.No;
    NoType = row.NoType;
    Jifen = int32_t(row.Jifen);
    jsNo = row.jsNo;
    for (size_t k = 0; k < 8; ++k) {
        // A caller that reuses its arrays for another contact has to empty them first, since
        // skipped positions would still show the earlier texts.
        if (IsNonBlank(row.AboutFj[k]) && IsNonBlank(row.strSrFj[k])) {
            AboutFj[k] = row.AboutFj[k];
            strSrFj[k] = row.strSrFj[k];
        }
    }
    return 1;
}

int16_t GetBeizhuFromMdb(int32_t id, QString& beizhu)
{
    Db& cn = *g().gCnWork;
    Query q(cn, QStringLiteral("SELECT Beizhu FROM birthday WHERE ID = ?"), {id});
    if (q.next()) {
        // Reading the column can fail too, so the text waits in a local until q is known to be
        // good.
        const QString b = q.textOrEmpty("Beizhu");
        if (q.ok()) {
            beizhu = b;
            return 1;
        }
    }
    if (!q.ok())
        return int16_t(AdoErrorCode(cn));
    return 0;
}
