/*
 * Turns the cached contacts into eight sorted tables of text that Qt views can show. ContactLists
 * marks its models stale and empties them on each rebuild, and copies a list's contacts out of
 * g().gBirth only when that list is asked for. Each copied contact passes through ListRowTexts,
 * and the model then sorts the rows and maps each Id to its row. Searches, ticks and key lookups
 * work on those sorted rows, so a row number holds only until the next sort or reset, whereas the
 * Id stays with its contact.
 */
#include "core/contact_list.h"

#include "core/station.h"
#include "core/tab_type.h"
#include "platform/ansi_codec.h"

#include <algorithm>
#include <memory>

namespace {

// The position in this table is the column number used everywhere: ListRowTexts fills its cells in
// the same order, and searchable() names columns by number, so a column moved here must move there
// too.
const ListColumnInfo kContactListColumns[kListColumns] = {
    {"姓名", 1200, false},      {"类别", 1000, true},       {"部门/类型", 1500, false}, {"移动电话", 1450, false},
    {"其他电话", 1440, false},  {"出生日期", 2200, true},   {"结婚日期", 2200, true},   {"回访日期", 2200, false},
    {"卡号", 1440, false},      {"卡型", 1440, false},      {"积分/金额", 1500, false}, {"介绍卡号", 1440, false},
    {"提醒天数", 1450, true},   {"短信提醒", 1440, false},  {"性别", 1440, false},      {"昵称", 1000, false},
    {"称谓", 1440, false},      {"QQ/MSN", 1640, false},    {"公司名称", 2200, false},  {"地址", 2500, false},
    {"身份证号", 2100, false},  {"照片", 1440, false},      {"备注", 3000, false},      {"附加提醒1", 3140, false},
    {"附加提醒2", 3140, false}, {"附加提醒3", 3140, false}, {"附加提醒4", 3140, false}, {"附加提醒5", 3140, false},
    {"附加提醒6", 3140, false}, {"附加提醒7", 3140, false}, {"附加提醒8", 3140, false},
};

bool searchable(int col)
{
    switch (col) {
    case 1: case 2: case 9: case 10: case 12: case 13: case 14: case 16: return false;
    // The range test matters to ListSearchName, which indexes the table without clamping once this
    // returns true.
    default: return col >= 0 && col < kListColumns;
    }
}

// The sort order of the lists: the code page's byte order, letters without
// regard to case.
QByteArray sortKey(const QString& text)
{
    // Keys are compared as bytes, so numbers sort as text as well: 100 points come before 20,
    // because '1' is below '2'.
    QByteArray b = ToAnsi(text);
    for (char& c : b)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return b;
}

}  // namespace

// A column outside the table gets the nearest end: -1 gives column 0 and 40 gives column 30.
const ListColumnInfo& ListColumn(int col) { return kContactListColumns[std::clamp(col, 0, kListColumns - 1)]; }

QString ListSearchName(int col)
{
    if (!searchable(col))
        return QString();
    return QLatin1Char('[') + QString::fromUtf8(kContactListColumns[col].header) + QStringLiteral("]查询");
}

// An empty search name means that the column can't be searched, and the tip then asks for a click
// on a header. Column 0 gives "当前按[姓名]查询" followed by the common ending.
QString FoundTipAfterSwitch(int sortColumn)
{
    const QString name = ListSearchName(sortColumn);
    return (name.isEmpty() ? QStringLiteral("请先点击相应的标题栏") : QStringLiteral("当前按") + name) +
           QStringLiteral(",输入查找的内容后,点击查找按钮");
}

QString FoundTipAfterHeaderClick(int sortColumn)
{
    const QString name = ListSearchName(sortColumn);
    return (name.isEmpty() ? QStringLiteral("请先点击可查询的标题栏") : QStringLiteral("当前按") + name) +
           QStringLiteral(",输入查找的内容后,回车或点击查找按钮");
}

