#include "frmQuery.h"

#include "core/file_dialogs.h"
#include "core/station.h"
#include "platform/services.h"
#include "ui/controls.h"
#include "ui/skin.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>

namespace {

constexpr int kQueryWidth = 11400;
constexpr int kQueryHeight = 6900;

// Column widths in twips: the month, the name, then the contact's columns. The
// dates are wide enough for a leap month's lunar text (农历1950年闰01月01日).
constexpr int kColumnWidth[] = {1300, 1500, 900, 1100, 1600, 1600, 2400, 2250, 2250, 1100, 800, 1000, 1100,
                                900,  900,  600, 900,  700,  1100, 1500, 1800, 1900, 1200, 2000, 700};

}  // namespace

FrmQuery::FrmQuery(QWidget* parent) : QDialog(parent), year_(ClockToday().year())
{
    setObjectName(QStringLiteral("frmQuery"));
    const QString caption =
        QStringLiteral("今年[公历") + QString::number(year_) + QStringLiteral("]要提醒的生日记录按月显示输出");
    setWindowTitle(caption);
    setFixedSize(tw(kQueryWidth), tw(kQueryHeight));
    SetPanel(1, caption + QStringLiteral("查询进行中..."));

    TabStrip1_ = new QTabBar(this);
    TabStrip1_->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1_->setGeometry(tw(120), tw(90), tw(kQueryWidth - 240), tw(360));
    TabStrip1_->setExpanding(false);

    tabs_ = BuildQueryTabs(year_);
    for (int t = 0; t < kQueryTabs; ++t) {
        const QueryTab& tab = tabs_[size_t(t)];
        TabStrip1_->addTab(tab.caption);
        auto* l = new QTreeWidget(this);
        ListView1_[t] = l;
        l->setObjectName(QStringLiteral("ListView1_%1").arg(t));
        l->setGeometry(tw(120), tw(450), tw(kQueryWidth - 240), tw(5280));
        l->setRootIsDecorated(false);
        l->setSortingEnabled(false);
        l->setHeaderLabels(tab.columns);
        for (int c = 0; c < tab.columns.size(); ++c)
            l->header()->resizeSection(c, tw(kColumnWidth[c]));
        QList<QTreeWidgetItem*> items;
        for (const QueryRow& r : tab.rows) {
            auto* it = new QTreeWidgetItem(r.cells);
            it->setData(0, Qt::UserRole, r.key);
            items << it;
        }
        l->addTopLevelItems(items);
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

    connect(TabStrip1_, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    TabStrip1_Click();
    SetPanel(1, caption + QStringLiteral("查询完成!"));
}

QString FrmQuery::panel() const { return panel_->text(); }

void FrmQuery::TabStrip1_Click()
{
    static const char* const kinds[] = {"生日提醒数:", "婚日提醒数:", "满月提醒数:",
                                        "百天提醒数:", "半岁提醒数:", "附加提醒数:"};
    const int t = std::clamp(TabStrip1_->currentIndex(), 0, kQueryTabs - 1);
    const QIcon mark = style()->standardIcon(QStyle::SP_ArrowRight);
    for (int i = 0; i < kQueryTabs; ++i) {
        TabStrip1_->setTabIcon(i, i == t ? mark : QIcon());
        ListView1_[i]->setVisible(i == t);
    }
    ListView1_[t]->raise();
    lblTxType_->setText(QString::fromUtf8(kinds[t]));
    lblTxNums_->setText(QString::number(tabs_[size_t(t)].count));
    cmdOut_->setEnabled(tabs_[size_t(t)].count > 0);
}

void FrmQuery::cmdOut_Click()
{
    const QueryTab& tab = tabs_[size_t(std::clamp(TabStrip1_->currentIndex(), 0, kQueryTabs - 1))];
    const QString path = MySaveFileDlg(
        this, 1, QStringLiteral("今年所有") + tab.caption + QStringLiteral("的记录按月显示输出到外部文件"));
    if (path.isEmpty())
        return;
    ExportQueryTab(tab, year_, path, [this](const QString& t) { panel_->setText(t); });
}
