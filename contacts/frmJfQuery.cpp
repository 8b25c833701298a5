/*
 * Shows card totals, a filtered card list, the tree of introducers, and statistics by balance
 * range and by date range. The figures come from free functions; the methods here check the input
 * boxes, call those functions and put the results into the lists, labels and status panel. The
 * constructor builds the controls and fills the upper half, while the statistics wait for their
 * buttons. The three date statistics share one routine that picks its boxes and labels by kind.
 * Some methods bear the name of the free function they call, so the leading :: matters.
 */
#include "frmJfQuery.h"

#include "frm_contact_common.h"
#include "twips.h"

#include "calendar/calendar_windows.h"
#include "core/contact_cache.h"
#include "core/database.h"
#include "core/date_text.h"
#include "core/station.h"
#include "platform/services.h"
#include "ui/skin.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

QTreeWidget* list(QWidget* parent, const char* name, const QStringList& headers, int x, int y, int w, int h)
{
    auto* l = new QTreeWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setRootIsDecorated(false);
    l->setHeaderLabels(headers);
    l->setGeometry(TwRect(x, y, w, h));
    return l;
}

// Takes the y of the label beside it and starts 30 twips higher: a box for row 720 covers 690 to
// 1020.
QLineEdit* box(QWidget* parent, const char* name, int x, int y, int w, bool readOnly)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    b->setReadOnly(readOnly);
    b->setGeometry(TwRect(x, y - 30, w, 330));
    return b;
}

}  // namespace

