#pragma once
// The eight category lists of contacts as item models, as the main window
// and the note SMS recipient picker show them: one row per cached contact, 31
// columns of text, key "R" + Id, kept sorted ascending by the text of the
// list's sort column.
#include "core/helpers.h"
#include "core/records.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <vector>

constexpr int kListColumns = 31;
constexpr int kListCount = 8;

struct ListColumnInfo {
    const char* header;
    int width;   // twips
    bool centre; // else left
};
const ListColumnInfo& ListColumn(int col);

// "[姓名]查询" of a searchable column, "" for the others.
QString ListSearchName(int col);
// The tooltip of txtFound after a tab switch and after a header click.
QString FoundTipAfterSwitch(int sortColumn);
QString FoundTipAfterHeaderClick(int sortColumn);

// The 31 cell texts of a contact as the lists show them.
std::array<QString, kListColumns> ListRowTexts(const BirthRec& rec);

class ContactListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        int32_t id = 0;
        std::array<QString, kListColumns> cells;
        bool ticked = false;  // its check box, while the list shows them
    };

    explicit ContactListModel(QObject* parent = nullptr);

    // Replaces every row (given in cache order) and sorts by the sort column.
    void setRows(std::vector<Row> rows);
    int sortColumn() const { return sortColumn_; }
    // Makes `col` the sort column and re-sorts ascending by its text.
    void sortBy(int col);

    int count() const { return int(rows_.size()); }
    int32_t id(int row) const { return rows_[size_t(row)].id; }
    QString key(int row) const { return QStringLiteral("R%1").arg(id(row)); }
    const QString& text(int row, int col) const { return rows_[size_t(row)].cells[size_t(col)]; }
    // The row with this key, -1 for none.
    int rowOfKey(const QString& key) const;
    int rowOfId(int32_t id) const;

    // Check boxes in front of the names (the group send): switching them on
    // or off unticks every row. A tick set here is not reported; one the user
    // sets is, through userTicked.
    void setCheckable(bool on);
    bool checkable() const { return checkable_; }
    bool ticked(int row) const { return rows_[size_t(row)].ticked; }
    void setTicked(int row, bool on);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Always ascending, as the lists sort.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    void userTicked(int row);

private:
    void sortRows();
    std::vector<Row> rows_;
    bool checkable_ = false;
    QHash<int32_t, int> rowById_;
    int sortColumn_ = 0;
};

// The eight lists; list i belongs to tab i + 1. A rebuild fills a list when
// it is first asked for, so a start fills only the list it shows.
class ContactLists {
public:
    ContactLists();
    ContactListModel& list(int i)
    {
        fill(i);
        return *lists_[size_t(i)];
    }
    const ContactListModel& list(int i) const
    {
        fill(i);
        return *lists_[size_t(i)];
    }
    // Rebuilds all eight lists from g().gBirth; each keeps its sort column.
    void MyDisplayBirth();
    // Rows of all eight lists.
    int myAllNums() const;
    // Has list i been filled since the rebuild? (Only a filled list holds ticks.)
    bool filled(int i) const { return !stale_[size_t(i)]; }

private:
    void fill(int i) const;

    // A list not yet filled since the rebuild is empty; it is filled from the
    // cache as it then is. counts_: each list's rows at the rebuild.
    mutable std::array<std::unique_ptr<ContactListModel>, kListCount> lists_;
    mutable std::array<bool, kListCount> stale_{};
    std::array<size_t, kListCount> counts_{};
};
