/*
 * Lets the user tick contacts in tabbed lists and hands the ticked ones back as one text in
 * gCodeSelect. The contact models hold the ticks; the labels and the OK button are recomputed from
 * them after each tick. Changing the tab shows one list and refreshes its counts, and the column a
 * list is sorted by is also the column the search looks in. Only cmdOK_Click writes gCodeSelect,
 * so cancelling leaves the earlier text alone.
 */
#include "frmCodeSelect.h"

#include "frm_js_common.h"
#include "js_pick.h"
#include "js_state.h"

#include "core/like.h"
#include "core/station.h"
#include "ui/contact_views.h"
#include "ui/controls.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeView>

namespace {
constexpr int kCodeSelectWidth = 10800, kCodeSelectHeight = 6600;
}  // namespace

FrmCodeSelect::FrmCodeSelect(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCodeSelect"));
    // No caption and no system menu: it closes through OK or Cancel only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint);
    setFixedSize(tw(kCodeSelectWidth), tw(kCodeSelectHeight));

    TabStrip1_ = new QTabBar(this);
    TabStrip1_->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1_->setGeometry(tw(60), tw(60), tw(kCodeSelectWidth - 120), tw(360));
    // The lists all get the same rectangle, one on top of the other; TabStrip1_Click shows the
    // current one and hides the rest.
    for (int i = 0; i < kListCount; ++i) {
        TabStrip1_->addTab(QString());
        auto* l = new QTreeView(this);
        l->setObjectName(QStringLiteral("ListView1_%1").arg(i));
        l->setGeometry(tw(60), tw(420), tw(kCodeSelectWidth - 120), tw(4500));
        // The lists are filled as the main window's are: each when its tab
        // first shows, as rows of a model instead of items made one by one.
        SetUpContactView(l, &lists_.list(i));
        ShowContactTicks(l, lists_.list(i), true);
        l->header()->setSortIndicatorShown(true);
        l->header()->setSortIndicator(0, Qt::AscendingOrder);
        connect(l->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1_ColumnClick(c); });
        // The list's number is captured with the handler, so a tick is handled in the model it
        // came from and not in whichever tab is current.
        connect(&lists_.list(i), &ContactListModel::userTicked, this, [this, i](int row) { ListView1_ItemCheck(i, row); });
        ListView1_[size_t(i)] = l;
    }
    // Connected only now because adding the first tab makes it current and emits currentChanged,
    // which would run TabStrip1_Click before the lists and labels exist.
    connect(TabStrip1_, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });

    JsLabel(this, QStringLiteral("通知号码数:"), 60, 5010, 1100);
    lblSelNums_ = JsLabel(this, QStringLiteral("0"), 1160, 5010, 500);
    lblSelNums_->setObjectName(QStringLiteral("lblSelNums"));
    lblTabNums1_ = JsLabel(this, QString(), 1800, 5010, 1000);
    lblTabNums1_->setObjectName(QStringLiteral("lblTabNums1"));
    JsLabel(this, QStringLiteral("记录数:"), 2800, 5010, 800);
    lblTabNums_ = JsLabel(this, QStringLiteral("0"), 3600, 5010, 700);
    lblTabNums_->setObjectName(QStringLiteral("lblTabNums"));
    JsLabel(this, QStringLiteral("所有记录数:"), 4400, 5010, 1100);
    lblAllNums_ = JsLabel(this, QStringLiteral("0"), 5500, 5010, 800);
    lblAllNums_->setObjectName(QStringLiteral("lblAllNums"));

    txtFound_ = new QLineEdit(this);
    txtFound_->setObjectName(QStringLiteral("txtFound"));
    txtFound_->setGeometry(tw(60), tw(5460), tw(3000), tw(315));
    cmdFind_ = JsButton(this, "cmdFind", QStringLiteral("查找(&F)"), 3180, 5430);
    cmdOK_ = JsButton(this, "cmdOK", QStringLiteral("确定(&Y)"), 8280, 5430);
    auto* cmdNo = JsButton(this, "cmdNo", QStringLiteral("取消(&N)"), 9480, 5430);
    // Nothing is ticked yet; DispSelNumsJs enables the button with the first accepted tick.
    cmdOK_->setEnabled(false);
    connect(txtFound_, &QLineEdit::returnPressed, this, [this] { cmdFind_Click(); });
    connect(cmdFind_, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdNo, &QPushButton::clicked, this, &QDialog::reject);
    panel_ = JsStatusBar(this, kCodeSelectWidth, kCodeSelectHeight);

    JsApplySkin(this);
    MyDisplayBirthJs();
    // Makes the TabStrip1_Click below leave the focus where it is; that call clears the flag
    // again, so later tab changes do focus the list.
    g().gTabNoFocus = true;
    TabStrip1_Click();
    panel_->setText(QStringLiteral("请选择短信通知号码,最多只能选择5个!"));
}

