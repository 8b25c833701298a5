// The contact lists of the main window: the tab strip and its eight lists,
// sorting and the search column, the row menu, the double-click, the find,
// the category menu and the duplicate probes over the shown rows.
#include "frmGet.h"

#include "contact_find.h"
#include "frmType.h"

#include "contacts/contact_services.h"
#include "core/station.h"
#include "sms_windows/sms_windows.h"
#include "ui/contact_views.h"
#include "ui/controls.h"
#include "ui/forms.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Picture 1 (selected tab) and picture 2 (the others) of the tab strip, and
// the header's sort mark comes from the header itself.
QIcon tabPicture(bool selected)
{
    QPixmap pm(12, 12);
    // A new QPixmap holds undefined pixels, so it is cleared before the circle is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0x40, 0x60, 0xA0));
    // The selected tab gets a filled disc, the others only the outline.
    p.setBrush(selected ? QColor(0xF0, 0xA0, 0x30) : QColor(Qt::transparent));
    p.drawEllipse(2, 2, 8, 8);
    return QIcon(pm);
}

}  // namespace

// Builds the tab strip, one list per tab and the two popup menus. List indexes run from 0 here,
// while tab numbers and header numbers passed to the handlers run from 1.
void FrmGet::buildLists()
{
    TabStrip1_ = new QTabWidget(this);
    TabStrip1_->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1_->setGeometry(0, 0, tw(13515), tw(5535));
    for (int i = 0; i < kListCount; ++i) {
        // Each list fills its page of the strip: inside its frame, under the
        // tabs, whatever room the menu bar leaves to the strip.
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* list = new QTreeView(page);
        layout->addWidget(list);
        list->setObjectName(QStringLiteral("ListView1_%1").arg(i));
        SetUpContactView(list, &lists_.list(i));
        // The lambda keeps its own copy of `i`, so a tick made later still reports the list it
        // belongs to.
        connect(&lists_.list(i), &ContactListModel::userTicked, this,
                [i](int row) { smsWindows().ListView1_ItemCheck(i, row); });
        list->setToolTip(QStringLiteral("点击标题栏按相应标题排序/查询,Shift或Ctrl键结合鼠标可以批量选择记录"));
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        QHeaderView* header = list->header();
        header->setSortIndicatorShown(false);
        // Qt counts header sections from 0 and the handler counts from 1: a click on section 2
        // arrives as header 3 and sorts by column 2 again.
        connect(header, &QHeaderView::sectionClicked, this, [this, i](int c) { ListView1_ColumnClick(i, c + 1); });
        // A scroll area reports this position in viewport coordinates, so the viewport does the
        // mapping. Mapping through the list itself would shift the menu by the height of the
        // header.
        connect(list, &QWidget::customContextMenuRequested, this, [this, i, list](const QPoint& at) {
            ListView1_MouseDown(i, Qt::RightButton, list->viewport()->mapToGlobal(at));
        });
        ListView1_[size_t(i)] = list;
        // The caption stays empty until MyDisplayBirth fills it in.
        TabStrip1_->addTab(page, QString());
    }
    // Connected only after all pages are in. Adding the first page to an empty strip already
    // changes the current index, and TabStrip1_Click would then run before the lists are complete.
    connect(TabStrip1_, &QTabWidget::currentChanged, this, [this](int) { TabStrip1_Click(); });
    TabStrip1_->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TabStrip1_->tabBar(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        TabStrip1_MouseDown(Qt::RightButton, TabStrip1_->tabBar()->mapToGlobal(at));
    });
    showTabPictures();

    mnuJsTx_ = new QMenu(this);
    mnuJsTx_->setObjectName(QStringLiteral("mnuJsTx"));
    QAction* addJs = mnuJsTx_->addAction(QStringLiteral("增加记事提醒"));
    addJs->setObjectName(QStringLiteral("mnuAddJs"));
    connect(addJs, &QAction::triggered, this, [this] { contactWindows().mnuAddJs_Click(*this); });

    mnuEdit_ = new QMenu(this);
    mnuEdit_->setObjectName(QStringLiteral("mnuEdit"));
    // `slot` is captured by value because the action fires long after this helper has returned.
    // The object name matters too: TabStrip1_MouseDown finds the entries by it.
    auto entry = [this](const char* name, const QString& caption, const QKeySequence& key, void (FrmGet::*slot)()) {
        QAction* a = mnuEdit_->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    };
    entry("mnuType", QStringLiteral("修改当前生日类别"), QKeySequence(Qt::CTRL | Qt::Key_E), &FrmGet::mnuType_Click);
    entry("mnuPrev", QStringLiteral("当前生日类别前移"), QKeySequence(Qt::CTRL | Qt::Key_P), &FrmGet::mnuPrev_Click);
    entry("mnuNext", QStringLiteral("当前生日类别后移"), QKeySequence(Qt::CTRL | Qt::Key_N), &FrmGet::mnuNext_Click);
}

