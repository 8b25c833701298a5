/*
 * Shows one month as 42 day cells and keeps it in step with the year and month lists. ShowWnl has
 * Form_Load fill the lists; from then on a changed list index leads through listClick to draw,
 * which computes the month, fills the labels and copies the texts of each cell into the Station.
 * The step buttons only set the lists and leave the drawing to their signals. Hovering and
 * double-clicks read the Station arrays by cell number, so these must belong to the month drawn
 * last. The mode is read once in Form_Load and decides whether birthdays or notes are drawn.
 */
#include "frmWNL.h"

#include "calendar/picker_nav.h"
#include "calendar/wnl_notes.h"
#include "calendar/wnl_texts.h"
#include "core/contact_cache.h"
#include "core/date_text.h"
#include "core/database.h"
#include "core/helpers.h"
#include "core/lunar.h"
#include "core/station.h"
#include "platform/services.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/placement.h"
#include "ui/skin.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <functional>

// A day's label: tells the window of double-clicks and of the pointer over it.
class WnlLabel : public QLabel {
public:
    using QLabel::QLabel;
    // Both callbacks may stay empty; the handlers test them before calling.
    std::function<void()> onDblClick;
    std::function<void(const QPoint&)> onMove;

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (onDblClick)
            onDblClick();
        e->accept();
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (onMove)
            onMove(e->position().toPoint());
        // Accepted so that the move does not go on to the window, whose mouseMoveEvent would hide
        // the tip onMove has just shown.
        e->accept();
    }
};

