/*
 * Builds parameterised SQL for the note and category tables and turns each outcome into a return
 * code or flag. Adding and rewriting a note share one path: noteValues splits the recipient text
 * with JsOptToColumns and lays the values out in the order of kColumns, from which both statements
 * take their column names. GetJsOptStr goes the other way, from the stored columns back to a
 * recipient text.
 */
#include "js_store.h"

#include "core/database.h"
#include "core/delete_ids.h"
#include "core/station.h"

namespace {

// noteValues compares the recipient text with this exactly, without trimming; the word with a
// blank behind it would be read as a list and refused.
const QString kJsStoreNo = QStringLiteral("否");

Db& cn() { return g().gCnLocal; }

QString noTab(QString s) { return s.remove(QLatin1Char('\t')); }

// The values of one note, bound in the column order of kColumns.
bool noteValues(const QString& strTitle, const QString& strIsGl, const QDate& datStart, const QString& strIsEnd,
                const QDate& datEnd, const QString& strTime, const QString& strStyle, int16_t intNum1,
                uint8_t intNum2, const QString& recipients, const QString& strContent, const QString& strFlag,
                const QString& strBeizhu, const QString& strLeiBie, const QString& strProcDate,
                const QString& strPic, QVariantList& v)
{
    // Without SMS this record stays empty, so the six recipient columns are bound empty. With SMS,
    // a text holding no whole item ends the save before any SQL runs.
    JsRecipients r;
    const bool sms = recipients != kJsStoreNo;
    if (sms && !JsOptToColumns(recipients, r))
        return false;
    // A TAB would break the note file's lines.
    v = {noTab(strTitle), strIsGl,   datStart,  strIsEnd,    datEnd,      strTime,     strStyle,
         int(intNum1),    int(intNum2), sms ? QStringLiteral("是") : kJsStoreNo, r.strCaption, r.strSrId, r.strType,
         r.strNichen,     r.strChenhu, r.strTel, strContent,  strFlag,     strBeizhu,   strLeiBie,
         strProcDate,     strPic};
    return true;
}

// Position is the only link between these 22 names and the 22 values in noteValues. A new column
// must go in at the same place in both, or the values behind it land in the wrong columns.
const char* const kColumns[] = {"strTitle", "strIsGl",  "datStart", "strIsEnd",  "datEnd",    "strTime",
                                "strStyle", "intNum1",  "intNum2",  "strOpt",    "strCaption", "strSrId",
                                "strType",  "strNichen", "strChenhu", "strTel",  "strContent", "strFlag",
                                "strBeizhu", "strLeiBie", "strProcDate", "strPic"};

}  // namespace

bool JsOptToColumns(const QString& list, JsRecipients& out)
{
    // "Li[ 7 A B C 139]" splits into the six tokens "Li[", "7", "A", "B", "C" and "139]". An empty
    // field still gives an empty token because split keeps empty parts, but a field must not
    // contain a blank itself, or every later token shifts.
    const QStringList t = list.split(QLatin1Char(' '));
    // The integer division drops an incomplete tail: 13 tokens give two recipients, and fewer than
    // six give none.
    const qsizetype groups = t.size() / 6;
    if (groups == 0)
        return false;
    QStringList c[6];
    for (qsizetype grp = 0; grp < groups; ++grp) {
        const QString* p = &t[grp * 6];
        // Cuts the "[" behind the name, as the sixth token below loses its "]". The last character
        // goes without a look at what it is; chopping 0 leaves an empty token alone.
        c[0] << p[0].chopped(p[0].isEmpty() ? 0 : 1);
        for (int i = 1; i < 5; ++i)
            c[i] << p[i];
        c[5] << p[5].chopped(p[5].isEmpty() ? 0 : 1);
    }
    const QString sep = QStringLiteral(" ");
    out = {c[0].join(sep), c[1].join(sep), c[2].join(sep), c[3].join(sep), c[4].join(sep), c[5].join(sep)};
    return true;
}

int32_t AddJsToMdb(const QString& strTitle, const QString& strIsGl, const QDate& datStart, const QString& strIsEnd,
                   const QDate& datEnd, const QString& strTime, const QString& strStyle, int16_t intNum1,
                   uint8_t intNum2, const QString& recipients, const QString& strContent, const QString& strFlag,
                   const QString& strBeizhu, const QString& strLeiBie, const QString& strProcDate,
                   const QString& strPic)
{
    QVariantList v;
    if (!noteValues(strTitle, strIsGl, datStart, strIsEnd, datEnd, strTime, strStyle, intNum1, intNum2, recipients,
                    strContent, strFlag, strBeizhu, strLeiBie, strProcDate, strPic, v))
        return -1;
    QStringList cols, marks;
    for (const char* c : kColumns) {
        cols << QString::fromLatin1(c);
        marks << QStringLiteral("?");
    }
    const QString sql = QStringLiteral("INSERT INTO JsTx (") + cols.join(QLatin1Char(',')) +
                        QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!cn().exec(sql, v))
        return -1;
    // Read on the same connection directly after the insert, before another insert can replace the
    // value.
    return int32_t(cn().lastInsertId());
}

