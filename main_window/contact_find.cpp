/*
 * Looks for typed text in the rows of one contact list and reports what should happen, without
 * selecting or opening anything itself. RunFind trims the text, takes the list's sort column as
 * the field to search and then picks one of two searches. The list search tests the cell texts on
 * show; the database search collects contact IDs and maps them back to rows of the same list. Both
 * fill a FindOutcome, which the caller acts on.
 */
#include "contact_find.h"

#include "core/contact_list.h"

#include "core/database.h"
#include "core/like.h"
#include "core/station.h"

namespace {

struct SearchColumn {
    int col;
    const char* name;
    const char* dbColumn;
};

// The numbers are the list's own column indexes, so they must follow any reordering of the list.
// Columns missing here, such as 1, 2, 9 and 10, cannot be searched, and RunFind answers with a
// hint instead.
const SearchColumn kSearch[] = {
    {0, "姓名", "About"},        {3, "移动电话", "Tel"},       {4, "其他电话", "gdTel"},   {5, "出生日期", "strSr"},
    {6, "结婚日期", "strHr"},    {7, "回访日期", "strHfr"},    {8, "卡号", "No"},          {11, "介绍卡号", "jsNo"},
    {15, "昵称", "Nichen"},      {17, "QQ/MSN", "QQ_MSN"},     {18, "公司名称", "Company"}, {19, "地址", "Address"},
    {20, "身份证号", "SfzNo"},   {21, "照片", "strPic"},       {22, "生日备注", "Beizhu"},
    {23, "附加提醒1", "AboutFj0"}, {24, "附加提醒2", "AboutFj1"}, {25, "附加提醒3", "AboutFj2"},
    {26, "附加提醒4", "AboutFj3"}, {27, "附加提醒5", "AboutFj4"}, {28, "附加提醒6", "AboutFj5"},
    {29, "附加提醒7", "AboutFj6"}, {30, "附加提醒8", "AboutFj7"},
};

const SearchColumn* searchColumn(int col)
{
    for (const SearchColumn& s : kSearch)
        if (s.col == col)
            return &s;
    return nullptr;
}

QString notFound(const QString& name)
{
    return QStringLiteral("按") + name + QStringLiteral("查询没找到相应的生日记录！");
}

QString found(const QString& name, int n)
{
    return QStringLiteral("按") + name + QStringLiteral("查询,共找到%1条生日记录！").arg(n);
}

}  // namespace

QString FindColumnName(int col)
{
    const SearchColumn* s = searchColumn(col);
    return s ? QString::fromUtf8(s->name) : QString();
}

QString FindDbColumn(int col)
{
    const SearchColumn* s = searchColumn(col);
    return s ? QString::fromLatin1(s->dbColumn) : QString();
}

// The selection is left alone when nothing matches, because changeSelection is set only after the
// empty case has returned.
FindOutcome FindInList(const ContactListModel& list, int col, const QString& trimmed)
{
    FindOutcome out;
    const QString name = FindColumnName(col);
    // A malformed pattern finds nothing.
    const LikePattern pattern(QLatin1Char('*') + trimmed + QLatin1Char('*'));
    for (int row = 0; row < list.count(); ++row)
        if (pattern.matches(list.text(row, col)))
            out.rows.push_back(row);
    if (out.rows.empty()) {
        out.status = notFound(name);
        return out;
    }
    out.changeSelection = true;
    out.status = found(name, int(out.rows.size()));
    out.open = out.rows.size() == 1;
    return out;
}

FindOutcome FindInDatabase(const ContactListModel& list, int tab, int col, const QString& trimmed)
{
    FindOutcome out;
    const QString name = FindColumnName(col);
    // A column name cannot be bound as a parameter, so it is joined into the SQL while the typed
    // text is bound. The name must not be empty here; RunFind turns unknown columns away
    // beforehand.
    const QString column = FindDbColumn(col);  // from the fixed table only
    const Station& s = g();
    QString sql = QStringLiteral("SELECT ID FROM birthday WHERE ") + column + QStringLiteral(" LIKE ?");
    QVariantList params{QString(QLatin1Char('%') + trimmed + QLatin1Char('%'))};
    if (tab >= 1 && tab <= 7) {
        sql += QStringLiteral(" AND Type = ?");
        params << s.gTabType[1][size_t(tab)];
    } else {
        // Tab 8 collects every contact whose category is none of the seven captions. NULL needs
        // its own test, because NOT IN is never true for a NULL value.
        sql += QStringLiteral(" AND (Type IS NULL OR Type NOT IN (?, ?, ?, ?, ?, ?, ?))");
        for (size_t k = 1; k <= 7; ++k)
            params << s.gTabType[1][k];
    }
    sql += QStringLiteral(" ORDER BY ") + column;

    Db& db = *s.gCnWork;
    std::vector<int32_t> ids;
    {
        Query q(db, sql, params);
        while (q.next())
            ids.push_back(int32_t(q.integer(0)));
        // next() returns false at the end of the rows and on a failure alike, so ok() has to be
        // asked before the IDs are used.
        if (!q.ok()) {
            // A network fault sets just the flag and leaves the status empty; other errors become
            // a message.
            if (AdoErrorCode(db) == -2)
                out.netError = true;
            else
                out.status = DamageOr(db, QStringLiteral("生日记录读取失败"), QStringLiteral("共享冲突,查询生日记录失败！"));
            return out;
        }
    }
    if (ids.empty()) {
        out.status = notFound(name);
        return out;
    }
    out.changeSelection = true;
    for (int32_t id : ids) {
        const int row = list.rowOfId(id);
        if (row < 0) {
            // A row the list does not show: the rows selected so far stay.
            out.status = QStringLiteral("共享冲突,查询生日记录失败！");
            return out;
        }
        out.rows.push_back(row);
    }
    out.status = found(name, int(ids.size()));
    // Reached only when each ID was found in the list, so a single hit can be opened from its row.
    out.open = ids.size() == 1;
    return out;
}

FindOutcome RunFind(const ContactListModel& list, int tab, const QString& text)
{
    const QString trimmed = TrimBlanks(text);
    if (trimmed.isEmpty()) {
        FindOutcome out;
        out.status = QStringLiteral("查询内容为空,不能查询!");
        return out;
    }
    const int col = list.sortColumn();
    if (FindColumnName(col).isEmpty()) {
        FindOutcome out;
        out.status = QStringLiteral("可以按姓名、昵称、移动电话、其他电话、出生日期、结婚日期、QQ/MSN、公司名称、地址、"
                                    "身份证号、照片、卡号、介绍卡号、备注、附加提醒1-8等查询！");
        return out;
    }
    const Station& s = g();
    const bool offlineSlave = s.gSetup.strC_S.str() == QLatin1String("C") && !s.gOnLine;
    return offlineSlave ? FindInDatabase(list, tab, col, trimmed) : FindInList(list, col, trimmed);
}