namespace {

const QString kName = QStringLiteral("frmWNL");

// Cells count row by row, seven to a row. Cell 10 is column 3 of row 1: left 150 + 2880 = 3030,
// top 1230 + 600 = 1830.
int cellLeft(int cell) { return 150 + 960 * (cell % 7); }
int cellTop(int cell) { return 1230 + 600 * (cell / 7); }

// A role above 0 takes its colour from the skin; otherwise the fixed hex value counts, and an
// empty one gives black.
QColor inkColour(const GridInk& ink)
{
    if (ink.role > 0)
        return SkinColor(ink.role);
    return QColor(QLatin1Char('#') + (ink.hex.isEmpty() ? QStringLiteral("000000") : ink.hex));
}

QColor hexColour(const char* hex) { return QColor(QLatin1Char('#') + QLatin1String(hex)); }

void setTextColour(QWidget* w, const QColor& c)
{
    // The widget hands out its palette read-only, so a copy is changed and set again; the other
    // roles keep their colours.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

void setBackColour(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    // Without this a child label or frame would not paint its Window colour at all.
    w->setAutoFillBackground(true);
}

QFont pointFont(double points, bool bold = false)
{
    QFont f;
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// CR LF line breaks as a label shows them.
QString shown(const QString& text) { return QString(text).replace(kCrLf, QStringLiteral("\n")); }

// Without a width the label takes the size of its text, and `h` is then ignored too.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y, int w = 0, int h = 0)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    if (w > 0)
        l->setGeometry(tw(x), tw(y), tw(w), tw(h));
    else {
        l->move(tw(x), tw(y));
        l->adjustSize();
    }
    return l;
}

}  // namespace

// Builds the controls only. The lists are still empty and nothing is drawn until Form_Load has
// run.
FrmWNL::FrmWNL(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(kName);
    // Closed from its title bar it is unloaded like by its own button.
    setAttribute(Qt::WA_DeleteOnClose, true);
    setFixedSize(tw(7005), tw(5415));
    // Lets moves arrive with no button pressed; the labels need the same setting for themselves.
    setMouseTracking(true);
    buildControls();
}

FrmWNL::~FrmWNL() = default;

void FrmWNL::buildControls()
{
    auto* b = MakeButton(this, "cmdPrevYear", QStringLiteral("<<"), 1770, 120, 375, 375);
    b->setToolTip(QStringLiteral("上年"));
    b->setFont(pointFont(10.5));
    connect(b, &QPushButton::clicked, this, &FrmWNL::cmdPrevYear_Click);

    cboYear_ = new QComboBox(this);
    cboYear_->setObjectName(QStringLiteral("cboYear"));
    cboYear_->setGeometry(tw(2160), tw(150), tw(855), cboYear_->sizeHint().height());
    cboYear_->setToolTip(QStringLiteral("请选择年份"));
    // Smaller than the captions' 12 pt so that four digits fit beside the arrow.
    cboYear_->setFont(pointFont(10.5));
    makeLabel(this, QStringLiteral("Label2"), QStringLiteral("年"), 3000, 165);

    b = MakeButton(this, "cmdNextYear", QStringLiteral(">>"), 3240, 120, 375, 375);
    b->setToolTip(QStringLiteral("下年"));
    connect(b, &QPushButton::clicked, this, &FrmWNL::cmdNextYear_Click);
    b = MakeButton(this, "cmdPrevMonth", QStringLiteral("<"), 3690, 120, 375, 375);
    b->setToolTip(QStringLiteral("上月"));
    connect(b, &QPushButton::clicked, this, &FrmWNL::cmdPrevMonth_Click);

    cboMonth_ = new QComboBox(this);
    cboMonth_->setObjectName(QStringLiteral("cboMonth"));
    cboMonth_->setGeometry(tw(4080), tw(120), tw(615), cboMonth_->sizeHint().height());
    cboMonth_->setToolTip(QStringLiteral("请选择月份"));
    cboMonth_->setFont(pointFont(10.5));
    makeLabel(this, QStringLiteral("Label3"), QStringLiteral("月"), 4680, 165);

    b = MakeButton(this, "cmdNextMonth", QStringLiteral(">"), 4920, 120, 375, 375);
    b->setToolTip(QStringLiteral("下月"));
    connect(b, &QPushButton::clicked, this, &FrmWNL::cmdNextMonth_Click);

    auto* today = new WnlLabel(this);
    today->setObjectName(QStringLiteral("lblToday"));
    today->move(tw(1110), tw(570));
    today->onDblClick = [this] { lblToday_DblClick(); };
    // This label accepts its moves, so the window never sees them and the day tip has to be hidden
    // here.
    today->onMove = [this](const QPoint&) { lblNotify_->hide(); };
    today->setMouseTracking(true);
    lblToday_ = today;

    for (int c = 0; c < 7; ++c) {
        QLabel* l =
            makeLabel(this, QStringLiteral("Label1_%1").arg(c), WeekdayNames().at(c), 150 + 960 * c, 870, 975, 375);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(pointFont(14.25));
        Label1_[size_t(c)] = l;
    }

    // Within a cell the order of creation is the stacking order: the highlight frame comes first
    // and lies beneath, the count box comes after the day number and covers its corner. The
    // handlers capture `i` by value, so each label keeps its own cell number.
    for (int i = 0; i < 42; ++i) {
        const int x = cellLeft(i), y = cellTop(i);
        auto* sha = new QFrame(this);
        sha->setObjectName(QStringLiteral("shaBorder_%1").arg(i));
        // Larger than the cell pitch of 960 by 600 by 15 each way, so a visible frame reaches over
        // the grid lines on all four sides.
        sha->setGeometry(tw(x), tw(y), tw(975), tw(615));
        sha->hide();
        shaBorder_[size_t(i)] = sha;

        auto* gl = new WnlLabel(this);
        gl->setObjectName(QStringLiteral("lblGLDay_%1").arg(i));
        gl->setGeometry(tw(x), tw(y), tw(975), tw(375));
        gl->setAlignment(Qt::AlignCenter);
        gl->setFont(pointFont(18, true));
        gl->setMouseTracking(true);
        gl->onDblClick = [this, i] { lblGLDay_DblClick(i); };
        gl->onMove = [this, i](const QPoint& p) { dayHover(i, true, p); };
        lblGLDay_[size_t(i)] = gl;

        auto* nl = new WnlLabel(this);
        nl->setObjectName(QStringLiteral("lblNLDay_%1").arg(i));
        nl->setGeometry(tw(x), tw(y + 360), tw(975), tw(255));
        nl->setAlignment(Qt::AlignCenter);
        nl->setFont(pointFont(7.5));
        nl->setMouseTracking(true);
        nl->onDblClick = [this, i] { lblNLDay_DblClick(i); };
        nl->onMove = [this, i](const QPoint& p) { dayHover(i, false, p); };
        lblNLDay_[size_t(i)] = nl;

        auto* tx = new WnlLabel(this);
        tx->setObjectName(QStringLiteral("lblTx_%1").arg(i));
        tx->setGeometry(tw(x + 735), tw(y + 15), tw(225), tw(195));
        tx->setAlignment(Qt::AlignCenter);
        tx->setFont(pointFont(7.5));
        setBackColour(tx, hexColour("808080"));
        setTextColour(tx, hexColour("800080"));
        tx->setMouseTracking(true);
        tx->onDblClick = [this, i] { lblTx_DblClick(i); };
        tx->onMove = [this, i](const QPoint& p) { txHover(i, p); };
        tx->hide();
        lblTx_[size_t(i)] = tx;

        auto* rz = new QFrame(this);
        rz->setObjectName(QStringLiteral("lblRz_%1").arg(i));
        // The height is 2 pixels and does not go through tw(), unlike the other measures.
        rz->setGeometry(tw(x + 375), tw(y + 345), tw(200), 2);
        setBackColour(rz, hexColour("800080"));
        rz->hide();
        lblRz_[size_t(i)] = rz;
    }

    lblNotify_ = MakeFloatingTip(this, QStringLiteral("lblNotify"));
    lblJsTx_ = MakeFloatingTip(this, QStringLiteral("lblJsTx"));
    setBackColour(lblJsTx_, hexColour("C0FFFF"));

    cmdSetup_ = MakeButton(this, "cmdSetup", QString(), 150, 4950, 1275, 375);
    connect(cmdSetup_, &QPushButton::clicked, this, &FrmWNL::cmdSetup_Click);
    b = MakeButton(this, "cmdGet", QStringLiteral("生日管理(&S)"), 1620, 4950, 1185, 375);
    connect(b, &QPushButton::clicked, this, &FrmWNL::cmdGet_Click);
    b = MakeButton(this, "cmdJs", QStringLiteral("记事管理(&J)"), 3000, 4950, 1185, 375);
    connect(b, &QPushButton::clicked, this, &FrmWNL::cmdJs_Click);
    b = MakeButton(this, "cmdRz", QStringLiteral("日志管理(&R)"), 4350, 4950, 1185, 375);
    connect(b, &QPushButton::clicked, this, &FrmWNL::cmdRz_Click);
    b = MakeButton(this, "cmdExit", QStringLiteral("关闭(&E)"), 5700, 4950, 1185, 375);
    connect(b, &QPushButton::clicked, this, &FrmWNL::cmdExit_Click);
}

// Runs once for a new window, before it is shown. The lists must be filled, cleared and connected
// in this order before the current month is selected.
void FrmWNL::Form_Load()
{
    Station& s = g();
    s.gWnlOpen = true;
    // Fixed for the life of this window: ShowWnl compares it with gWnlMode and loads a new window
    // when they differ.
    notesMode_ = s.gWnlMode;
    place();
    for (QWidget* w : lblTx_)
        w->hide();
    for (QWidget* w : lblRz_)
        w->hide();
    for (QLabel* l : Label1_)
        l->setToolTip(notesMode_ ? QStringLiteral("双击公历日新增记事提醒,双击农历日新增/修改日志") : QString());
    setCaptions();

    // Filled before the signals are connected, because adding the first item to an empty combo box
    // already selects it and would use up the first click.
    for (int y = kNlFirstYear; y <= kNlLastYear; ++y)
        cboYear_->addItem(QString::number(y));
    for (int m = 1; m <= 12; ++m)
        cboMonth_->addItem(QString::number(m));
    // Nothing chosen yet, so choosing January (or 1901) below counts as a click.
    cboYear_->setCurrentIndex(-1);
    cboMonth_->setCurrentIndex(-1);
    connect(cboYear_, &QComboBox::currentIndexChanged, this, &FrmWNL::cboYear_Click);
    connect(cboMonth_, &QComboBox::currentIndexChanged, this, &FrmWNL::cboMonth_Click);
    // Each list draws the current month on its first selection.
    const QDate t = ClockToday();
    // A clock outside the supported years selects the nearest end of the list. With a first year
    // of 1901, 2024 is index 123.
    cboYear_->setCurrentIndex(std::clamp(t.year(), kNlFirstYear, kNlLastYear) - kNlFirstYear);
    cboMonth_->setCurrentIndex(t.month() - 1);
    applyColours();
}

void FrmWNL::place()
{
    const QRect screen = svc().screen->geometry();
    const QSize outer = frameGeometry().size();
    // The rectangle is treated as the whole screen, so the taskbar's height is taken off
    // separately. Adding its x and y keeps the window on that screen when its origin is not 0, 0.
    move(screen.x() + screen.width() - outer.width(),
         screen.y() + screen.height() - outer.height() - GetTaskbarHeight());
}

void FrmWNL::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    place();  // the frame's size is known once shown
}