QString FrmCodeSelect::status() const { return panel_->text(); }
// QTabBar answers -1 when no tab is current; raising that to 0 keeps the result usable as an index
// into the lists.
int FrmCodeSelect::currentIndex() const { return std::max(0, TabStrip1_->currentIndex()); }

void FrmCodeSelect::MyDisplayBirthJs()
{
    const Station& s = g();
    for (int i = 0; i < kListCount; ++i) {
        ListView1_[size_t(i)]->clearSelection();
        // The captions are stored from 1 while tabs count from 0: tab 0 takes gTabType[1][1].
        TabStrip1_->setTabText(i, s.gTabType[1][size_t(i + 1)]);
    }
    lists_.MyDisplayBirth();
}

int FrmCodeSelect::MyAllNumsJs() const { return lists_.myAllNums(); }

// Counts across all tabs, not just the current one. Lists that are not filled yet are passed over
// without asking for their rows.
int FrmCodeSelect::tickedCount() const
{
    int n = 0;
    for (int i = 0; i < kListCount; ++i)
        if (lists_.filled(i)) {
            const ContactListModel& m = lists_.list(i);
            for (int row = 0; row < m.count(); ++row)
                n += m.ticked(row);
        }
    return n;
}

void FrmCodeSelect::ProcCmdJs(int index)
{
    const int rows = lists_.list(index).count();
    lblTabNums1_->setText(TabStrip1_->tabText(index));
    lblTabNums_->setText(QString::number(rows));
    lblAllNums_->setText(QString::number(MyAllNumsJs()));
    cmdFind_->setEnabled(rows > 0);
}

// Counts afresh instead of adding or subtracting one, so the label is right after a refused tick
// too. ListView1_ItemCheck reads this label back as the number ticked so far, so it must be
// brought up to date after each change.
void FrmCodeSelect::DispSelNumsJs()
{
    const int n = tickedCount();
    lblSelNums_->setText(QString::number(n));
    cmdOK_->setEnabled(n > 0);
}

void FrmCodeSelect::TabStrip1_Click()
{
    const int index = currentIndex();
    QTreeView* l = ListView1_[size_t(index)];
    for (QTreeView* other : ListView1_)
        other->setVisible(other == l);
    l->raise();
    ProcCmdJs(index);
    Station& s = g();
    // An empty list does not take the focus, and neither does a list shown while gTabNoFocus is
    // set.
    if (lists_.list(index).count() > 0 && !s.gTabNoFocus)
        l->setFocus();
    s.gTabNoFocus = false;
    txtFound_->setToolTip(PickFindTip(lists_.list(index).sortColumn(), true));
}

// Sorting is ascending on each click, with no toggle. It also chooses the search column, because
// cmdFind_Click asks the model for its sort column; the tooltip is changed to match.
void FrmCodeSelect::ListView1_ColumnClick(int column)
{
    const int index = currentIndex();
    lists_.list(index).sortBy(column);
    ListView1_[size_t(index)]->header()->setSortIndicator(column, Qt::AscendingOrder);
    txtFound_->setToolTip(PickFindTip(column, false));
}