int FrmGet::selectedTab() const { return TabStrip1_->currentIndex() + 1; }

// Sets all the icons anew, so the tab that was left loses its mark without anyone having to
// remember which one it was.
void FrmGet::showTabPictures()
{
    const int current = TabStrip1_->currentIndex();
    for (int i = 0; i < kListCount; ++i)
        TabStrip1_->setTabIcon(i, tabPicture(i == current));
}

void FrmGet::MyDisplayBirth()
{
    const Station& s = g();
    // Captions are stored from index 1, so tab 0 shows entry 1 and tab 7 shows entry 8.
    for (int i = 0; i < kListCount; ++i)
        TabStrip1_->setTabText(i, s.gTabType[1][size_t(i + 1)]);
    lists_.MyDisplayBirth();
    lists_.list(TabStrip1_->currentIndex());  // the shown list at once, the others when first asked for
}

// Brings everything that depends on the shown list into step with the selected tab. It runs from
// the strip's signal and also directly from selectTab.
void FrmGet::TabStrip1_Click()
{
    Station& s = g();
    const int i = selectedTab() - 1;
    showTabPictures();
    ProcCmd(i);
    // The list takes the focus only if it has rows, the window is visible and the caller has not
    // set gTabNoFocus.
    if (lists_.list(i).count() > 0 && !s.gTabNoFocus && isVisible())
        ListView1_[size_t(i)]->setFocus();
    // The flag holds for one switch only and is cleared even when the focus would not have moved
    // anyway.
    s.gTabNoFocus = false;
    smsWindows().GetInitDxClass(i + 1);
    txtFound_->setToolTip(FoundTipAfterSwitch(lists_.list(i).sortColumn()));
}

void FrmGet::selectTab(int tab)
{
    if (tab < 1 || tab > kListCount)
        return;
    // setCurrentIndex emits no signal when the index stays the same, so the handler is called
    // directly in that case. Either way TabStrip1_Click runs once.
    if (TabStrip1_->currentIndex() == tab - 1)
        TabStrip1_Click();
    else
        TabStrip1_->setCurrentIndex(tab - 1);
}

// Replaces the selection of one list with the rows of the given keys. Keys without a row are
// skipped; if none is found, the list ends up with nothing selected. The current row is not moved.
void FrmGet::SelAfterNetAddEdit(int list, const QStringList& keys)
{
    if (list < 0 || list >= kListCount)
        return;
    QTreeView* view = ListView1_[size_t(list)];
    const ContactListModel& m = lists_.list(list);
    QItemSelection selection;
    for (const QString& key : keys) {
        const int row = m.rowOfKey(key);
        if (row >= 0)
            selection.select(m.index(row, 0), m.index(row, kListColumns - 1));
    }
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void FrmGet::SetSortIconBirth(int list, int header)
{
    QHeaderView* h = ListView1_[size_t(list)]->header();
    // The sort mark is off from buildLists until a column is first marked here.
    h->setSortIndicatorShown(true);
    h->setSortIndicator(header - 1, Qt::AscendingOrder);
}

void FrmGet::ListView1_ColumnClick(int list, int header)
{
    if (list < 0 || list >= kListCount || header < 1 || header > kListColumns)
        return;
    lists_.list(list).sortBy(header - 1);
    SetSortIconBirth(list, header);
    txtFound_->setToolTip(FoundTipAfterHeaderClick(header - 1));
}

// Opens one of two windows for the current contact, depending on intFindBirth. With the value 1,
// `viewOnly` is ignored and the master right alone decides whether editing is allowed. The flag is
// written to the shared edit record before the command starts.
void FrmGet::openCurrentContact(bool viewOnly)
{
    const Station& s = g();
    BirthEditRec& e = contactWindows().gBirthEdit();
    if (s.gSetup.intFindBirth == 1) {
        e.JfViewOnly = !s.isMaster();
        contactWindows().cmdJifen_Click(*this);
    } else {
        e.ViewOnly = viewOnly;
        contactWindows().cmdEdit_Click(*this);
    }
}

void FrmGet::ListView1_DblClick(int list)
{
    // The index of a list without a current row is invalid; the user then gets a message and no
    // window opens.
    if (!ListView1_[size_t(list)]->currentIndex().isValid()) {
        SetPanel(1, QStringLiteral("没有选取生日记录！"));
        return;
    }
    openCurrentContact(true);
}

void FrmGet::ListView1_MouseDown(int list, Qt::MouseButton button, const QPoint& globalPos)
{
    if (button != Qt::RightButton || !ListView1_[size_t(list)]->currentIndex().isValid())
        return;
    const QSize size = mnuJsTx_->sizeHint();
    // Centres the menu on the pointer: with a 120 by 40 menu and a click at (500, 300), its corner
    // goes to (440, 280).
    mnuJsTx_->popup(globalPos - QPoint(size.width() / 2, size.height() / 2));
}

// Mouse events of a list go to its viewport, so that is the object compared here. Returns true
// only when one of the eight lists took the double-click.
bool FrmGet::listDoubleClick(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonDblClick)
        return false;
    for (int i = 0; i < kListCount; ++i) {
        QWidget* viewport = ListView1_[size_t(i)]->viewport();
        if (watched != viewport)
            continue;
        // The press before the double-click has made the row under the
        // pointer current; below the rows the current row stays.
        ListView1_DblClick(i);
        return true;
    }
    return false;
}