void FrmWNL::applyColours()
{
    // Comes first so that the colours set below have the last word over the general skin.
    ApplySkin(this);
    for (QLabel* l : Label1_) {
        setTextColour(l, SkinColor(4));
        setBackColour(l, SkinColor(9));
    }
    for (const char* name : {"Label2", "Label3"})
        if (auto* l = findChild<QLabel*>(QLatin1String(name)))
            setTextColour(l, SkinColor(4));
    setTextColour(lblToday_, todayColour());
    for (QFrame* f : shaBorder_)
        setBackColour(f, SkinColor(10));
    setBackColour(lblNotify_, SkinColor(11));
    setTextColour(lblNotify_, SkinColor(12));
}

// The title names the mode being shown, while cmdSetup_ names the other one, to which it switches.
void FrmWNL::setCaptions()
{
    if (notesMode_) {
        setWindowTitle(AppTitle() + QStringLiteral("[记事/日志]"));
        cmdSetup_->setText(QStringLiteral("生日提醒(&B)"));
        lblToday_->setToolTip(QString());
    } else {
        cmdSetup_->setText(QStringLiteral("记事/日志(&W)"));
        setWindowTitle(AppTitle() + QStringLiteral("[生日提醒]"));
        lblToday_->setToolTip(MyTxShortText(g().gTxToday, false, true));
    }
}

