/*
 * Builds and runs three groups of shared data: departments per category, salutations, and the
 * points rule with its gifts. buildListFrames() has to run first, because the loading methods fill
 * the widgets it creates. An added or deleted department or salutation goes to the database first
 * and reaches the list widget only on success, so the widget follows what was stored. Gift rows
 * are edited in the tree alone and read back by giftRows(). A group whose data cannot be read is
 * disabled and the reason goes to setStatus().
 */
#include "frmSetup.h"

#include "frmSetup_controls.h"

#include "core/class_lists.h"
#include "core/database.h"
#include "core/station.h"

#include <QHeaderView>
#include <QListWidget>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>

using namespace setup_controls;

// The shared lists of the window: departments / types per category, the
// salutations and the points rule with its gift list.

void FrmSetup::buildListFrames()
{
    frmTsBm_ = frame(this, "Frame7", QStringLiteral("部门/类型"), 90, 2280, 6225, 1965);
    TabStrip1_ = named(new QTabBar(frmTsBm_), "TabStrip1");
    place(TabStrip1_, 120, 270, 6000, 360);
    TabStrip1_->setExpanding(false);
    TabStrip1_->setIconSize(QSize(12, 12));
    TabStrip1_->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 2px 6px; }"));
    // Captions stay empty here; MyDisplayTypeClass() sets them from the station's categories.
    for (int k = 0; k < 8; ++k)
        TabStrip1_->addTab(QString());
    stack_ = new QStackedWidget(frmTsBm_);
    place(stack_, 120, 660, 4200, 1200);
    for (int k = 0; k < 8; ++k) {
        // Created without a parent because addWidget() below hands the list over to the stack.
        auto* l = new QListWidget;
        l->setObjectName(QStringLiteral("lstTsBm_%1").arg(k));
        connect(l, &QListWidget::itemSelectionChanged, this, [this, k] { ProcTsBmDelStatus(k); });
        lstTsBm_[size_t(k)] = l;
        stack_->addWidget(l);
    }
    // Connected only now because adding the first tab already changes the current index, and
    // TabStrip1_Click() would then have met a null stack_ and null lists.
    connect(TabStrip1_, &QTabBar::currentChanged, this, [this](int) { TabStrip1_Click(); });
    txtTsBm_ = edit(frmTsBm_, "txtTsBm", 4440, 720, 1650, 20);
    txtTsBm_->setToolTip(QStringLiteral("部门/类型不能超过20个字符"));
    cmdTsBmAdd_ = button(frmTsBm_, "cmdTsBmAdd", QStringLiteral("增加"), 4440, 1170, 780);
    cmdTsBmDel_ = button(frmTsBm_, "cmdTsBmDel", QStringLiteral("删除"), 5310, 1170, 780);
    cmdTsBmAdd_->setEnabled(false);
    cmdTsBmDel_->setEnabled(false);
    connect(txtTsBm_, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString clean = CleanTsBmText(t);
        if (clean != t) {
            // Without the blocker, setText() would enter this handler again. The button state is
            // therefore worked out from the cleaned text below, not from t.
            const QSignalBlocker block(txtTsBm_);
            txtTsBm_->setText(clean);
        }
        cmdTsBmAdd_->setEnabled(!clean.trimmed().isEmpty());
    });
    // May be connected directly, since cmdTsBmAdd_Click() itself checks that the button is
    // enabled.
    connect(txtTsBm_, &QLineEdit::returnPressed, this, &FrmSetup::cmdTsBmAdd_Click);
    connect(cmdTsBmAdd_, &QPushButton::clicked, this, &FrmSetup::cmdTsBmAdd_Click);
    connect(cmdTsBmDel_, &QPushButton::clicked, this, &FrmSetup::cmdTsBmDel_Click);

    frmChenhu_ = frame(this, "Frame8", QStringLiteral("称谓"), 90, 4395, 1620, 2145);
    txtChenhu_ = edit(frmChenhu_, "txtChenhu", 120, 360, 1380, 6);
    txtChenhu_->setToolTip(QStringLiteral("称谓不能超过6个字符"));
    cmdChenhuAdd_ = button(frmChenhu_, "cmdChenhuAdd", QStringLiteral("增加"), 120, 780, 660);
    cmdChenhuDel_ = button(frmChenhu_, "cmdChenhuDel", QStringLiteral("删除"), 840, 780, 660);
    cmdChenhuAdd_->setEnabled(false);
    lstChenhu_ = named(new QListWidget(frmChenhu_), "lstChenhu");
    place(lstChenhu_, 120, 1110, 1380, 930);
    connect(txtChenhu_, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QString clean = CleanChenhuText(t);
        if (clean != t) {
            const QSignalBlocker block(txtChenhu_);
            txtChenhu_->setText(clean);
        }
        cmdChenhuAdd_->setEnabled(!clean.trimmed().isEmpty());
    });
    // The button is tested here because cmdChenhuAdd_Click() checks only for empty text, and Enter
    // works in the field even while the button is off.
    connect(txtChenhu_, &QLineEdit::returnPressed, this, [this] {
        if (cmdChenhuAdd_->isEnabled())
            cmdChenhuAdd_Click();
    });
    // The frame is asked too, so a selection change cannot switch the button on in a disabled
    // group.
    connect(lstChenhu_, &QListWidget::itemSelectionChanged, this,
            [this] { cmdChenhuDel_->setEnabled(frmChenhu_->isEnabled() && !lstChenhu_->selectedItems().isEmpty()); });
    connect(cmdChenhuAdd_, &QPushButton::clicked, this, &FrmSetup::cmdChenhuAdd_Click);
    connect(cmdChenhuDel_, &QPushButton::clicked, this, &FrmSetup::cmdChenhuDel_Click);

    frmJf_ = frame(this, "Frame9", QStringLiteral("会员卡积分规则"), 1800, 4395, 4515, 2145);
    label(frmJf_, QStringLiteral("消费"), 120, 360, 420);
    txt100Days_ = edit(frmJf_, "txt100Days", 540, 360, 600, 4);
    label(frmJf_, QStringLiteral("元积1分,介绍提成比例"), 1200, 360, 2000);
    txtTc_ = edit(frmJf_, "txtTc", 3240, 360, 560, 4);
    label(frmJf_, QStringLiteral("%"), 3840, 360, 240);
    for (QLineEdit* e : {txt100Days_, txtTc_}) {
        e->setAlignment(Qt::AlignCenter);
        e->setToolTip(QStringLiteral("最多4位数字"));
    }
    label(frmJf_, QStringLiteral("积分"), 120, 780, 420);
    txtJf_ = edit(frmJf_, "txtJf", 540, 780, 960, 8);
    txtJf_->setToolTip(QStringLiteral("最多8位数字"));
    label(frmJf_, QStringLiteral("分兑换"), 1560, 780, 600);
    txtLw_ = edit(frmJf_, "txtLw", 2160, 780, 1400, 16);
    txtLw_->setToolTip(QStringLiteral("礼物名称里不要出现'逗号或空格"));
    cmdJfLwAdd_ = button(frmJf_, "cmdJfLwAdd", QStringLiteral("+"), 3620, 780, 390);
    cmdJfLwDel_ = button(frmJf_, "cmdJfLwDel", QStringLiteral("-"), 4050, 780, 390);
    cmdJfLwAdd_->setToolTip(QStringLiteral("增加"));
    cmdJfLwDel_->setToolTip(QStringLiteral("删除"));
    cmdJfLwAdd_->setEnabled(false);
    cmdJfLwDel_->setEnabled(false);
    ListView1_ = named(new QTreeWidget(frmJf_), "ListView1");
    place(ListView1_, 120, 1170, 4275, 900);
    ListView1_->setRootIsDecorated(false);
    ListView1_->setHeaderLabels({QStringLiteral("积分"), QStringLiteral("可兑换礼物")});
    ListView1_->setColumnWidth(0, tw(900));
    ListView1_->setColumnWidth(1, tw(2300));
    // Rows take their sorted place as they are added, so the order in the tree need not be the
    // order of adding.
    ListView1_->setSortingEnabled(true);
    ListView1_->sortByColumn(0, Qt::AscendingOrder);
    auto enableAdd = [this] { cmdJfLwAdd_->setEnabled(ChkJfLwInput(txtJf_->text(), txtLw_->text())); };
    connect(txtJf_, &QLineEdit::textChanged, this, enableAdd);
    connect(txtLw_, &QLineEdit::textChanged, this, [this, enableAdd](const QString& t) {
        const QString clean = CleanChenhuText(t);
        if (clean != t) {
            const QSignalBlocker block(txtLw_);
            txtLw_->setText(clean);
        }
        // Called by hand because the blocked setText() above sends no second signal. It reads both
        // fields, so it has to come after the cleaned text is in place.
        enableAdd();
    });
    // Enter moves from the points to the gift name, and Enter there adds the row.
    connect(txtJf_, &QLineEdit::returnPressed, this, [this] {
        if (!txtJf_->text().trimmed().isEmpty())
            txtLw_->setFocus();
    });
    connect(txtLw_, &QLineEdit::returnPressed, this, [this] {
        if (cmdJfLwAdd_->isEnabled())
            cmdJfLwAdd_Click();
    });
    connect(cmdJfLwAdd_, &QPushButton::clicked, this, &FrmSetup::cmdJfLwAdd_Click);
    connect(cmdJfLwDel_, &QPushButton::clicked, this, &FrmSetup::cmdJfLwDel_Click);
}

