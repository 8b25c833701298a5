/*
 * Shows the sent and the received SMS in two lists that share one place, with the phone or modem
 * queue below them. Buttons, menu entries and double clicks go to cmds_, while the functions under
 * DxHistPort hand out the user's choices and rows and put results into the widgets. A row carries
 * its id as a key in column 0, which leads from a displayed row back to its record. The refresh
 * timer starts once load() has succeeded; closing runs through done() to unloaded(), which resets
 * the global open flag a single time.
 */
#include "frmDxHist.h"

#include "dx_send_rules.h"
#include "frmDxReplay.h"

#include "calendar/calendar_windows.h"
#include "contacts/contact_services.h"
#include "core/station.h"
#include "platform/services.h"
#include "sms/sms_engine.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/placement.h"
#include "ui/skin.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr int kDxHistWidth = 13920;
constexpr int kDxHistHeight = 9180;
constexpr int kListH = 3480;
constexpr int kQueueTop = 5760;

// The row and tab pictures: 1 a sent mark, 2 a failure mark, 3 a queued SMS.
QIcon Picture(int kind)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // A kind other than 1 and 2 gets the blue queue picture, here and in the drawing below.
    const QColor colour = kind == 1 ? QColor(40, 150, 70) : kind == 2 ? QColor(200, 60, 50) : QColor(50, 110, 200);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 12, 12);
    p.setPen(QPen(Qt::white, 2));
    if (kind == 1) {
        p.drawLine(5, 8, 7, 11);
        p.drawLine(7, 11, 11, 5);
    } else if (kind == 2) {
        p.drawLine(5, 5, 11, 11);
        p.drawLine(11, 5, 5, 11);
    } else {
        p.drawRect(5, 6, 6, 4);
    }
    return QIcon(pm);
}

// Builds a flat table without tree branches. Widths are in twips and apply by position; a column
// beyond the end of the widths keeps Qt's default. Qt's automatic sorting stays off, so a header
// click has no effect until a handler is connected to it.
QTreeWidget* ReportList(QWidget* parent, const char* name, const QStringList& headers, const QList<int>& widths)
{
    auto* l = Named(new QTreeWidget(parent), QLatin1String(name));
    l->setRootIsDecorated(false);
    l->setUniformRowHeights(true);
    l->setAllColumnsShowFocus(true);
    l->setHeaderLabels(headers);
    for (int i = 0; i < widths.size(); ++i)
        l->setColumnWidth(i, tw(widths.at(i)));
    l->header()->setSectionsClickable(true);
    l->header()->setSortIndicatorShown(false);
    return l;
}

// The key is stored under Qt::UserRole in column 0, and DxRowId turns it back into the id when a
// row is read.
QString Key(qint64 id) { return DxRowKey(id); }

// What the contact editor asks of its opener: nothing but its owner window,
// since it only shows the contact.
class ViewHost : public NullContactHost {
public:
    explicit ViewHost(QWidget* w) : w_(w) {}
    QWidget* hostWindow() override { return w_; }
    QString editCaption() const override { return QStringLiteral("查看(&M)"); }

private:
    QWidget* w_;
};

}  // namespace

FrmDxHist::FrmDxHist(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmDxHist"));
    setWindowTitle(QStringLiteral("短信记录"));
    setFixedSize(tw(kDxHistWidth), tw(kDxHistHeight));

    buildHistory();
    buildFilters();
    buildQueue();
    buildMenu();
    panel_ = MakeStatusPanel(this, kDxHistWidth, kDxHistHeight);

    TimerRefresh_ = Named(new QTimer(this), QStringLiteral("TimerRefresh"));
    // One minute; the timer does not run yet, since load() starts it after the first successful
    // fill.
    TimerRefresh_->setInterval(60000);
    connect(TimerRefresh_, &QTimer::timeout, this, [this] { TimerRefresh_Timer(); });
    timerExit_ = Named(new QTimer(this), QStringLiteral("timerExit"));
    timerExit_->setInterval(300);
    timerExit_->setSingleShot(true);
    connect(timerExit_, &QTimer::timeout, this, [this] { closeWindow(); });

    // Set while the window exists and taken back by unloaded(), so the two must stay paired.
    g().gDxHistOpen = true;
    stopNewSm();
    ApplySkin(this);
    // Centred on the screen, whichever window opens it: centred on the main
    // window it would hang off the screen's edge.
    CentreOnScreen(this);
}

// Covers a window destroyed without done() having run; after a normal close the call does nothing.
FrmDxHist::~FrmDxHist() { unloaded(); }