void FrmWNL::Form_Activate()
{
    if (g().ui.stopAlerts)
        g().ui.stopAlerts();
    setCaptions();
    // Redraws the month the lists stand at, since Form_Load has already used up the year list's
    // first click. Changes made in other windows thus appear on return.
    cboYear_Click();
}

void FrmWNL::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // ActivationChange comes on gaining and on losing the focus, hence the test for the active
    // window. Empty lists mean that Form_Load has not run yet.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && cboYear_->count() > 0)
        Form_Activate();
}

// ---------------------------------------------------------------------------
// The month.

void FrmWNL::listClick(bool& firstClick)
{
    // With no year chosen there is no month to draw.
    if (cboYear_->currentIndex() < 0)
        return;
    // The first year begins in March: January or February, index 0 or 1, moves to index 2. The
    // signal arrives before setCurrentIndex returns, so a nested call runs to its end and this one
    // then goes on with the new index.
    if (cboYear_->currentIndex() == 0 && cboMonth_->currentIndex() >= 0 && cboMonth_->currentIndex() < 2)
        cboMonth_->setCurrentIndex(2);  // draws on its own
    // The flag belongs to the calling list. On the year list's first click the month list still
    // stands at -1, which would give month 0, so the month is taken from the clock.
    if (firstClick) {
        firstClick = false;
        const QDate t = ClockToday();
        draw(t.year(), t.month());
        return;
    }
    draw(kNlFirstYear + cboYear_->currentIndex(), cboMonth_->currentIndex() + 1);
}

void FrmWNL::cboYear_Click() { listClick(firstYearClick_); }

void FrmWNL::cboMonth_Click() { listClick(firstMonthClick_); }