// ---------------------------------------------------------------------------
// Departments / types and salutations.

void FrmSetup::MyDisplayTypeClass()
{
    const Station& s = g();
    const QString current = s.gSetup.strInitType.trimmed();
    const int selected = cboInitType_->currentIndex();
    // The text is saved before clear() loses it. A choice already made in the combo wins over the
    // stored setting, so a refresh does not undo what the user picked.
    const QString shown = selected >= 0 ? cboInitType_->currentText() : current;
    cboInitType_->clear();
    for (int k = 1; k <= 8; ++k) {
        // gTabType[1] is used from 1 to 8 and the tabs from 0 to 7, so category 3 captions tab 2.
        TabStrip1_->setTabText(k - 1, s.gTabType[1][size_t(k)]);
        cboInitType_->addItem(s.gTabType[1][size_t(k)]);
    }
    // If the saved caption is no longer among the categories, for example after a rename, the
    // combo ends with no selection.
    setIndex(cboInitType_, cboInitType_->findText(shown.trimmed()));
    for (int k = 1; k <= 8; ++k)
        MyDisplayClass(k);
    // Called directly because currentChanged is not sent when the current tab stays the same, and
    // the icon and delete button still need setting.
    TabStrip1_Click();
}

// Refills the list of category k. One failed read turns off the whole group, not just that tab,
// because the text field and the buttons are shared by all eight lists.
void FrmSetup::MyDisplayClass(int k)
{
    QListWidget* list = lstTsBm_[size_t(k - 1)];
    list->clear();
    QStringList values;
    if (!ReadClassList(k, values)) {
        setStatus(ClassListFailure(k, QStringLiteral("网络故障或共享冲突,提取部门/类型出错!")));
        // With the frame off, the later ProcTsBmDelStatus() call also keeps the delete button off.
        for (QWidget* w : std::initializer_list<QWidget*>{frmTsBm_, TabStrip1_, list, txtTsBm_, cmdTsBmAdd_, cmdTsBmDel_})
            w->setEnabled(false);
        return;
    }
    list->addItems(values);
}