// On failure the refresh timer stays stopped and the caller learns from false that the window has
// nothing to show.
bool FrmDxHist::load()
{
    if (!cmds_.Load())
        return false;
    TimerRefresh_->start();
    return true;
}

// QDialog sends accept, reject and the title bar's close button through here, so this is the one
// place for the shutdown. The timers stop first, so that neither a refresh nor a delayed close
// fires on a window that is already closed.
void FrmDxHist::done(int r)
{
    TimerRefresh_->stop();
    timerExit_->stop();
    QDialog::done(r);
    unloaded();
}

void FrmDxHist::unloaded()
{
    // done() and the destructor both come here. Without this guard, the late destruction of a
    // closed window would clear gDxHistOpen although a newer window may have set it.
    if (unloaded_)
        return;
    unloaded_ = true;
    g().gDxHistOpen = false;
    stopNewSm();
}

void FrmDxHist::buildHistory()
{
    Label(this, QStringLiteral("短信记录:"), 120, 150, 1000, "Label6");
    TabStrip1_ = Named(new QTabBar(this), QStringLiteral("TabStrip1"));
    TabStrip1_->addTab(QStringLiteral("发送记录"));
    TabStrip1_->addTab(QStringLiteral("接收记录"));
    TabStrip1_->setGeometry(tw(1140), tw(90), tw(3600), tw(390));
    TabStrip1_->setTabIcon(0, Picture(1));
    // tabBarClicked also fires for the tab already on show, so clicking it queries again, and it
    // stays silent when TabStrip1_Click sets the index itself. Qt counts tabs from 0 and reports
    // -1 for a click beside them; the handlers count from 1.
    connect(TabStrip1_, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0)
            TabStrip1_Click(i + 1);
    });
    Label(this, QStringLiteral("短信记录数量:"), 10920, 150, 1500, "Label4");
    lblDxNums_ = Label(this, QStringLiteral("0"), 12420, 150, 1200, "lblDxNums");

    ListView1_ = ReportList(this, "ListView1", DxHistHeaders(),
                            {2400, 1300, 1200, 900, 1000, 1500, 900, 4000, 900, 1400, 2700, 1200, 1900, 1100, 1500});
    ListView3_ = ReportList(this, "ListView3", DxRcvHeaders(), {2400, 1500, 1000, 1100, 6000, 1400});
    // Both lists get the same rectangle and the same handlers; the captured tab number tells the
    // handlers which list they were called for.
    for (int tab : {1, 2}) {
        QTreeWidget* l = list(tab);
        l->setGeometry(tw(120), tw(480), tw(kDxHistWidth - 240), tw(kListH));
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(l->header(), &QHeaderView::sectionClicked, this, [this, tab](int col) { columnClick(tab, col); });
        connect(l, &QTreeWidget::itemDoubleClicked, this, [this, tab] { cmds_.DblClick(tab); });
        connect(l, &QWidget::customContextMenuRequested, this,
                [this, tab](const QPoint& p) { popMenu(tab, list(tab)->viewport()->mapToGlobal(p)); });
    }
    // This start state matches the first tab, so the window is consistent before TabStrip1_Click
    // has ever run.
    ListView3_->hide();
    ListView1_->raise();
}