std::array<QString, kListColumns> ListRowTexts(const BirthRec& r)
{
    std::array<QString, kListColumns> c;
    c[0] = TrimBlanks(r.About);
    c[1] = TrimBlanks(r.Type);
    c[2] = TrimBlanks(r.Class);
    c[3] = TrimBlanks(r.Tel);
    c[4] = TrimBlanks(r.gdTel);
    c[5] = TrimBlanks(r.strSr);
    c[6] = TrimBlanks(r.strHr);
    c[7] = TrimBlanks(r.strHfr);
    c[8] = TrimBlanks(r.No);
    c[9] = TrimBlanks(r.NoType);
    c[10] = QString::number(r.Jifen);
    c[11] = TrimBlanks(r.jsNo);
    c[12] = QString::number(r.intNums);
    c[13] = TrimBlanks(r.Duanxin);
    c[14] = TrimBlanks(r.Sex);
    c[15] = TrimBlanks(r.Nichen);
    c[16] = TrimBlanks(r.Chenhu);
    c[17] = TrimBlanks(r.QQ_MSN);
    c[18] = TrimBlanks(r.Company);
    c[19] = TrimBlanks(r.Address);
    c[20] = TrimBlanks(r.SfzNo);
    c[21] = TrimBlanks(r.strPic);
    // Only trailing spaces go; a remark keeps its leading ones, unlike the cells above.
    QString remark = r.Beizhu;
    while (remark.endsWith(QLatin1Char(' ')))
        remark.chop(1);
    c[22] = remark;
    // Extra reminder k goes to column 23 + k, so the last (k = 7) fills column 30. With its name
    // or its date blank the cell stays empty, which keeps a lone ":" out of the list.
    for (size_t k = 0; k < 8; ++k) {
        const QString name = TrimBlanks(r.AboutFj[k]);
        const QString date = TrimBlanks(r.strSrFj[k]);
        if (!name.isEmpty() && !date.isEmpty())
            c[23 + k] = name + QLatin1Char(':') + date;
    }
    return c;
}

// ---------------------------------------------------------------------------

ContactListModel::ContactListModel(QObject* parent) : QAbstractTableModel(parent) {}

// A reset makes views drop their selection and persistent indexes, so sorting between begin and
// end needs no index mapping, unlike sortBy.
void ContactListModel::setRows(std::vector<Row> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    sortRows();
    endResetModel();
}

void ContactListModel::sortBy(int col)
{
    if (col < 0 || col >= kListColumns)
        return;
    // Must come before persistentIndexList(): views and selection models may create persistent
    // indexes in answer to this signal, and those have to be moved too.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // The Ids are noted before the sort, since afterwards the old row numbers point at other
    // contacts.
    std::vector<int32_t> ids;
    ids.reserve(size_t(before.size()));
    for (const QModelIndex& i : before)
        ids.push_back(id(i.row()));
    sortColumn_ = col;
    sortRows();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype k = 0; k < before.size(); ++k)
        after << index(rowOfId(ids[size_t(k)]), before[k].column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ContactListModel::sortRows()
{
    const size_t n = rows_.size();
    // Keys are built once per row rather than in each comparison, which would convert the text
    // again and again.
    std::vector<QByteArray> keys(n);
    for (size_t i = 0; i < n; ++i)
        keys[i] = sortKey(rows_[i].cells[size_t(sortColumn_)]);
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = i;
    // order[to] is the old position of the row that belongs at `to`. The stable sort leaves rows
    // with equal keys in their previous order: cache order after setRows, the order of the last
    // sort after sortBy.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    // Rows move into their places along the permutation's cycles: no second
    // list of rows is made (its fresh memory cost more than the moves).
    std::vector<bool> placed(n);
    for (size_t i = 0; i < n; ++i) {
        if (placed[i])
            continue;
        // Lifting out row i leaves a gap that the cycle fills step by step. With order {2, 0, 1},
        // row 0 is lifted, old row 2 moves to 0, old row 1 moves to 2, and the lifted row lands at
        // 1.
        Row moving = std::move(rows_[i]);
        size_t to = i;
        for (;;) {
            placed[to] = true;
            const size_t from = order[to];
            if (from == i) {
                rows_[to] = std::move(moving);
                break;
            }
            rows_[to] = std::move(rows_[from]);
            to = from;
        }
    }
    rowById_.clear();
    rowById_.reserve(qsizetype(n));
    // Runs backwards because insert() replaces an earlier entry: should an Id occur twice, the
    // upper row is the one found.
    for (size_t i = n; i-- > 0;)
        rowById_.insert(rows_[i].id, int(i));
}

// "R12" looks up Id 12; "R" alone, "r12" and "R1x" give -1.
int ContactListModel::rowOfKey(const QString& key) const
{
    if (!key.startsWith(QLatin1Char('R')))
        return -1;
    bool ok = false;
    const int32_t wanted = key.mid(1).toInt(&ok);
    return ok ? rowOfId(wanted) : -1;
}

int ContactListModel::rowOfId(int32_t wanted) const
{
    return rowById_.value(wanted, -1);
}

int ContactListModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent must report 0, or views would take the table for a
    // tree.
    return parent.isValid() ? 0 : int(rows_.size());
}

int ContactListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kListColumns; }

QVariant ContactListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int((ListColumn(index.column()).centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role == Qt::CheckStateRole && checkable_ && index.column() == 0)
        return ticked(index.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool ContactListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !checkable_ || !index.isValid() || index.column() != 0 || index.row() >= count())
        return false;
    // The tick is stored before userTicked goes out, so a receiver reading ticked() sees the new
    // state.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    Q_EMIT userTicked(index.row());
    return true;
}

Qt::ItemFlags ContactListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (checkable_ && index.isValid() && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

void ContactListModel::setCheckable(bool on)
{
    checkable_ = on;
    for (Row& r : rows_)
        r.ticked = false;
    // An empty list has no last row to name in the range, so nothing is signalled.
    if (!rows_.empty())
        Q_EMIT dataChanged(index(0, 0), index(count() - 1, 0));
}

void ContactListModel::setTicked(int row, bool on)
{
    // An unchanged tick sends no dataChanged, and a row out of range is ignored.
    if (row < 0 || row >= count() || rows_[size_t(row)].ticked == on)
        return;
    rows_[size_t(row)].ticked = on;
    const QModelIndex i = index(row, 0);
    Q_EMIT dataChanged(i, i, {Qt::CheckStateRole});
}

QVariant ContactListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kListColumns)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(ListColumn(section).header);
    if (role == Qt::TextAlignmentRole)
        return int((ListColumn(section).centre ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

// The requested order is dropped, so a view asking for descending still gets ascending rows.
void ContactListModel::sort(int column, Qt::SortOrder) { sortBy(column); }

// ---------------------------------------------------------------------------

ContactLists::ContactLists()
{
    for (auto& l : lists_)
        l = std::make_unique<ContactListModel>();
}

namespace {

// The list (0..7) of a cached contact: its category's tab, an unknown one in the first.
size_t listOf(const BirthRec& r) { return size_t(std::clamp(GetTypeIndex(TrimBlanks(r.Type)), 1, 8) - 1); }

}  // namespace

// Counting costs one pass over the cache and builds no texts. Emptying the models also discards
// their ticks, while sortColumn_ survives for the next fill.
void ContactLists::MyDisplayBirth()
{
    const Station& s = g();
    counts_ = {};
    if (s.gBirthHave)
        for (const BirthRec& r : s.gBirth)
            ++counts_[listOf(r)];
    for (size_t i = 0; i < size_t(kListCount); ++i) {
        stale_[i] = true;
        lists_[i]->setRows({});
    }
}

void ContactLists::fill(int i) const
{
    const size_t k = size_t(i);
    if (!stale_[k])
        return;
    // Cleared before setRows, whose reset signals may lead a receiver back to list(i): the nested
    // call then returns at once instead of filling again.
    stale_[k] = false;
    const Station& s = g();
    std::vector<ContactListModel::Row> rows;
    // The count from the rebuild is only a size hint; the rows come from the cache as it is now
    // and may be more or fewer.
    rows.reserve(counts_[k]);
    if (s.gBirthHave)
        for (const BirthRec& r : s.gBirth)
            if (listOf(r) == k)
                rows.push_back({r.Id, ListRowTexts(r)});
    lists_[k]->setRows(std::move(rows));
}

int ContactLists::myAllNums() const
{
    int n = 0;
    // A stale list is empty, so its count from the rebuild stands in for it. This gives the total
    // without filling any list.
    for (size_t i = 0; i < size_t(kListCount); ++i)
        n += stale_[i] ? int(counts_[i]) : lists_[i]->count();
    return n;
}