void FrmSetup::TabStrip1_Click()
{
    const int current = TabStrip1_->currentIndex();
    const QIcon picture = style()->standardIcon(QStyle::SP_ArrowRight);
    // An arrow marks the current tab; the others get an empty icon, which clears the previous
    // mark.
    for (int k = 0; k < TabStrip1_->count(); ++k)
        TabStrip1_->setTabIcon(k, k == current ? picture : QIcon());
    // A tab bar without a current tab reports -1, which must not be used as a list index.
    if (current < 0)
        return;
    stack_->setCurrentIndex(current);
    ProcTsBmDelStatus(current);
}

void FrmSetup::ProcTsBmDelStatus(int index)
{
    // The delete button serves the visible list only. Clearing or refilling a list on a hidden
    // page also sends selection changes, and those must not alter it.
    if (index != TabStrip1_->currentIndex())
        return;
    cmdTsBmDel_->setEnabled(frmTsBm_->isEnabled() && lstTsBm_[size_t(index)]->isEnabled() &&
                            !lstTsBm_[size_t(index)]->selectedItems().isEmpty());
}

void FrmSetup::cmdTsBmAdd_Click()
{
    const QString text = txtTsBm_->text().trimmed();
    // Enter in the field arrives here even when the button is disabled, so the button state is
    // checked as well.
    if (text.isEmpty() || !cmdTsBmAdd_->isEnabled())
        return;
    const int tab = TabStrip1_->currentIndex();
    // The first argument is 1 to add and 0 to delete, the second the category from 1. With the
    // third tab current, tab is 2 and category 3 is written.
    if (AddDelClassToMdb(1, tab + 1, text)) {
        lstTsBm_[size_t(tab)]->addItem(text);
        txtTsBm_->clear();
    } else {
        setStatus(DamageOr(*g().gCnWork, QStringLiteral("部门/类型添加失败"),
                           QStringLiteral("部门/类型重复或数据共享冲突导致部门/类型添加失败!")));
        // The rejected text stays and is selected, so the user can type over it or try again.
        txtTsBm_->selectAll();
    }
    txtTsBm_->setFocus();
}