int16_t EditJsToMdb(int32_t Id, const QString& strTitle, const QString& strIsGl, const QDate& datStart,
                    const QString& strIsEnd, const QDate& datEnd, const QString& strTime, const QString& strStyle,
                    int16_t intNum1, uint8_t intNum2, const QString& recipients, const QString& strContent,
                    const QString& strFlag, const QString& strBeizhu, const QString& strLeiBie,
                    const QString& strProcDate, const QString& strPic)
{
    QVariantList v;
    if (!noteValues(strTitle, strIsGl, datStart, strIsEnd, datEnd, strTime, strStyle, intNum1, intNum2, recipients,
                    strContent, strFlag, strBeizhu, strLeiBie, strProcDate, strPic, v))
        return -1;
    QStringList sets;
    for (const char* c : kColumns)
        sets << QString::fromLatin1(c) + QStringLiteral("=?");
    // The ID is bound last because its placeholder stands in the WHERE clause, behind those of the
    // SET list.
    v << Id;
    return cn().exec(QStringLiteral("UPDATE JsTx SET ") + sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE ID=?"),
                     v)
               ? 1
               : -1;
}

int16_t EditJsProcDate(int32_t Id, const QString& strProcDate)
{
    return cn().exec(QStringLiteral("UPDATE JsTx SET strProcDate=? WHERE ID=?"), {strProcDate, Id}) ? 1 : -1;
}

int16_t DelJsFromMdb(const std::vector<int32_t>& Ids)
{
    return DeleteByIds(cn(), QStringLiteral("JsTx"), Ids) ? 1 : -1;
}

int16_t MyJsAboutHave(const QString& strTitle, const QDate& datStart, const QString& strTime,
                      const QString& strStyle)
{
    Query q(cn(),
            QStringLiteral("SELECT count(*) FROM JsTx WHERE strTitle=? COLLATE NOCASE AND datStart=? "
                           "AND strTime=? COLLATE NOCASE AND strStyle=? COLLATE NOCASE"),
            {strTitle, datStart, strTime, strStyle});
    // count(*) gives a row even when nothing matches, so a missing row means a failed query and
    // not "none".
    if (!q.next() || !q.ok())
        return -1;
    return q.integer(0) > 0 ? 1 : 0;
}

int16_t GetJsBeizhuFromMdb(int32_t Id, QString& remark)
{
    Query q(cn(), QStringLiteral("SELECT strBeizhu FROM JsTx WHERE ID=?"), {Id});
    if (q.next()) {
        // Held in a local until ok() has confirmed the read, so that an error leaves the caller's
        // remark as it was.
        const QString r = q.textOrEmpty(0);
        if (!q.ok())
            return -1;
        remark = r;
        return 1;
    }
    return q.ok() ? 0 : -1;
}

QString GetJsOptStr(const QString& strOpt, const QString& strCaption, const QString& strSrId,
                    const QString& strType, const QString& strNichen, const QString& strChenhu,
                    const QString& strTel)
{
    if (strOpt.trimmed() != QStringLiteral("是"))
        return strOpt.trimmed();
    const QChar sp(QLatin1Char(' '));
    const QStringList names = strCaption.split(sp), ids = strSrId.split(sp), types = strType.split(sp),
                      nichens = strNichen.split(sp), chenhus = strChenhu.split(sp), tels = strTel.split(sp);
    // The names decide how many items there are. A column with fewer values gives empty texts for
    // the missing places, and the item keeps its blanks, so JsOptToColumns still finds six tokens
    // in it.
    auto at = [](const QStringList& l, qsizetype i) { return i < l.size() ? l[i] : QString(); };
    QStringList items;
    for (qsizetype i = 0; i < names.size(); ++i)
        items << names[i] + QStringLiteral("[ ") + at(ids, i) + sp + at(types, i) + sp + at(nichens, i) + sp +
                     at(chenhus, i) + sp + at(tels, i) + QLatin1Char(']');
    return items.join(sp);
}

void GetJsLeiBieFromJsTx()
{
    QStringList found;
    {
        // The names are collected first and the query leaves its scope before the inserts start on
        // the same connection. A failed read stores none of them.
        Query q(cn(), QStringLiteral("SELECT DISTINCT strLeiBie FROM JsTx ORDER BY strLeiBie"));
        while (q.next())
            found << q.textOrEmpty(0).trimmed();
        if (!q.ok())
            return;
    }
    for (const QString& c : found)
        if (!c.isEmpty())
            AddJsLeiBieToMdb(c);
}

void AddJsLeiBieToMdb(const QString& category)
{
    // The result is dropped, so one refused category does not stop the loop in
    // GetJsLeiBieFromJsTx. The text is stored as given; trimming is up to the caller.
    cn().exec(QStringLiteral("INSERT INTO JsTxLeiBie (Class) VALUES (?)"), {category});
}

bool AddDelJsLeiBieToMdb(int flag, const QString& category)
{
    if (flag == 1)
        return cn().exec(QStringLiteral("INSERT INTO JsTxLeiBie (Class) VALUES (?)"), {category.trimmed()});
    return cn().exec(QStringLiteral("DELETE FROM JsTxLeiBie WHERE Class=?"), {category.trimmed()});
}

bool ReadJsLeiBie(QStringList& out)
{
    out.clear();
    // GB must be a collation the connection knows; with an unknown one the statement fails and the
    // list stays empty.
    Query q(cn(), QStringLiteral("SELECT Class FROM JsTxLeiBie ORDER BY Class COLLATE GB"));
    while (q.next())
        out << q.textOrEmpty(0).trimmed();
    // The loop ends on an error as well as after the last row; ok() tells the two apart.
    return q.ok();
}

QString JsLeiBieReadFailure()
{
    return DamageOr(cn(), QStringLiteral("记事类别读取失败"), QStringLiteral("提取记事类别出错!"));
}