void FrmDxHist::buildFilters()
{
    constexpr int top = 4080;
    auto frame = [this](const char* name, const QString& caption, int x) {
        auto* f = Named(new QGroupBox(caption, this), QLatin1String(name));
        f->setGeometry(tw(x), tw(top), tw(4440), tw(780));
        return f;
    };
    Frame1_ = frame("Frame1", QStringLiteral("起始发送日期"), 120);
    Frame2_ = frame("Frame2", QStringLiteral("截止发送日期"), 4680);
    // Builds the pair of radio buttons and the date box of one frame. The handler is copied into
    // the connections, because they outlive this call.
    auto options = [this](QGroupBox* f, QRadioButton** opt, const char* name, const QString& first, QLineEdit*& box,
                          const char* boxName, auto handler) {
        for (int i = 0; i < 2; ++i) {
            opt[i] = Named(new QRadioButton(i == 0 ? first : QStringLiteral("指定"), f),
                           QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
            opt[i]->setGeometry(tw(150 + i * 840), tw(330), tw(800), tw(330));
            connect(opt[i], &QRadioButton::clicked, this, [handler, i] { handler(i); });
        }
        // Checking from code does not emit clicked, so the handler does not run and the range
        // stays open at this end.
        opt[0]->setChecked(true);
        box = Named(new QLineEdit(f), QLatin1String(boxName));
        box->setGeometry(tw(1860), tw(300), tw(2460), tw(360));
        box->setReadOnly(true);
        box->hide();
        // The box is read-only; the event filter turns a left click on it into a call of the
        // calendar.
        box->installEventFilter(this);
    };
    options(Frame1_, optStart_, "optStart", QStringLiteral("最早"), txtStart_, "txtStart",
            [this](int i) { optStart_Click(i); });
    options(Frame2_, optEnd_, "optEnd", QStringLiteral("现在"), txtEnd_, "txtEnd", [this](int i) { optEnd_Click(i); });

    auto combo = [this](const char* name, const QStringList& items, int x, int w) {
        auto* c = Named(new QComboBox(this), QLatin1String(name));
        c->addItems(items);
        c->setCurrentIndex(0);
        c->setGeometry(tw(x), tw(4980), tw(w), tw(345));
        return c;
    };
    lblComputers_ = Label(this, QStringLiteral("发送站点"), 120, 5010, 900, "lblComputers");
    cboComputers_ = combo("cboComputers", DxComputerEntries(), 1020, 1700);
    lblDxType_ = Label(this, QStringLiteral("短信类型"), 2940, 5010, 900, "lblDxType");
    cboDxType_ = combo("cboDxType", DxTypeEntries(), 3840, 1700);
    lblDxStatus_ = Label(this, QStringLiteral("发送状态"), 5760, 5010, 900, "lblDxStatus");
    cboDxStatus_ = combo("cboDxStatus", DxStatusEntries(), 6660, 1700);

    constexpr int bw = 1380;
    auto* query = MakeButton(this, "cmdQuery", QStringLiteral("刷新(&N)"), 9300, 4170, bw);
    query->setDefault(true);
    connect(query, &QPushButton::clicked, this, [this] { cmds_.Query(); });
    cmdReSend_ = MakeButton(this, "cmdReSend", QStringLiteral("重发(&T)"), 10800, 4170, bw);
    cmdReSend_->setToolTip(ResendRuleText());
    connect(cmdReSend_, &QPushButton::clicked, this, [this] { cmds_.ReSend(); });
    cmdReply_ = MakeButton(this, "cmdReply", QStringLiteral("回复(&H)"), 12300, 4170, bw);
    connect(cmdReply_, &QPushButton::clicked, this, [this] { cmds_.Reply(); });
    cmdDel_ = MakeButton(this, "cmdDel", QStringLiteral("删除(&S)"), 9300, 4650, bw);
    connect(cmdDel_, &QPushButton::clicked, this, [this] { cmds_.DelSelected(); });
    cmdDelHist_ = MakeButton(this, "cmdDelHist", QStringLiteral("清空(&Q)"), 10800, 4650, bw);
    connect(cmdDelHist_, &QPushButton::clicked, this, [this] { cmds_.DelHist(); });
    auto* ok = MakeButton(this, "cmdOK", QStringLiteral("关闭(&X)"), 12300, 4650, bw);
    connect(ok, &QPushButton::clicked, this, [this] { closeWindow(); });
    // Qt makes the buttons of a dialog auto-default, so one with the focus would take Enter away
    // from the query button. The loop reaches the buttons that exist by now; those made later in
    // buildQueue switch it off themselves.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b != query)
            b->setAutoDefault(false);
}

void FrmDxHist::buildQueue()
{
    Label(this, QStringLiteral("手机/短信猫短信发送队列:"), 120, kQueueTop, 3000, "Label9");
    ListView2_ = ReportList(this, "ListView2", DxQueueHeaders(), {2400, 1300, 1200, 900, 1000, 1500, 4000, 1400, 2700});
    ListView2_->setGeometry(tw(120), tw(kQueueTop + 330), tw(10800), tw(2370));
    // The queue stays in the order in which showQueue receives it, so its header takes no clicks.
    ListView2_->header()->setSectionsClickable(false);
    ListView2_->setSelectionMode(QAbstractItemView::SingleSelection);

    constexpr int x = 11040;
    Label(this, QStringLiteral("发送队列短信记录数:"), x, kQueueTop + 330, 2000, "Label10");
    lblSjStack_ = Label(this, QStringLiteral("0"), x + 2040, kQueueTop + 330, 720, "lblSjStack");
    lstSjHave_ = Named(new QListWidget(this), QStringLiteral("lstSjHave"));
    lstSjHave_->setGeometry(tw(x), tw(kQueueTop + 690), tw(kDxHistWidth - 120 - x), tw(990));
    Label(this, QStringLiteral("已发短信数:"), x, kQueueTop + 1740, 1300, "Label8");
    lblAllSjHave_ = Label(this, QStringLiteral("0"), x + 1320, kQueueTop + 1740, 1400, "lblAllSjHave");
    // The two buttons end where the card list ends.
    constexpr int bw = (kDxHistWidth - 120 - x - 60) / 2;
    // bw is (13920 - 120 - 11040 - 60) / 2 = 1350, so the second button runs from 12450 to 13800,
    // which is also the right edge of the card list.
    auto* refresh = MakeButton(this, "cmdRefresh", QStringLiteral("刷新队列(&R)"), x, kQueueTop + 2100, bw);
    refresh->setAutoDefault(false);
    connect(refresh, &QPushButton::clicked, this, [this] { cmds_.Refresh(); });
    auto* delAll = MakeButton(this, "cmdDelAll", QStringLiteral("清空队列(&D)"), x + bw + 60, kQueueTop + 2100, bw);
    delAll->setAutoDefault(false);
    connect(delAll, &QPushButton::clicked, this, [this] { cmds_.DelAll(); });
}

void FrmDxHist::buildMenu()
{
    mnuEdit_ = Named(new QMenu(this), QStringLiteral("mnuEdit"));
    // Returns the action so that the entries which get enabled and disabled later can be kept in
    // members.
    auto item = [this](const char* name, const QString& caption, const QKeySequence& key, auto handler) {
        QAction* a = mnuEdit_->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // The menu is usually closed, so the action is added to the window as well; that makes its
        // shortcut work without the menu.
        addAction(a);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    item("mnuCopy", QStringLiteral("复制短信内容"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { mnuCopy_Click(); });
    item("mnuQuery", QStringLiteral("刷新"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] { cmds_.Query(); });
    mnuReSend_ = item("mnuReSend", QStringLiteral("重发"), QKeySequence(Qt::CTRL | Qt::Key_T), [this] { cmds_.ReSend(); });
    mnuReply_ = item("mnuReply", QStringLiteral("回复"), QKeySequence(Qt::CTRL | Qt::Key_H), [this] { cmds_.Reply(); });
    mnuEdit_->addSeparator();
    mnuDel_ = item("mnuDel", QStringLiteral("删除"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { cmds_.DelSelected(); });
    mnuDelHist_ =
        item("mnuDelHist", QStringLiteral("清空"), QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { cmds_.DelHist(); });
}

// A tab number other than 1 means the received list.
QTreeWidget* FrmDxHist::list(int tab) const { return tab == 1 ? ListView1_ : ListView3_; }

QString FrmDxHist::statusText() const { return panel_->text(); }

// ---- handlers ------------------------------------------------------------------------

void FrmDxHist::TabStrip1_Click(int tab)
{
    // A number other than 2 falls back to the first tab, so tab_ holds 1 or 2 and can be used as
    // an index.
    tab_ = tab == 2 ? 2 : 1;
    TabStrip1_->setCurrentIndex(tab_ - 1);
    TabStrip1_->setTabIcon(0, tab_ == 1 ? Picture(1) : QIcon());
    TabStrip1_->setTabIcon(1, tab_ == 2 ? Picture(1) : QIcon());
    // Station, type and status apply to sent SMS; the two date frames stay visible for both tabs.
    const bool filters = tab_ == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{lblComputers_, cboComputers_, lblDxType_, cboDxType_,
                                                      lblDxStatus_, cboDxStatus_})
        w->setVisible(filters);
    ListView1_->setVisible(tab_ == 1);
    ListView3_->setVisible(tab_ == 2);
    list(tab_)->raise();
    // The query runs last, when tab_ and the visible list already agree.
    cmds_.Query();
}

void FrmDxHist::optStart_Click(int index)
{
    // Going back to the first option hides the box but keeps its text, so choosing "指定" again
    // restores the earlier date. The new range takes effect with the next query, since none is
    // started here.
    txtStart_->setVisible(index == 1);
    start_ = index == 1 ? DxChosenDate(txtStart_->text()) : QString();
}

void FrmDxHist::optEnd_Click(int index)
{
    txtEnd_->setVisible(index == 1);
    end_ = index == 1 ? DxChosenDate(txtEnd_->text()) : QString();
}

void FrmDxHist::pickDate(bool startBox)
{
    QLineEdit* box = startBox ? txtStart_ : txtEnd_;
    QGroupBox* frame = startBox ? Frame1_ : Frame2_;
    // Beside the box, half-way down its frame, in twips of the screen.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // Qt positions are pixels and the calendar takes twips, 15 to a pixel at 96 dpi: with the
    // window at 100, the frame at 8 and the box at 124, left is 232 * 15 + 150 = 3630.
    const int left = (origin.x() + frame->x() + box->x()) * 15 + 150;
    const int top = (origin.y() + frame->y() + frame->height() / 2) * 15;
    QString gl = box->text(), nl;
    calendarWindows().showInDate(this, left, top, gl, nl);
    // An unchanged text means that no other date was picked, so the stored range stays as it is.
    if (gl == box->text())
        return;
    box->setText(gl);
    (startBox ? start_ : end_) = DxChosenDate(gl);
}

void FrmDxHist::columnClick(int tab, int column)
{
    QTreeWidget* l = list(tab);
    // The column is remembered because showHist and showRcv refill their lists and must sort them
    // again. A second click on the same column sorts ascending once more and does not reverse the
    // order.
    sortKey_[tab] = column;
    l->sortItems(column, Qt::AscendingOrder);
    l->header()->setSortIndicatorShown(true);
    l->header()->setSortIndicator(column, Qt::AscendingOrder);
}

void FrmDxHist::mnuCopy_Click()
{
    QTreeWidget* l = list(tab_);
    const QList<QTreeWidgetItem*> sel = l->selectedItems();
    if (sel.isEmpty())
        return;
    // Several rows may be selected but one text is copied: that of the current row if it is
    // selected, else the first that Qt reports, which need not be the topmost.
    QTreeWidgetItem* item = l->currentItem() && l->currentItem()->isSelected() ? l->currentItem() : sel.first();
    QApplication::clipboard()->setText(item->text(tab_ == 1 ? DxHistCol::Content : DxRcvCol::Content));
}

void FrmDxHist::popMenu(int tab, const QPoint& at)
{
    if (list(tab)->selectedItems().isEmpty())
        return;
    mnuEdit_->popup(at);
}

bool FrmDxHist::eventFilter(QObject* o, QEvent* e)
{
    // The event type is tested before the cast, as the event is a QMouseEvent just for mouse
    // types. Returning true consumes the click, so the line edit does not handle it too.
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == txtStart_) {
            txtStart_Click();
            return true;
        }
        if (o == txtEnd_) {
            txtEnd_Click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// ---- DxHistPort ----------------------------------------------------------------------

DxHistChoice FrmDxHist::choice() const
{
    // An empty start or end stands for the open choice, "最早" or "现在". The station goes by its
    // position in the list, type and status by their text.
    return {start_, end_, cboComputers_->currentIndex(), cboDxType_->currentText(), cboDxStatus_->currentText()};
}

void FrmDxHist::setPanel(const QString& text) { panel_->setText(text); }

void FrmDxHist::showHist(const QList<DxHistRow>& rows)
{
    // Clearing deletes the old items and with them the selection, so item pointers must not be
    // kept across a refill.
    ListView1_->clear();
    QList<QTreeWidgetItem*> items;
    for (const DxHistRow& r : rows) {
        auto* item = new QTreeWidgetItem(r.cells);
        item->setData(0, Qt::UserRole, Key(r.id));
        item->setIcon(0, Picture(r.sent ? 1 : 2));
        items << item;
    }
    // The items are added in one go, which spares the view an update for each row.
    ListView1_->addTopLevelItems(items);
    // A negative key means that no column has been chosen, and the rows keep the order they came
    // in.
    if (sortKey_[1] >= 0)
        ListView1_->sortItems(sortKey_[1], Qt::AscendingOrder);
}

void FrmDxHist::showRcv(const QList<DxRcvRow>& rows)
{
    ListView3_->clear();
    QList<QTreeWidgetItem*> items;
    for (const DxRcvRow& r : rows) {
        auto* item = new QTreeWidgetItem(r.cells);
        item->setData(0, Qt::UserRole, Key(r.id));
        // Received rows have no failed state, so they share the sent mark.
        item->setIcon(0, Picture(1));
        items << item;
    }
    ListView3_->addTopLevelItems(items);
    if (sortKey_[2] >= 0)
        ListView3_->sortItems(sortKey_[2], Qt::AscendingOrder);
}

void FrmDxHist::setDxNums(const QString& text) { lblDxNums_->setText(text); }

void FrmDxHist::enableResendReply(bool resend, bool reply)
{
    // Button and menu entry are switched together; a disabled action also ignores its shortcut, so
    // Ctrl+T and Ctrl+H cannot get round a disabled button.
    cmdReSend_->setEnabled(resend);
    mnuReSend_->setEnabled(resend);
    cmdReply_->setEnabled(reply);
    mnuReply_->setEnabled(reply);
}

void FrmDxHist::enableDelete(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(cmdDel_), static_cast<QWidget*>(cmdDelHist_)})
        w->setEnabled(on);
    mnuDel_->setEnabled(on);
    mnuDelHist_->setEnabled(on);
}

// Returns copies in the order now displayed, sorting included, so the result stays valid when the
// list is refilled.
QList<DxListRow> FrmDxHist::rows(int tab) const
{
    QList<DxListRow> out;
    QTreeWidget* l = list(tab);
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = l->topLevelItem(i);
        DxListRow r;
        r.id = DxRowId(item->data(0, Qt::UserRole).toString());
        for (int c = 0; c < l->columnCount(); ++c)
            r.cells << item->text(c);
        r.selected = item->isSelected();
        out << r;
    }
    return out;
}

bool FrmDxHist::chosenRow(int tab, DxListRow& row) const
{
    QTreeWidget* l = list(tab);
    QTreeWidgetItem* item = l->currentItem();
    // The current row can be unselected, for instance after a Ctrl click on it, and then does not
    // count as chosen.
    if (!item || !item->isSelected()) {
        const QList<QTreeWidgetItem*> sel = l->selectedItems();
        if (sel.isEmpty())
            return false;
        item = sel.first();
        // Qt does not promise list order for selectedItems, so the topmost is searched for: of
        // rows 7, 3 and 5 it takes row 3. When nothing is selected, the function has already
        // returned false and left `row` untouched.
        for (QTreeWidgetItem* s : sel)
            if (l->indexOfTopLevelItem(s) < l->indexOfTopLevelItem(item))
                item = s;
    }
    row.id = DxRowId(item->data(0, Qt::UserRole).toString());
    row.cells.clear();
    for (int c = 0; c < l->columnCount(); ++c)
        row.cells << item->text(c);
    row.selected = true;
    return true;
}

void FrmDxHist::showQueue(const QList<DxQueueRow>& rows, const DxCardCounts& cards, const QString& cardTip)
{
    ListView2_->clear();
    QList<QTreeWidgetItem*> items;
    for (const DxQueueRow& r : rows) {
        auto* item = new QTreeWidgetItem(r.cells);
        item->setData(0, Qt::UserRole, Key(r.stackId));
        item->setIcon(0, Picture(3));
        items << item;
    }
    ListView2_->addTopLevelItems(items);
    // This number counts the waiting rows, while the total set below comes from the card counts
    // and concerns SMS already sent.
    lblSjStack_->setText(QString::number(rows.size()));
    lstSjHave_->clear();
    lstSjHave_->addItems(cards.lines);
    lstSjHave_->setToolTip(cardTip);
    lblAllSjHave_->setText(QString::number(cards.total));
}

void FrmDxHist::clearQueueList() { ListView2_->clear(); }

void FrmDxHist::stopNewSm() { smsEngine().StopNewSmBlink(); }

void FrmDxHist::closeWindow()
{
    // A reply window or message still up goes with it.
    for (QDialog* d : findChildren<QDialog*>())
        if (d->isVisible())
            d->reject();
    // Leads through done(), which stops the timers and resets the open flag.
    reject();
}

// The 300 ms delay lets the calling command return before the window closes; another call within
// that time starts the wait afresh.
void FrmDxHist::closeLater() { timerExit_->start(); }

void FrmDxHist::showContact(BirthEditRec& gBirthEdit)
{
    // The host lives on the stack, so it serves the editor just for the duration of this call.
    ViewHost host(this);
    contactWindows().showAddEdit(host, gBirthEdit);
    // The editor's own bracket ends with gModal 0; this window is still up.
    if (g().gModal == 0) {
        // Restores the modal state this window needs and disables the other windows again. A value
        // other than 0 is left alone, and without a modal host just the flag is set.
        g().gModal = 1;
        if (ModalHost* h = forms().modalHost())
            h->DisableOther();
    }
}

void FrmDxHist::showReply(BirthEditRec& gBirthEdit)
{
    // Being a child of this window, the reply dialog is found by closeWindow() and rejected there
    // if it is still open.
    FrmDxReplay dlg(gBirthEdit, this);
    RunInside(&dlg);
}
