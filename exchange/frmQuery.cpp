/*
 * Shows a year's reminder dates in one list per tab and exports the list on show. The constructor
 * fixes the year, builds the whole report once with BuildQueryTabs and gives each list a model
 * that reads it in place. Switching tabs therefore queries nothing: TabStrip1_Click only changes
 * which list, label, count and button state are seen. cmdOut_Click writes out the same report
 * data, so a contact changed while the window is open shows up in neither the lists nor the file.
 */
#include "frmQuery.h"

#include "core/contact_cache.h"
#include "core/file_dialogs.h"
#include "core/station.h"
#include "platform/services.h"
#include "ui/controls.h"
#include "ui/skin.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTreeView>

namespace {

constexpr int kQueryWidth = 11400;
constexpr int kQueryHeight = 6900;

// Column widths in twips: the month, the name, then the contact's columns. The
// dates are wide enough for a leap month's lunar text (农历1950年闰01月01日).
constexpr int kColumnWidth[] = {1300, 1500, 900, 1100, 1600, 1600, 2400, 2250, 2250, 1100, 800, 1000, 1100,
                                900,  900,  600, 900,  700,  1100, 1500, 1800, 1900, 1200, 2000, 700};

// A list's rows as the view asks for them: the rows of the report are made
// once, their items and cells are never copied into a widget of their own.
// The view may still ask while the window is being destroyed: the model
// shares the rows.
class QueryListModel : public QAbstractTableModel {
public:
    // tabs_ must stay declared before tab_: the reference is taken from the member, since the
    // parameter has already been moved from. Holding the shared pointer keeps that reference valid
    // for the model's whole life.
    QueryListModel(std::shared_ptr<const QueryTabs> tabs, int t, QObject* parent)
        : QAbstractTableModel(parent), tabs_(std::move(tabs)), tab_((*tabs_)[size_t(t)])
    {
    }
    // The table is flat, so a valid parent has no children. Answering with the full count there
    // would make the tree view nest the list under every row.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(tab_.rows.size()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(tab_.columns.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const QueryRow& row = tab_.rows[size_t(index.row())];
        // value gives an empty result past the end, so a row with fewer cells than columns shows
        // blanks.
        if (role == Qt::DisplayRole)
            return row.cells.value(index.column());
        // The row's key is offered in column 0 only; ask that column for it, whichever cell is
        // selected.
        if (role == Qt::UserRole && index.column() == 0)
            return row.key;
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return tab_.columns.value(section);
        return {};
    }

private:
    std::shared_ptr<const QueryTabs> tabs_;
    const QueryTab& tab_;
};

}  // namespace