void FrmSetup::cmdTsBmDel_Click()
{
    const int tab = TabStrip1_->currentIndex();
    QListWidget* list = lstTsBm_[size_t(tab)];
    QListWidgetItem* item = list->currentItem();
    // An item can be current without being selected, and only a selected one may be deleted.
    if (!item || !item->isSelected())
        return;
    if (!AddDelClassToMdb(0, tab + 1, item->text())) {
        setStatus(DamageOr(*g().gCnWork, QStringLiteral("部门/类型删除失败"), QStringLiteral("数据共享冲突部门/类型删除失败!")));
        return;
    }
    // Deleting the item also takes it out of the list widget. This waits for the database call to
    // succeed, so a failed delete leaves the row visible.
    delete item;
    ProcTsBmDelStatus(tab);
}

// Refills the salutations; on failure the whole group is disabled and the list stays empty.
void FrmSetup::MyDisplayChenhu()
{
    lstChenhu_->clear();
    QStringList names;
    if (!ReadChenhuList(names)) {
        setStatus(ChenhuListFailure(QStringLiteral("网络故障或共享冲突,提取称谓出错!")));
        for (QWidget* w : std::initializer_list<QWidget*>{frmChenhu_, txtChenhu_, lstChenhu_, cmdChenhuAdd_, cmdChenhuDel_})
            w->setEnabled(false);
        return;
    }
    lstChenhu_->addItems(names);
    // clear() dropped the old selection, so the button has to be set again for the new rows.
    cmdChenhuDel_->setEnabled(!lstChenhu_->selectedItems().isEmpty());
}

void FrmSetup::cmdChenhuAdd_Click()
{
    const QString text = txtChenhu_->text().trimmed();
    if (text.isEmpty())
        return;
    // 1 adds and 0 deletes, as with the departments, but salutations have no category.
    if (AddDelChenhuToMdb(1, text)) {
        lstChenhu_->addItem(text);
        txtChenhu_->clear();
    } else {
        setStatus(DamageOr(*g().gCnWork, QStringLiteral("称谓添加失败"), QStringLiteral("称谓重复或数据共享冲突导致称谓添加失败!")));
        txtChenhu_->selectAll();
    }
    txtChenhu_->setFocus();
}

void FrmSetup::cmdChenhuDel_Click()
{
    QListWidgetItem* item = lstChenhu_->currentItem();
    if (!item || !item->isSelected())
        return;
    if (!AddDelChenhuToMdb(0, item->text())) {
        setStatus(DamageOr(*g().gCnWork, QStringLiteral("称谓删除失败"), QStringLiteral("数据共享冲突称谓删除失败!")));
        return;
    }
    delete item;
    // Set explicitly from what is still selected after the row is gone.
    cmdChenhuDel_->setEnabled(!lstChenhu_->selectedItems().isEmpty());
}