void FrmCodeSelect::ListView1_ItemCheck(int index, int row)
{
    ContactListModel& m = lists_.list(index);
    panel_->setText(QStringLiteral("短信通知号码最多只能选择5个!"));
    if (m.ticked(row)) {
        // The label still shows the count from before this tick, since DispSelNumsJs runs only at
        // the end. When five are ticked and a sixth is clicked, the check gets 5, not 6. It also
        // gets the text of column 3 and answers with an empty string to accept.
        const QString refusal = PickTickRefusal(lblSelNums_->text().toInt(), m.text(row, 3));
        if (!refusal.isEmpty()) {
            // The model already holds the tick when this handler runs, so a refusal has to take it
            // back before the recount below.
            m.setTicked(row, false);
            panel_->setText(refusal);
        }
    }
    DispSelNumsJs();
}

void FrmCodeSelect::cmdFind_Click()
{
    const int index = currentIndex();
    QTreeView* l = ListView1_[size_t(index)];
    const ContactListModel& m = lists_.list(index);
    const QString text = txtFound_->text().trimmed();
    if (text.isEmpty()) {
        panel_->setText(QStringLiteral("查询内容为空,不能查询!"));
    } else {
        const int col = m.sortColumn();
        const QString label = PickFindLabel(col);
        // A sort column without a label cannot be searched; the message lists what can be.
        if (label.isEmpty()) {
            panel_->setText(QStringLiteral("可以按姓名、昵称、移动电话、其他电话、出生日期、结婚日期、QQ/MSN、公司名称、"
                                           "地址、身份证号、照片、卡号、介绍卡号、备注、附加提醒1-8等查询！"));
        } else {
            // The stars let the text stand anywhere in the cell: "138" becomes "*138*".
            const LikePattern pattern(QLatin1Char('*') + text + QLatin1Char('*'));
            QItemSelection hits;
            int n = 0, last = -1;
            for (int row = 0; row < m.count(); ++row)
                if (pattern.matches(m.text(row, col))) {
                    // One range per hit, from the first to the last column, so whole rows are
                    // selected.
                    hits.select(m.index(row, 0), m.index(row, kListColumns - 1));
                    last = row;
                    ++n;
                }
            // Selecting all hits in one call replaces the earlier selection; with no hits it just
            // clears it.
            l->selectionModel()->select(hits, QItemSelectionModel::ClearAndSelect);
            if (last >= 0) {
                // NoUpdate moves the current row to the last hit without touching the selection,
                // which would otherwise shrink to that one row.
                l->selectionModel()->setCurrentIndex(m.index(last, 0), QItemSelectionModel::NoUpdate);
                l->scrollTo(m.index(last, 0));
            }
            panel_->setText(n == 0 ? QString(QStringLiteral("按") + label + QStringLiteral("查询没找到相应的生日记录！"))
                                   : QString(QStringLiteral("按") + label + QStringLiteral("查询,共找到") +
                                             QString::number(n) + QStringLiteral("条生日记录！")));
        }
    }
    l->setFocus();
}

// Collects the ticks in tab order and then row order, whatever order they were made in. Two ticked
// rows that give items A and B end up as "A B", replacing what gCodeSelect held before.
void FrmCodeSelect::cmdOK_Click()
{
    QStringList items;
    for (int i = 0; i < kListCount; ++i) {
        if (!lists_.filled(i))
            continue;  // a list never shown holds no tick
        const ContactListModel& m = lists_.list(i);
        for (int row = 0; row < m.count(); ++row)
            if (m.ticked(row)) {
                // PickItem gets the texts of all columns along with the row's id, so the array is
                // filled completely first.
                std::array<QString, kListColumns> cells;
                for (int c = 0; c < kListColumns; ++c)
                    cells[size_t(c)] = m.text(row, c);
                items << PickItem(m.id(row), cells);
            }
    }
    js().gCodeSelect = items.join(QLatin1Char(' '));
    accept();
}