// The year is read from the clock once. The caption, the report and the export all use this value,
// so they agree even if the window stays open past New Year.
FrmQuery::FrmQuery(QWidget* parent) : QDialog(parent), year_(ClockToday().year())
{
    setObjectName(QStringLiteral("frmQuery"));
    const QString caption =
        QStringLiteral("今年[公历") + QString::number(year_) + QStringLiteral("]要提醒的生日记录按月显示输出");
    setWindowTitle(caption);
    setFixedSize(tw(kQueryWidth), tw(kQueryHeight));
    // Shown before the report is built, so the main panel says a query is running; the closing
    // text replaces it at the end of the constructor.
    mainPanel_.show(caption + QStringLiteral("查询进行中..."));

    TabStrip1_ = new QTabBar(this);
    TabStrip1_->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1_->setGeometry(tw(120), tw(90), tw(kQueryWidth - 240), tw(360));
    TabStrip1_->setExpanding(false);

    // Const and shared: the window and its models read the same report and none of them can alter
    // it.
    tabs_ = std::make_shared<const QueryTabs>(BuildQueryTabs(year_));
    for (int t = 0; t < kQueryTabs; ++t) {
        const QueryTab& tab = (*tabs_)[size_t(t)];
        TabStrip1_->addTab(tab.caption);
        auto* l = new QTreeView(this);
        ListView1_[t] = l;
        l->setObjectName(QStringLiteral("ListView1_%1").arg(t));
        l->setGeometry(tw(120), tw(450), tw(kQueryWidth - 240), tw(5280));
        l->setRootIsDecorated(false);
        l->setUniformRowHeights(true);
        l->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // A view does not take ownership of its model, so the list is made the model's parent. The
        // widths are set afterwards because the header has no sections until a model is attached.
        l->setModel(new QueryListModel(tabs_, t, l));
        for (int c = 0; c < tab.columns.size(); ++c)
            l->header()->resizeSection(c, tw(kColumnWidth[c]));
    }
    ApplySkin(this);

    lblTxType_ = new QLabel(this);
    lblTxType_->setObjectName(QStringLiteral("lblTxType"));
    lblTxType_->setGeometry(tw(120), tw(5880), tw(1300), tw(300));
    lblTxNums_ = new QLabel(this);
    lblTxNums_->setObjectName(QStringLiteral("lblTxNums"));
    lblTxNums_->setGeometry(tw(1440), tw(5880), tw(1200), tw(300));
    cmdOut_ = MakeButton(this, "cmdOut", QStringLiteral("导出(&O)"), 8700, 5820, 1200);
    auto* cmdExit = MakeButton(this, "cmdExit", QStringLiteral("关闭(&E)"), 10080, 5820, 1200);
    connect(cmdOut_, &QPushButton::clicked, this, [this] { cmdOut_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    panel_ = MakeStatusPanel(this, kQueryWidth, kQueryHeight);

    // Connected only now because adding the first tab already changes the current index, and the
    // handler uses labels and a button that did not exist then. The direct call below makes up for
    // the missed signal.
    connect(TabStrip1_, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    TabStrip1_Click();
    mainPanel_.show(QueryDoneText(caption));
    // The lists lack the contacts a damaged database kept from being read.
    panel_->setText(BirthLoadFailure(QString()));
}

QString FrmQuery::panel() const { return panel_->text(); }

void FrmQuery::TabStrip1_Click()
{
    // One caption for each tab, in tab order; a further tab would need an entry here too.
    static const char* const kinds[] = {"生日提醒数:", "婚日提醒数:", "满月提醒数:",
                                        "百天提醒数:", "半岁提醒数:", "附加提醒数:"};
    // The tab bar reports -1 when it has no current tab; clamping turns that into 0 and keeps the
    // array accesses in range.
    const int t = std::clamp(TabStrip1_->currentIndex(), 0, kQueryTabs - 1);
    const QIcon mark = style()->standardIcon(QStyle::SP_ArrowRight);
    // The lists lie on top of each other at the same place, so exactly one is made visible; its
    // tab carries the arrow.
    for (int i = 0; i < kQueryTabs; ++i) {
        TabStrip1_->setTabIcon(i, i == t ? mark : QIcon());
        ListView1_[i]->setVisible(i == t);
    }
    ListView1_[t]->raise();
    lblTxType_->setText(QString::fromUtf8(kinds[t]));
    lblTxNums_->setText(QString::number((*tabs_)[size_t(t)].count));
    // An empty tab has nothing to write, so its export button is off.
    cmdOut_->setEnabled((*tabs_)[size_t(t)].count > 0);
}

void FrmQuery::cmdOut_Click()
{
    const QueryTab& tab = (*tabs_)[size_t(std::clamp(TabStrip1_->currentIndex(), 0, kQueryTabs - 1))];
    const QString path = MySaveFileDlg(
        this, 1, QStringLiteral("今年所有") + tab.caption + QStringLiteral("的记录按月显示输出到外部文件"));
    // An empty path means that no file was chosen, and nothing is written.
    if (path.isEmpty())
        return;
    // The year goes along with the tab, and the progress and result messages come back into this
    // window's own panel.
    ExportQueryTab(tab, year_, path, [this](const QString& t) { panel_->setText(t); });
}