FrmJfQuery::FrmJfQuery(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frmJfQuery"));
    setWindowTitle(QStringLiteral("会员卡统计查询"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // Comes first, since everything below writes to controls that are null until then.
    build();
    ApplySkin(this);
    cboType->setCurrentIndex(0);
    // The combo box is connected through activated, which setCurrentIndex() does not emit, so the
    // first fill has to be called by hand.
    cboType_Click(0);
    showCounts();
    const QString today = GlDateText(ClockToday());
    // Only the end dates are preset. The start boxes stay empty, and their buttons disabled, until
    // a date is picked.
    for (QLineEdit* b : {txtEnd, txtEnd1, txtEnd2})
        b->setText(today);
    // Cleared on opening, so a network error left by an earlier window is not taken for one of
    // this window.
    g().gJfQueryNetErr = false;
    MyDisplayJfTree();
    // The cards of contacts a damaged database kept from being read are missing.
    setPanelText(BirthLoadFailure(QString()));
}

// Creates every control once and connects the signals last. Positions are in twips; those inside a
// group box count from its own corner.
void FrmJfQuery::build()
{
    cboType = new QComboBox(this);
    cboType->setObjectName(QStringLiteral("cboType"));
    cboType->addItems({QStringLiteral("全部会员卡"), QStringLiteral("积分卡"), QStringLiteral("储值卡")});
    cboType->setGeometry(TwRect(120, 90, 1800, 330));
    TwLabel(this, QStringLiteral("会员卡总数:"), 2100, 120, 1300);
    lblNums = TwLabel(this, QString(), 3400, 120, 900, "lblNums");
    TwLabel(this, QStringLiteral("= 积分卡数:"), 4300, 120, 1300);
    lblJfNums = TwLabel(this, QString(), 5600, 120, 900, "lblJfNums");
    TwLabel(this, QStringLiteral("+ 储值卡数:"), 6500, 120, 1300);
    lblCzNums = TwLabel(this, QString(), 7800, 120, 900, "lblCzNums");
    TwLabel(this, QStringLiteral("所有生日类别会员卡列表"), 120, 540, 4000);
    ListView3 = list(this, "ListView3",
                     {QStringLiteral("姓名"), QStringLiteral("类别"), QStringLiteral("部门/类型"), QStringLiteral("卡号"),
                      QStringLiteral("卡型"), QStringLiteral("积分/金额"), QStringLiteral("介绍卡号"),
                      QStringLiteral("移动电话"), QStringLiteral("其他电话"), QStringLiteral("身份证号"),
                      QStringLiteral("公司名称"), QStringLiteral("地址"), QStringLiteral("备注")},
                     120, 870, 9000, 3000);
    // The header reports clicks only while its sections are clickable. The view's own sorting
    // stays off, so the lines keep the order they came in until a header is clicked.
    ListView3->header()->setSectionsClickable(true);
    connect(ListView3->header(), &QHeaderView::sectionClicked, this, [this](int c) { headerClicked(c); });
    TwLabel(this, QStringLiteral("所有生日类别积分卡介绍关系层次图"), 9300, 540, 4000);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setGeometry(TwRect(9300, 870, 4380, 3000));

    auto* f1 = new QGroupBox(QStringLiteral("积分卡积分统计"), this);
    // The date boxes stand on a row of their own, wide enough for
    // "公历YYYY年 MM月DD日".
    f1->setGeometry(TwRect(120, 4000, 4450, 4300));
    TwLabel(f1, QStringLiteral("最高积分:"), 120, 330, 1100);
    lblMax = TwLabel(f1, QString(), 1220, 330, 1200, "lblMax");
    TwLabel(f1, QStringLiteral("起始积分:"), 120, 720, 1100);
    txtQsjf = box(f1, "txtQsjf", 1220, 720, 1000, false);
    TwLabel(f1, QStringLiteral("积分间隔:"), 2300, 720, 1100);
    txtJfjg = box(f1, "txtJfjg", 3250, 720, 950, false);
    for (QLineEdit* b : {txtQsjf, txtJfjg}) {
        // Eight characters keep the numbers at 99999999 or less, so the later conversion to a
        // 64-bit number cannot overflow.
        b->setMaxLength(8);
        connect(b, &QLineEdit::textChanged, this, [this] { ChkFdTjInput(); });
        // The filter gives Enter its meaning in these two boxes; see eventFilter().
        b->installEventFilter(this);
    }
    cmdFdTj = MakeButton(f1, "cmdFdTj", QStringLiteral("分段统计(&F)"), 120, 1100, 1500);
    ListView1 = list(f1, "ListView1", {QStringLiteral("积分区间"), QStringLiteral("会员卡数")}, 120, 1550, 4210, 1150);
    TwLabel(f1, QStringLiteral("合计:"), 120, 2770, 700);
    lblXj1 = TwLabel(f1, QString(), 820, 2770, 1200, "lblXj1");
    TwLabel(f1, QStringLiteral("日期范围:"), 120, 3120, 1000);
    txtStart1 = box(f1, "txtStart1", 120, 3450, kDateBox, true);
    txtEnd1 = box(f1, "txtEnd1", 2250, 3450, kDateBox, true);
    cmdXfTj = MakeButton(f1, "cmdXfTj", QStringLiteral("消费统计(&X)"), 120, 3850, 1500);
    TwLabel(f1, QStringLiteral("累计消费金额:"), 1700, 3880, 1400);
    lblXfMoney = TwLabel(f1, QString(), 3100, 3880, 1100, "lblXfMoney");

    auto* f2 = new QGroupBox(QStringLiteral("积分卡兑换礼物统计"), this);
    f2->setGeometry(TwRect(4690, 4000, 4450, 4300));
    TwLabel(f2, QStringLiteral("日期范围:"), 120, 400, 1000);
    txtStart = box(f2, "txtStart", 120, 750, kDateBox, true);
    txtEnd = box(f2, "txtEnd", 2250, 750, kDateBox, true);
    cmdLw = MakeButton(f2, "cmdLw", QStringLiteral("礼物统计(&L)"), 120, 1150, 1500);
    ListView2 = list(f2, "ListView2", {QStringLiteral("礼物名称"), QStringLiteral("已兑换数量")}, 120, 1600, 4210, 2150);
    TwLabel(f2, QStringLiteral("合计:"), 120, 3850, 700);
    lblXj2 = TwLabel(f2, QString(), 820, 3850, 1200, "lblXj2");

    auto* f3 = new QGroupBox(QStringLiteral("储值卡金额统计"), this);
    f3->setGeometry(TwRect(9260, 4000, 4420, 4300));
    TwLabel(f3, QStringLiteral("当前金额合计:"), 120, 400, 1500);
    lblNowMoney = TwLabel(f3, QString(), 1620, 400, 1500, "lblNowMoney");
    TwLabel(f3, QStringLiteral("日期范围:"), 120, 800, 1000);
    txtStart2 = box(f3, "txtStart2", 120, 1150, kDateBox, true);
    txtEnd2 = box(f3, "txtEnd2", 2250, 1150, kDateBox, true);
    cmdCzTj = MakeButton(f3, "cmdCzTj", QStringLiteral("储值统计(&C)"), 120, 1550, 1500);
    TwLabel(f3, QStringLiteral("累计充值金额:"), 120, 2100, 1500);
    lblCzMoney = TwLabel(f3, QString(), 1620, 2100, 1500, "lblCzMoney");
    TwLabel(f3, QStringLiteral("累计减值金额:"), 120, 2500, 1500);
    lblJzMoney = TwLabel(f3, QString(), 1620, 2500, 1500, "lblJzMoney");

    // These boxes are read-only: a mouse press is caught by the filter and opens the calendar.
    for (QLineEdit* b : {txtStart, txtEnd, txtStart1, txtEnd1, txtStart2, txtEnd2})
        b->installEventFilter(this);
    // The first button follows ChkFdTjInput(), the other three are enabled by dateBoxClicked()
    // once their start date is set.
    for (QPushButton* b : {cmdFdTj, cmdXfTj, cmdLw, cmdCzTj})
        b->setEnabled(false);
    cmdExit = MakeButton(this, "cmdExit", QStringLiteral("关闭(&E)"), 12380, 8450, 1300);
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->setGeometry(TwRect(0, 8950, 13800, 330));
    panel1 = new QLabel(bar);
    bar->addWidget(panel1, 1);
    // The height is the status bar's lower edge, 8950 + 330.
    setFixedSize(TwSize(13800, 9280));

    connect(cboType, &QComboBox::activated, this, [this](int i) { cboType_Click(i); });
    connect(cmdFdTj, &QPushButton::clicked, this, [this] { cmdFdTj_Click(); });
    connect(cmdXfTj, &QPushButton::clicked, this, [this] { cmdXfTj_Click(); });
    connect(cmdLw, &QPushButton::clicked, this, [this] { cmdLw_Click(); });
    connect(cmdCzTj, &QPushButton::clicked, this, [this] { cmdCzTj_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
}

QString FrmJfQuery::panelText() const { return panel1->text(); }
void FrmJfQuery::setPanelText(const QString& text) { panel1->setText(text); }

// Takes all five figures from one call, so they belong to the same count. The highest balance and
// the stored-value sum in the lower boxes are refreshed here too.
void FrmJfQuery::showCounts()
{
    const JfCardNums n = GetJfCardNums();
    lblNums->setText(QString::number(n.total));
    lblJfNums->setText(QString::number(n.points));
    lblCzNums->setText(QString::number(n.value));
    lblMax->setText(QString::number(n.maxPoints));
    lblNowMoney->setText(QString::number(n.valueSum));
}

// The filter is the combo box index: 0 for all cards, 1 for points cards, 2 for stored-value
// cards. The sort mark is hidden because the new lines arrive unsorted by any header.
void FrmJfQuery::cboType_Click(int filter)
{
    ListView3->clear();
    ListView3->header()->setSortIndicatorShown(false);
    // Into the list at once: the view lays itself out once, not per line.
    QList<QTreeWidgetItem*> items;
    for (const JfListLine& line : MyDisplayJfList(filter)) {
        auto* item = new QTreeWidgetItem(line.texts);
        item->setData(0, Qt::UserRole, line.key);
        items.append(item);
    }
    ListView3->addTopLevelItems(items);
}

// The cells hold strings, so numbers sort by their digits: 100 comes before 20. A second click on
// the same header sorts ascending again and does not reverse.
void FrmJfQuery::headerClicked(int column)
{
    // By the column's text, ascending; the mark on that header only.
    ListView3->sortItems(column, Qt::AscendingOrder);
    ListView3->header()->setSortIndicator(column, Qt::AscendingOrder);
    ListView3->header()->setSortIndicatorShown(true);
}

// Links the flat list of nodes by key. A parent must come before its children, because a node
// whose parent key is not yet known is placed at the top level.
void FrmJfQuery::MyDisplayJfTree()
{
    TreeView1->clear();
    // Built apart and put into the view at once; the root opened and its
    // last card scrolled to once, as scrolling to each card in turn leaves it.
    QHash<QString, QTreeWidgetItem*> byKey;
    QList<QTreeWidgetItem*> tops;
    QTreeWidgetItem* lastOfRoot = nullptr;
    // The :: selects the free function that delivers the nodes; without it this method would call
    // itself.
    for (const JfTreeNode& n : ::MyDisplayJfTree()) {
        auto* item = new QTreeWidgetItem({n.text});
        item->setData(0, Qt::UserRole, n.key);
        // With R first, then A under R and B under A, only R lands in tops; A and B hang below it
        // and enter the view with it.
        if (QTreeWidgetItem* parent = byKey.value(n.parent))
            parent->addChild(item);
        else
            tops.append(item);
        // For a repeated key the first item keeps the entry, so later children go to it, while the
        // repeated node is still shown.
        if (!byKey.contains(n.key))
            byKey.insert(n.key, item);
        if (n.parent == QLatin1String("R"))
            lastOfRoot = item;
    }
    TreeView1->addTopLevelItems(tops);
    // Expanding works only on an item that is already in a view, so this has to follow
    // addTopLevelItems().
    if (QTreeWidgetItem* root = byKey.value(QStringLiteral("R")); root && root->childCount() > 0)
        root->setExpanded(true);
    if (lastOfRoot)
        TreeView1->scrollToItem(lastOfRoot);
}

void FrmJfQuery::ChkFdTjInput()
{
    cmdFdTj->setEnabled(::ChkFdTjInput(txtQsjf->text(), txtJfjg->text()));
}

void FrmJfQuery::cmdFdTj_Click()
{
    // Checked again although the button is disabled on bad input, since the method is public and
    // can be called without the button.
    if (!::ChkFdTjInput(txtQsjf->text(), txtJfjg->text()))
        return;
    ListView1->clear();
    lblXj1->clear();
    showCounts();
    QList<JfRange> ranges;
    const QString refusal = FdTj(txtQsjf->text().trimmed().toLongLong(), txtJfjg->text().trimmed().toLongLong(), ranges);
    // An empty refusal means the ranges were filled; writing it also wipes an earlier message from
    // the panel. With a refusal the list and total stay empty.
    setPanelText(refusal);
    if (!refusal.isEmpty())
        return;
    // The total is the sum of the rows shown: counts of 4, 0 and 3 give 7.
    qint64 sum = 0;
    for (const JfRange& r : ranges) {
        auto* item = new QTreeWidgetItem(ListView1, {r.text, QString::number(r.count)});
        item->setData(0, Qt::UserRole, r.key);
        sum += r.count;
    }
    lblXj1->setText(QString::number(sum));
}

// Runs one date statistic: read the two dates, clear the old result, compute, then show figures or
// an error text. The result code is 1 for success and -2 for a network failure; other values are
// treated as a conflict or damaged data.
void FrmJfQuery::dateStat(JfStatKind kind)
{
    QLineEdit* start = kind == JfStatKind::Purchases ? txtStart1 : kind == JfStatKind::Gifts ? txtStart : txtStart2;
    QLineEdit* end = kind == JfStatKind::Purchases ? txtEnd1 : kind == JfStatKind::Gifts ? txtEnd : txtEnd2;
    const JfStatTexts t = JfStatTextsOf(kind);
    const QDate from = JfBoxDate(start->text()), to = JfBoxDate(end->text());
    // Without two valid dates nothing changes, not even the panel.
    if (!from.isValid() || !to.isValid())
        return;
    // Both dates may be the same day. An end of 2 May after a start of 3 May is refused, and the
    // former figures stay in place.
    if (to < from) {
        setPanelText(t.refusal);
        return;
    }
    setPanelText(t.start);
    // Cleared before the computation, so after a failure the labels are blank and do not show
    // figures of an earlier range.
    switch (kind) {
    case JfStatKind::Purchases:
        lblXfMoney->clear();
        break;
    case JfStatKind::Gifts:
        ListView2->clear();
        lblXj2->clear();
        break;
    case JfStatKind::StoredValue:
        lblCzMoney->clear();
        lblJzMoney->clear();
        break;
    }
    JfStatResult r;
    const int result = JfDateStat(kind, from, to, r);
    // Done before the result is checked: gifts returned along with a failure are still listed, but
    // their total stays blank.
    if (kind == JfStatKind::Gifts)
        for (const auto& [gift, count] : r.gifts) {
            auto* item = new QTreeWidgetItem(ListView2, {gift, QString::number(count)});
            item->setData(0, Qt::UserRole, gift);
        }
    // Assigned on every run that gets this far, so a later success takes back an earlier network
    // error.
    g().gJfQueryNetErr = result == -2;
    if (result != 1) {
        // A network failure has its own text; for the other failures DamageOr() is given the work
        // database and the conflict text.
        setPanelText(result == -2 ? t.network : DamageOr(*g().gCnWork, QStringLiteral("生日记录读取失败"), t.conflict));
        return;
    }
    setPanelText(t.end);
    switch (kind) {
    case JfStatKind::Purchases:
        lblXfMoney->setText(QString::number(r.sum));
        break;
    case JfStatKind::Gifts: {
        qint64 sum = 0;
        for (const auto& gift : r.gifts)
            sum += gift.second;
        lblXj2->setText(QString::number(sum));
        break;
    }
    case JfStatKind::StoredValue:
        lblCzMoney->setText(QString::number(r.sum));
        lblJzMoney->setText(QString::number(r.reduce));
        break;
    }
}

// Opens the calendar under the box and takes over the date it leaves in dGl.
void FrmJfQuery::dateBoxClicked(QLineEdit* box)
{
    // The lower left corner of the box on the screen, turned from pixels into twips at 15 per
    // pixel, as 1440 / 96 gives: (200, 300) becomes (3000, 4500).
    const QPoint at = box->mapToGlobal(QPoint(0, box->height())) * 15;
    // Serves as input and output: the calendar starts from the box's date, or from today if the
    // box is empty.
    QString dGl = box->text().isEmpty() ? GlDateText(ClockToday()) : box->text(), dNl;
    // The level is 2 while the calendar is open and then set to a fixed 1, this window's own, not
    // to a remembered value.
    g().gModal = 2;
    calendarWindows().showInDate(this, at.x(), at.y(), dGl, dNl);
    g().gModal = 1;
    // Compared with the box and not with the date handed in, so today counts as a change for an
    // empty box.
    if (dGl.isEmpty() || dGl == box->text())
        return;
    box->setText(dGl);
    // Only a start date enables a button, as the end boxes hold today from the beginning. No
    // button is disabled again, because a box is never emptied.
    if (box == txtStart)
        cmdLw->setEnabled(true);
    else if (box == txtStart1)
        cmdXfTj->setEnabled(true);
    else if (box == txtStart2)
        cmdCzTj->setEnabled(true);
}

// Returning true ends the event here, so the box itself never sees the press or the key. Events
// not handled go on to QDialog.
bool FrmJfQuery::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        for (QLineEdit* b : {txtStart, txtEnd, txtStart1, txtEnd1, txtStart2, txtEnd2})
            if (o == b) {
                dateBoxClicked(b);
                return true;
            }
    }
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter moves on from a valid start value, and in the second box it runs the statistic
            // once both values are valid. On invalid input it falls through and does nothing in
            // the end, because keyPressEvent() swallows it.
            if (o == txtQsjf && FdTjStartValid(txtQsjf->text())) {
                txtJfjg->setFocus();
                return true;
            }
            if (o == txtJfjg && ::ChkFdTjInput(txtQsjf->text(), txtJfjg->text())) {
                cmdFdTj_Click();
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

// QDialog would answer Enter by pressing a default button. Esc still reaches QDialog and closes
// the window.
void FrmJfQuery::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;  // no default button
    QDialog::keyPressEvent(e);
}
