#pragma once
// The record list both import previews show: a view over the rows the import
// holds, with their ticks and counters, sorting by a column, and the legend
// of its duplicate marks.
#include "preview_list.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QTreeView;
class QWidget;

// The rows as the list shows them: their 50 columns, the tick of column 0 and
// the colour of a repeated contact's name. A row costs the list nothing
// beyond its place and its tick.
class PreviewListModel : public QAbstractTableModel {
public:
    explicit PreviewListModel(const std::vector<PreviewRow>& rows, QObject* parent = nullptr);

    const PreviewList& list() const { return list_; }
    // Shows `rows` (as the loader left them) in place of the rows before.
    void setRows(const std::vector<PreviewRow>& rows);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Always ascending, whatever the order asked.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Ticks every row, or none, told as one change of them all.
    void tickAll(bool on);

private:
    PreviewList list_;
    QStringList titles_;
};

// The record list ListView2 over `model`, with its tooltip. `ticksChanged`
// runs after the user or the model changed ticks; `titleClicked` is given the
// column of a title the user clicked.
QTreeView* MakeRecordList(QWidget* parent, PreviewListModel* model, const std::function<void()>& ticksChanged,
                          const std::function<void(int)>& titleClicked);

// The word as rich text in the colour of the rows with that duplicate mark.
QString MarkWord(const QString& word, int mark);

// Writes the number of rows and of ticked rows into the two counters;
// returns the ticked count.
int ShowTickCounts(const PreviewList& list, QLabel* all, QLabel* ticked);

// Sorts ascending by the column and shows the sort mark on its title.
void SortByColumn(QTreeView* view, int column);

// Sets a status panel's text and, at most every tenth of a second, paints it
// at once: an import runs to its end without yielding to the event loop, and
// its progress would otherwise show only when it is over.
void SetPanelNow(QLabel* panel, const QString& text);
