#include "frmCodeSelect.h"

#include "frm_js_common.h"
#include "js_pick.h"
#include "js_state.h"

#include "core/like.h"
#include "core/station.h"
#include "ui/controls.h"
#include "ui/forms.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

namespace {
constexpr int kCodeSelectWidth = 10800, kCodeSelectHeight = 6600;
constexpr int kCodeSelectIdRole = Qt::UserRole;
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
    QStringList headers;
    for (int c = 0; c < kPickColumns; ++c)
        headers << PickHeader(c);
    for (int i = 0; i < 8; ++i) {
        TabStrip1_->addTab(QString());
        auto* l = new QTreeWidget(this);
        l->setObjectName(QStringLiteral("ListView1_%1").arg(i));
        l->setGeometry(tw(60), tw(420), tw(kCodeSelectWidth - 120), tw(4500));
        l->setRootIsDecorated(false);
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setHeaderLabels(headers);
        l->header()->setSectionsClickable(true);
        l->header()->setSortIndicatorShown(true);
        l->header()->setSortIndicator(0, Qt::AscendingOrder);
        connect(l->header(), &QHeaderView::sectionClicked, this, [this](int c) { ListView1_ColumnClick(c); });
        connect(l, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int c) {
            if (c == 0)
                ListView1_ItemCheck(it);
        });
        ListView1_[size_t(i)] = l;
    }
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
    cmdOK_->setEnabled(false);
    connect(txtFound_, &QLineEdit::returnPressed, this, [this] { cmdFind_Click(); });
    connect(cmdFind_, &QPushButton::clicked, this, [this] { cmdFind_Click(); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdNo, &QPushButton::clicked, this, &QDialog::reject);
    panel_ = JsStatusBar(this, kCodeSelectWidth, kCodeSelectHeight);

    JsApplySkin(this);
    MyDisplayBirthJs();
    g().gTabNoFocus = true;
    TabStrip1_Click();
    panel_->setText(QStringLiteral("请选择短信通知号码,最多只能选择5个!"));
}

QString FrmCodeSelect::status() const { return panel_->text(); }
QTreeWidget* FrmCodeSelect::current() const { return ListView1_[size_t(std::max(0, TabStrip1_->currentIndex()))]; }

void FrmCodeSelect::MyDisplayBirthJs()
{
    const Station& s = g();
    taking_ = true;
    for (int i = 0; i < 8; ++i) {
        ListView1_[size_t(i)]->clearSelection();
        ListView1_[size_t(i)]->clear();
        TabStrip1_->setTabText(i, s.gTabType[1][size_t(i + 1)]);
    }
    if (s.gBirthHave) {
        for (const BirthRec& b : s.gBirth) {
            const PickRow r = PickRowOf(b);
            QStringList cols;
            for (const QString& c : r.col)
                cols << c;
            auto* it = new QTreeWidgetItem(cols);
            it->setData(0, kCodeSelectIdRole, r.Id);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(0, Qt::Unchecked);
            ListView1_[size_t(r.tab - 1)]->addTopLevelItem(it);
        }
    }
    for (QTreeWidget* l : ListView1_)
        l->sortItems(0, Qt::AscendingOrder);
    taking_ = false;
}

int FrmCodeSelect::MyAllNumsJs() const
{
    int n = 0;
    for (const QTreeWidget* l : ListView1_)
        n += l->topLevelItemCount();
    return n;
}

int FrmCodeSelect::tickedCount() const
{
    int n = 0;
    for (const QTreeWidget* l : ListView1_)
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            n += l->topLevelItem(i)->checkState(0) == Qt::Checked;
    return n;
}

void FrmCodeSelect::ProcCmdJs(QTreeWidget* l)
{
    lblTabNums1_->setText(TabStrip1_->tabText(TabStrip1_->currentIndex()));
    lblTabNums_->setText(QString::number(l->topLevelItemCount()));
    lblAllNums_->setText(QString::number(MyAllNumsJs()));
    cmdFind_->setEnabled(l->topLevelItemCount() > 0);
}

void FrmCodeSelect::DispSelNumsJs()
{
    const int n = tickedCount();
    lblSelNums_->setText(QString::number(n));
    cmdOK_->setEnabled(n > 0);
}

void FrmCodeSelect::TabStrip1_Click()
{
    QTreeWidget* l = current();
    for (QTreeWidget* other : ListView1_)
        other->setVisible(other == l);
    l->raise();
    ProcCmdJs(l);
    Station& s = g();
    if (l->topLevelItemCount() > 0 && !s.gTabNoFocus)
        l->setFocus();
    s.gTabNoFocus = false;
    txtFound_->setToolTip(PickFindTip(l->header()->sortIndicatorSection(), true));
}

void FrmCodeSelect::ListView1_ColumnClick(int column)
{
    QTreeWidget* l = current();
    l->sortItems(column, Qt::AscendingOrder);
    l->header()->setSortIndicator(column, Qt::AscendingOrder);
    txtFound_->setToolTip(PickFindTip(column, false));
}

void FrmCodeSelect::ListView1_ItemCheck(QTreeWidgetItem* item)
{
    if (taking_)
        return;
    panel_->setText(QStringLiteral("短信通知号码最多只能选择5个!"));
    if (item->checkState(0) == Qt::Checked) {
        const QString refusal = PickTickRefusal(lblSelNums_->text().toInt(), item->text(3));
        if (!refusal.isEmpty()) {
            taking_ = true;
            item->setCheckState(0, Qt::Unchecked);
            taking_ = false;
            panel_->setText(refusal);
        }
    }
    DispSelNumsJs();
}

void FrmCodeSelect::cmdFind_Click()
{
    QTreeWidget* l = current();
    const QString text = txtFound_->text().trimmed();
    if (text.isEmpty()) {
        panel_->setText(QStringLiteral("查询内容为空,不能查询!"));
    } else {
        const int col = l->header()->sortIndicatorSection();
        const QString label = PickFindLabel(col);
        if (label.isEmpty()) {
            panel_->setText(QStringLiteral("可以按姓名、昵称、移动电话、其他电话、出生日期、结婚日期、QQ/MSN、公司名称、"
                                           "地址、身份证号、照片、卡号、介绍卡号、备注、附加提醒1-8等查询！"));
        } else {
            l->clearSelection();
            const LikePattern pattern(QLatin1Char('*') + text + QLatin1Char('*'));
            int n = 0;
            for (int i = 0; i < l->topLevelItemCount(); ++i) {
                QTreeWidgetItem* it = l->topLevelItem(i);
                if (pattern.matches(it->text(col))) {
                    it->setSelected(true);
                    l->scrollToItem(it);
                    ++n;
                }
            }
            panel_->setText(n == 0 ? QString(QStringLiteral("按") + label + QStringLiteral("查询没找到相应的生日记录！"))
                                   : QString(QStringLiteral("按") + label + QStringLiteral("查询,共找到") +
                                             QString::number(n) + QStringLiteral("条生日记录！")));
        }
    }
    l->setFocus();
}

void FrmCodeSelect::cmdOK_Click()
{
    QStringList items;
    for (QTreeWidget* l : ListView1_)
        for (int i = 0; i < l->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = l->topLevelItem(i);
            if (it->checkState(0) != Qt::Checked)
                continue;
            PickRow r;
            r.Id = it->data(0, kCodeSelectIdRole).toInt();
            for (int c = 0; c < kPickColumns; ++c)
                r.col[size_t(c)] = it->text(c);
            items << PickItem(r);
        }
    js().gCodeSelect = items.join(QLatin1Char(' '));
    accept();
}
