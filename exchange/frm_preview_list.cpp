/*
 * Shows a PreviewList, which holds the order and the ticks, in a tree view and keeps the two in
 * step through Qt's model signals. A tick goes through setData or tickAll to dataChanged and from
 * there to the ticksChanged callback. SortByColumn has the model reorder the list and then marks
 * the title. SetPanelNow stands apart: it paints a status label during long work and keeps its
 * paint times in one unlocked static table, so it belongs on the GUI thread.
 */
#include "frm_preview_list.h"

#include "platform/services.h"

#include <QBrush>
#include <QColor>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVariant>

namespace {

// A tree view measures again every row of a range whose data changed, to
// refresh its height: seconds when all of a long list are ticked at once. A
// tick changes no row's height, so such a change only draws the list anew.
class RecordView : public QTreeView {
public:
    using QTreeView::QTreeView;

    // The short way needs a range of more than one cell and the check state as the sole role,
    // which is what tickAll sends for two rows or more. A single tick or a change of other roles
    // takes the usual path.
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override
    {
        if (topLeft != bottomRight && roles == QList<int>{Qt::CheckStateRole})
            viewport()->update();
        else
            QTreeView::dataChanged(topLeft, bottomRight, roles);
    }
};

}  // namespace

PreviewListModel::PreviewListModel(const std::vector<PreviewRow>& rows, QObject* parent)
    : QAbstractTableModel(parent), list_(rows), titles_(PreviewTitles())
{
}

void PreviewListModel::setRows(const std::vector<PreviewRow>& rows)
{
    // A reset makes the view drop its selection and current row, since no old row has a
    // counterpart among the new ones.
    beginResetModel();
    list_ = PreviewList(rows);
    endResetModel();
}

// A valid parent is a row of this flat table and has no children; answering 0 keeps the tree view
// from nesting.
int PreviewListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.size(); }

int PreviewListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(titles_.size());
}

QVariant PreviewListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= list_.size())
        return {};
    switch (role) {
    case Qt::DisplayRole: return list_.row(index.row()).columns.at(index.column());
    case Qt::CheckStateRole:
        // The other columns answer with an empty value, which makes the view draw no box there.
        if (index.column() == 0)
            return int(list_.ticked(index.row()) ? Qt::Checked : Qt::Unchecked);
        return {};
    case Qt::ForegroundRole:
        if (index.column() == 0)
            if (const auto c = DupMarkColour(list_.row(index.row()).mark))
                return QBrush(QColor((*c)[0], (*c)[1], (*c)[2]));
        return {};
    case Qt::ToolTipRole: {
        const QString tip = RowTip(list_.row(index.row()));
        return tip.isEmpty() ? QVariant() : QVariant(tip);
    }
    default: return {};
    }
}

QVariant PreviewListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < titles_.size())
        return titles_[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags PreviewListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Only column 0 can be ticked, in agreement with setData, and ItemNeverHasChildren spares the
    // view from asking for children.
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    return index.column() == 0 ? f | Qt::ItemIsUserCheckable : f;
}

bool PreviewListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.column() != 0 || index.row() >= list_.size())
        return false;
    // Anything but Qt::Checked, a partial check included, unticks the row.
    list_.setTicked(index.row(), value.toInt() == Qt::Checked);
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