void FrmGet::cmdFind_Click()
{
    const int tab = selectedTab();
    QTreeView* view = ListView1_[size_t(tab - 1)];
    const ContactListModel& m = lists_.list(tab - 1);
    const FindOutcome o = RunFind(m, tab, txtFound_->text());
    // A network failure ends the find before the status text, the selection or the focus is
    // touched.
    if (o.netError) {
        logic_.ProcOffLine();
        return;
    }
    if (!o.status.isEmpty())
        SetPanel(1, o.status);
    if (o.changeSelection) {
        QItemSelectionModel* sel = view->selectionModel();
        // Each hit below is added to the selection, so the old one must go first. An outcome with
        // changeSelection and no rows therefore leaves nothing selected.
        sel->clearSelection();
        for (int row : o.rows) {
            sel->select(m.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
            view->scrollTo(m.index(row, 0));
        }
        // The last hit scrolled into view stays there: the current row is
        // scrolled to as well.
        if (!o.rows.empty())
            sel->setCurrentIndex(m.index(o.rows.back(), 0), QItemSelectionModel::NoUpdate);
    }
    // Comes after the selection step, so the current row is already the last hit when the window
    // opens. Unlike a double-click, which always asks for view only, this does so only for the "C"
    // setting while offline.
    if (o.open) {
        const Station& s = g();
        openCurrentContact(s.gSetup.strC_S.str() == QLatin1String("C") && !s.gOnLine);
    }
    view->setFocus();
}

// ---------------------------------------------------------------------------
// The category menu.

void FrmGet::TabStrip1_MouseDown(Qt::MouseButton button, const QPoint& globalPos)
{
    if (button != Qt::RightButton)
        return;
    const Station& s = g();
    const TabMenuState m = TabMenuFor(selectedTab(), s.isMaster(), s.gOnLine);
    if (!m.pops)
        return;
    // The entries are enabled anew before each popup, since rights, connection and selected tab
    // may have changed. The names must match those given in buildLists, or findChild returns null.
    mnuEdit_->findChild<QAction*>(QStringLiteral("mnuType"))->setEnabled(m.rename);
    mnuEdit_->findChild<QAction*>(QStringLiteral("mnuPrev"))->setEnabled(m.prev);
    mnuEdit_->findChild<QAction*>(QStringLiteral("mnuNext"))->setEnabled(m.next);
    const QSize size = mnuEdit_->sizeHint();
    mnuEdit_->popup(globalPos - QPoint(size.width() / 2, size.height() / 2));
}

void FrmGet::mnuType_Click()
{
    Station& s = g();
    // The tab is read once, before the dialog, so the new name goes to the category whose old name
    // the dialog was given.
    const int tab = selectedTab();
    // Cleared first so that a name left from an earlier rename cannot be applied again.
    s.gNewType.clear();
    FrmType dialog(s.gTabType[1][size_t(tab)], s.gNewType, this);
    // gTypeOpen is true only while the dialog runs.
    s.gTypeOpen = true;
    RunModal(&dialog);
    s.gTypeOpen = false;
    categories_.rename(tab, s.gNewType);
}

void FrmGet::mnuPrev_Click() { categories_.move(selectedTab(), -1); }

void FrmGet::mnuNext_Click() { categories_.move(selectedTab(), 1); }