// Computes the month and then brings Station, labels and highlight in line with it. Every redraw
// ends up here, so nothing from the previous month may be left behind.
void FrmWNL::draw(int year, int month)
{
    Station& s = g();
    // A month list with nothing selected gives 0, which is drawn as January.
    if (month < 1)
        month = 1;
    const QDate t = ClockToday();
    // In notes mode a null pointer stands in for the contacts, so the month is built without
    // birthdays.
    month_ = MyDisplayWnl(year, month, t, notesMode_ ? nullptr : &s.gBirth, s.gBirthHave, s.gSetup.intManyue == 1);
    shown_ = {year, month};
    // These copies serve the tips and the day list, which look up their cell by number.
    s.gWnlTip = month_.tip;
    s.gWnlDay = month_.day;
    s.gWnlList = month_.list;
    // Emptied on each drawing, or the count box tips could still show the notes of the month
    // before.
    for (QString& js : s.gWnlJs)
        js.clear();
    if (!notesMode_)
        showToday(BirthLoadFailure(QString()));
    for (size_t i = 0; i < 42; ++i) {
        const GridCell& c = month_.grid.cells[i];
        lblGLDay_[i]->setText(c.upper);
        lblNLDay_[i]->setText(c.lower);
        setTextColour(lblGLDay_[i], inkColour(c.upperInk));
        setTextColour(lblNLDay_[i], inkColour(c.lowerInk));
    }
    // The highlighted cell now holds another day, so the highlight waits for the next move of the
    // pointer.
    highlightOnly(-1);
    if (notesMode_)
        drawNotes();
}

void FrmWNL::showToday(const QString& unread)
{
    // Stored first, because todayColour() decides by it.
    unread_ = unread;
    lblToday_->setText(WnlTodayLine(ClockToday(), unread));
    lblToday_->adjustSize();
    // A warning, longer than today's text, is centred and red.
    setTextColour(lblToday_, todayColour());
    // Centring needs the width that adjustSize has just set. A warning wider than the window would
    // give a negative position; max keeps its beginning visible at 0.
    lblToday_->move(unread.isEmpty() ? tw(1110) : std::max(0, (width() - lblToday_->width()) / 2), tw(570));
}

// Used by applyColours too, so applying the skin leaves a warning red.
QColor FrmWNL::todayColour() const { return unread_.isEmpty() ? SkinColor(8) : QColor(Qt::red); }

void FrmWNL::drawNotes()
{
    // Both calls come before the loop, which takes the counts and log ids from the Station.
    showToday(GetandDispWnlJsTx(shown_.year, shown_.month));
    GetandDispWnlRz(shown_.year, shown_.month);
    const Station& s = g();
    for (size_t i = 0; i < 42; ++i) {
        const QString& n = s.gWnlJsNum[i];
        lblTx_[i]->setText(n);
        // An empty count and "0" both mean that the day has no box.
        lblTx_[i]->setVisible(!n.isEmpty() && n != QLatin1String("0"));
        // Row id 0 stands for a day without a log entry.
        lblRz_[i]->setVisible(s.gWnlRzId[i] != 0);
    }
}

// Sets only the lists that differ, and each one set draws through its signal. When both differ the
// month is drawn twice: from December 2023 to January 2024 first December 2024 appears, then
// January 2024.
void FrmWNL::go(GlPickerPos p)
{
    if (p.year != kNlFirstYear + cboYear_->currentIndex())
        cboYear_->setCurrentIndex(p.year - kNlFirstYear);
    if (p.month != cboMonth_->currentIndex() + 1)
        cboMonth_->setCurrentIndex(p.month - 1);
}

namespace {
GlPickerPos listPos(const QComboBox* y, const QComboBox* m)
{
    // Turns list indexes into a year and a month counted from 1; an empty selection, -1, gives
    // month 0.
    return {kNlFirstYear + y->currentIndex(), m->currentIndex() + 1};
}
}  // namespace

void FrmWNL::cmdPrevYear_Click()
{
    const GlPickerPos p = listPos(cboYear_, cboMonth_);
    const GlPickerPos to = GlPickerPrevYear(p);
    // An unchanged position means there is no earlier year to go to.
    if (to == p)
        return;
    // If the step changes the month as well, the month goes first. With the year first, listClick
    // could meet the first year with January or February and move the month on its own. go() then
    // finds only the year left to set.
    if (to.month != p.month)
        cboMonth_->setCurrentIndex(to.month - 1);
    go(to);
}

void FrmWNL::cmdNextYear_Click() { go(GlPickerNextYear(listPos(cboYear_, cboMonth_))); }

void FrmWNL::cmdPrevMonth_Click() { go(GlPickerPrevMonth(listPos(cboYear_, cboMonth_))); }

void FrmWNL::cmdNextMonth_Click() { go(GlPickerNextMonth(listPos(cboYear_, cboMonth_))); }