void PreviewListModel::sort(int column, Qt::SortOrder)
{
    if (column < 0 || column >= columnCount())
        return;
    // Must be sent before the list changes: views answer it by saving their state in persistent
    // indexes, which are collected below. layoutChanged may follow only when those point to the
    // new rows.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> before;
    list_.sortBy(column, &before);
    // The rows that the view holds on to (the current one, a selection)
    // follow their rows to their new places.
    const QModelIndexList held = persistentIndexList();
    if (!held.isEmpty()) {
        // Both orders list row numbers of the import by place. If before is {0, 1, 2} and the new
        // order {2, 0, 1}, placeOf becomes {1, 2, 0}, and an index held at place 0 moves to place
        // 1.
        std::vector<int> placeOf(before.size());
        for (int at = 0; at < list_.size(); ++at)
            placeOf[size_t(list_.order()[size_t(at)])] = at;
        QModelIndexList moved;
        moved.reserve(held.size());
        for (const QModelIndex& i : held)
            moved << index(placeOf[size_t(before[size_t(i.row())])], i.column());
        changePersistentIndexList(held, moved);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void PreviewListModel::tickAll(bool on)
{
    list_.tickAll(on);
    // An empty list has no first cell to name, so nothing is sent.
    if (list_.size() > 0)
        Q_EMIT dataChanged(index(0, 0), index(list_.size() - 1, 0), {Qt::CheckStateRole});
}

QTreeView* MakeRecordList(QWidget* parent, PreviewListModel* model, const std::function<void()>& ticksChanged,
                          const std::function<void(int)>& titleClicked)
{
    auto* view = new RecordView(parent);
    view->setObjectName(QStringLiteral("ListView2"));
    view->setRootIsDecorated(false);
    view->setToolTip(QStringLiteral("点击标题栏按相应标题排序"));
    view->setModel(model);
    // The view's own sorting is not enabled, so a click on a title only runs titleClicked, and the
    // sort mark stays hidden until SortByColumn shows it.
    view->header()->setSectionsClickable(true);
    view->header()->setSortIndicatorShown(false);
    if (titleClicked)
        QObject::connect(view->header(), &QHeaderView::sectionClicked, view, titleClicked);
    // An empty callback is not connected, as calling one would throw. The view is the context
    // object, so the connection ends with the view even if the model lives on.
    if (ticksChanged)
        QObject::connect(model, &QAbstractItemModel::dataChanged, view,
                         [ticksChanged](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                             if (roles.contains(Qt::CheckStateRole))
                                 ticksChanged();
                         });
    return view;
}

QString MarkWord(const QString& word, int mark)
{
    const auto c = DupMarkColour(mark);
    // A colour of 255, 0, 0 becomes "#ff0000"; a mark without a colour keeps that of the
    // surrounding text. The word is inserted unescaped and may carry markup.
    const QString colour = c ? QColor((*c)[0], (*c)[1], (*c)[2]).name() : QStringLiteral("inherit");
    return QStringLiteral("<span style=\"color:%1\">").arg(colour) + word + QStringLiteral("</span>");
}

int ShowTickCounts(const PreviewList& list, QLabel* all, QLabel* ticked)
{
    const int n = list.tickedCount();
    all->setText(QString::number(list.size()));
    ticked->setText(QString::number(n));
    return n;
}

void SortByColumn(QTreeView* view, int column)
{
    view->model()->sort(column, Qt::AscendingOrder);
    view->header()->setSortIndicatorShown(true);
    view->header()->setSortIndicator(column, Qt::AscendingOrder);
}

void SetPanelNow(QLabel* panel, const QString& text)
{
    panel->setText(text);
    // The moment each panel was last painted, found by the panel: an import
    // sets its panel for every row, and a property of the panel would be
    // looked up by its name among all a label has.
    static QHash<const QLabel*, qint64> paintedAt;
    const qint64 now = svc().clock->msecs();
    const auto painted = paintedAt.constFind(panel);
    // Calls at 0, 40 and 120 ms paint at 0 and 120; the text set at 40 waits for a later paint. If
    // the clock was set back, now is below the stored time and the panel is painted at once
    // instead of staying still until the clock catches up.
    if (painted != paintedAt.cend() && now >= *painted && now - *painted < 100)
        return;
    // Connected just once, at the label's first paint. Removing the entry matters because a later
    // label may get the same address and would inherit its time.
    if (painted == paintedAt.cend())
        QObject::connect(panel, &QObject::destroyed, [panel] { paintedAt.remove(panel); });
    paintedAt.insert(panel, now);
    panel->repaint();
}