// ---------------------------------------------------------------------------
// The points rule and its gift list.

void FrmSetup::loadPoints()
{
    points_ = LoadJfRule();
    // On failure the number fields keep no loaded values and the frame is locked, so nothing can
    // be entered over a rule that was not read.
    if (!points_.read) {
        setStatus(DamageOr(*g().gCnWork, QStringLiteral("积分规则读取失败"),
                           QStringLiteral("网络故障或共享冲突,提取积分规则出错!")));
        setFrameEnabled(frmJf_, false);
        return;
    }
    txt100Days_->setText(QString::number(points_.int100Days));
    txtTc_->setText(QString::number(points_.intTc));
    // Rows are appended without clearing the tree, so this expects an empty one.
    for (const GiftRow& r : ParseGiftList(points_.strJfLw))
        addGiftRow(r.points, r.gift);
    cmdJfLwDel_->setEnabled(ListView1_->topLevelItemCount() > 0);
}

void FrmSetup::addGiftRow(const QString& points, const QString& gift)
{
    // The tree compares column 0 as text, where 1000 would come before 200; the padded form is
    // there for the sorting.
    auto* item = new QTreeWidgetItem({PaddedPoints(points), gift});
    // The trimmed points with an R in front, so 500 is kept as R500 beside the visible text.
    item->setData(0, Qt::UserRole, QString(QStringLiteral("R") + points.trimmed()));
    ListView1_->addTopLevelItem(item);
}

std::vector<GiftRow> FrmSetup::giftRows() const
{
    std::vector<GiftRow> rows;
    for (int i = 0; i < ListView1_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = ListView1_->topLevelItem(i);
        // Trimming removes the padding, so callers get the plain number.
        rows.push_back({item->text(0).trimmed(), item->text(1).trimmed()});
    }
    return rows;
}

void FrmSetup::cmdJfLwAdd_Click()
{
    const QString points = txtJf_->text().trimmed();
    const QString gift = txtLw_->text().trimmed();
    // toLongLong() gives 0 for text that is no number, so this one test refuses letters, an empty
    // field, zero and negative values.
    if (gift.isEmpty() || points.toLongLong() <= 0)
        return;
    // Each points value may stand for one gift only; a second gift at 500 points is refused and
    // the number is selected for correction.
    if (MyJfLwHave(giftRows(), points)) {
        setStatus(QStringLiteral("该兑换礼物的积分已经存在！"));
        txtJf_->selectAll();
        txtJf_->setFocus();
        return;
    }
    // Blanks inside the name go as well, not just those at the ends: "A B" is stored as "AB".
    addGiftRow(points, QString(gift).remove(QLatin1Char(' ')));
    txtJf_->clear();
    txtLw_->clear();
    txtJf_->setFocus();
    cmdJfLwDel_->setEnabled(true);
}

void FrmSetup::cmdJfLwDel_Click()
{
    QTreeWidgetItem* item = ListView1_->currentItem();
    if (!item)
        return;
    // Removes the row from the tree only; no database call is made here.
    delete item;
    cmdJfLwDel_->setEnabled(ListView1_->topLevelItemCount() > 0);
}

// Sets every descendant one by one as well as the frame. Passing true would also enable add and
// delete buttons that were off for want of text or a selection, so their state must then be worked
// out again.
void FrmSetup::setFrameEnabled(QWidget* frame, bool on)
{
    frame->setEnabled(on);
    for (QWidget* w : frame->findChildren<QWidget*>())
        w->setEnabled(on);
}

// Locks all three groups and gives the reason in the status text. Rows already shown stay visible.
void FrmSetup::offlineSlave()
{
    setStatus(QStringLiteral("离线从站不能也无必要编辑本地的部门/类型,称谓和积分规则!"));
    for (QWidget* f : std::initializer_list<QWidget*>{frmTsBm_, frmChenhu_, frmJf_})
        setFrameEnabled(f, false);
}