void FrmWNL::paintEvent(QPaintEvent* e)
{
    QWidget::paintEvent(e);
    QPainter p(this);
    p.setPen(SkinColor(13));
    // The lines follow cellTop and cellLeft: rows from 1230 in steps of 600, columns from 150 in
    // steps of 960, with 870 as the top of the weekday row. A change of layout has to be made in
    // both places.
    for (int y : {870, 1230, 1830, 2430, 3030, 3630, 4230, 4830})
        p.drawLine(tw(150), tw(y), tw(6870), tw(y));
    for (int x : {150, 1110, 2070, 3030, 3990, 4950, 5910, 6870})
        p.drawLine(tw(x), tw(870), tw(x), tw(4830));
}

// ---------------------------------------------------------------------------
// Tooltips.

void FrmWNL::highlightOnly(int cell)
{
    // At most one frame is visible; -1 matches no cell and hides them all.
    for (int i = 0; i < 42; ++i)
        shaBorder_[size_t(i)]->setVisible(i == cell);
}

void FrmWNL::mouseMoveEvent(QMouseEvent* e)
{
    // Reached where no day label accepts the move, so the pointer has left the day that the tip
    // describes.
    lblNotify_->hide();
    QWidget::mouseMoveEvent(e);
}

void FrmWNL::dayHover(int cell, bool upper, const QPoint& pos)
{
    const QLabel* under = upper ? lblGLDay_[size_t(cell)] : lblNLDay_[size_t(cell)];
    // Follows the label under the pointer: a blank one clears the highlight instead of framing an
    // empty cell.
    highlightOnly(under->text().isEmpty() ? -1 : cell);
    lblJsTx_->hide();
    lblNotify_->setText(shown(MyWnlDayTip(g().gWnlTip[size_t(cell)])));
    // Placed after the text is set, so that the tip's new content can count. The label's position
    // plus the pointer's place within it gives window coordinates.
    placeTip(lblNotify_, cell, under->pos() + pos);
    // Cells outside the month have no day number, and their tip stays hidden.
    lblNotify_->setVisible(!lblGLDay_[size_t(cell)]->text().isEmpty());
    lblNotify_->raise();
}

void FrmWNL::txHover(int cell, const QPoint& pos)
{
    const Station& s = g();
    // The two tips exclude each other: this one hides the day tip, and dayHover hides this one.
    lblNotify_->hide();
    highlightOnly(lblGLDay_[size_t(cell)]->text().isEmpty() ? -1 : cell);
    lblJsTx_->setText(shown(MyWnlIconTip(s.gWnlJs[size_t(cell)], s.gWnlDay[size_t(cell)])));
    placeTip(lblJsTx_, cell, lblTx_[size_t(cell)]->pos() + pos);
    lblJsTx_->show();
    lblJsTx_->raise();
}

void FrmWNL::placeTip(QLabel* tip, int cell, const QPoint& pointer)
{
    // Beside the pointer, towards the inside of the window; then wholly on
    // the screen.
    PlaceFloatingTip(tip, this, pointer, WnlTipOnLeft(cell), tw(100));
}

void FrmWNL::leaveEvent(QEvent* e)
{
    lblNotify_->hide();
    lblJsTx_->hide();
    QWidget::leaveEvent(e);
}

void FrmWNL::hideEvent(QHideEvent* e)
{
    lblNotify_->hide();
    lblJsTx_->hide();
    QWidget::hideEvent(e);
}

void FrmWNL::closeEvent(QCloseEvent* e)
{
    // Closing from the title bar does not pass through UnloadWnl, so the flag is cleared here as
    // well.
    g().gWnlOpen = false;
    QWidget::closeEvent(e);
}

void ShowWnl()
{
    // A change of mode always loads the window anew.
    if (auto* open = qobject_cast<FrmWNL*>(forms().find(kName)); open && open->notesMode() != g().gWnlMode)
        UnloadWnl();
    // Form_Load runs inside the factory and thus before show(), so the lists are already filled
    // when the activation below reaches changeEvent.
    QWidget* w = forms().load(kName, [] {
        auto* f = new FrmWNL;
        f->Form_Load();
        return f;
    });
    if (!w)
        return;
    w->show();
    w->raise();
    w->activateWindow();
}

void UnloadWnl()
{
    forms().unload(kName);
    g().gWnlOpen = false;
}
