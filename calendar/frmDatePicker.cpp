/*
 * Builds the month-calendar window that the date pickers derive from and runs its mouse handling.
 * A derived constructor calls build() to create the controls, then hands each month to showGrid(),
 * which copies the cells' texts, inks and tips out of the grid. Mouse events on the day labels
 * arrive through eventFilter(), which works out the cell and passes moves to hoverCell() and
 * left-button releases to the derived clickCell(). Tips travel through the shared g().gWnlTip, so
 * a hover shows whatever that array holds at that moment.
 */
#include "frmDatePicker.h"

#include "core/date_text.h"
#include "core/station.h"
#include "ui/controls.h"
#include "ui/placement.h"
#include "ui/skin.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

// Positions are in twips, 15 to a pixel (480 twips make a 32-pixel cell). Seven columns end at 150
// + 7 * 480 = 3510 and six rows at 750 + 6 * 330 = 2730; paintEvent() repeats these results as
// literals, so a change here must be carried over there.
constexpr int kWidth = 3690;
constexpr int kHeight = 3270;
constexpr int kGridLeft = 150;
constexpr int kCellW = 480;
constexpr int kCellH = 330;
constexpr int kCellsTop = 750;

QLabel* label(QWidget* parent, const QString& name, const QString& text, int x, int y, int w, int h)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(tw(x), tw(y), tw(w), tw(h));
    return l;
}

// Works on a copy of the widget's palette and replaces one role, so a background set earlier is
// kept.
void setTextColor(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
}

}  // namespace

// A positive role is looked up in the skin; otherwise hex supplies the digits, stored without the
// leading #.
QColor GridInkColor(const GridInk& ink)
{
    if (ink.role > 0)
        return SkinColor(ink.role);
    return QColor(QLatin1Char('#') + ink.hex);
}

// Both texts are held by reference and must outlive the dialog. The label pointers stay null until
// build() runs, so showGrid() may be called only after it.
DatePickerBase::DatePickerBase(QString& gDateGl, QString& gDateNl, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), gDateGl_(gDateGl), gDateNl_(gDateNl)
{
}

void DatePickerBase::build(const Layout& L)
{
    setFixedSize(tw(kWidth), tw(kHeight));
    // Without tracking, moves over the bare window would be reported only while a button is held,
    // and mouseMoveEvent() could not take the tip down.
    setMouseTracking(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);
    // A small window: the text of its lists, buttons and labels in a small size.
    QFont small = font();
    small.setPixelSize(11);
    setFont(small);

    cmdPrevYear_ = MakeButton(this, "cmdPrevYear", QStringLiteral("<<"), 30, 120, 405, 315);
    cmdPrevYear_->setToolTip(QStringLiteral("上年"));
    label(this, QStringLiteral("lblStyle"), QString::fromUtf8(L.styleLabel), 450, L.yearY + 45, L.yearX - 450, 240);
    cboYear_ = new QComboBox(this);
    cboYear_->setObjectName(QStringLiteral("cboYear"));
    cboYear_->setGeometry(tw(L.yearX), tw(L.yearY), tw(L.yearW), tw(315));
    cboYear_->setToolTip(QStringLiteral("请选择年份"));
    QLabel* nian = label(this, QStringLiteral("lblYear"), QStringLiteral("年"), L.yearX + L.yearW, L.yearY + 45, 165, 240);
    cmdNextYear_ = MakeButton(this, "cmdNextYear", QStringLiteral(">>"), L.nextYearX, 120, 405, 315);
    cmdNextYear_->setToolTip(QStringLiteral("下年"));
    cmdPrevMonth_ = MakeButton(this, "cmdPrevMonth", QStringLiteral("<"), L.prevMonthX, 120, L.prevMonthW, 315);
    cmdPrevMonth_->setToolTip(QStringLiteral("上月"));
    cboMonth_ = new QComboBox(this);
    cboMonth_->setObjectName(QStringLiteral("cboMonth"));
    cboMonth_->setGeometry(tw(L.monthX), tw(L.monthY), tw(L.monthW), tw(315));
    cboMonth_->setToolTip(QStringLiteral("请选择月份"));
    QLabel* yue = label(this, QStringLiteral("lblMonth"), QStringLiteral("月"), L.monthX + L.monthW, L.monthY + 45, 165, 240);
    cmdNextMonth_ = MakeButton(this, "cmdNextMonth", QStringLiteral(">"), L.nextMonthX, 120, 405, 315);
    cmdNextMonth_->setToolTip(QStringLiteral("下月"));
    // The arrows must not become the default button when they get the focus; Enter is meant for
    // cmdExit_, which closes without a pick.
    for (QPushButton* b : {cmdPrevYear_, cmdNextYear_, cmdPrevMonth_, cmdNextMonth_})
        b->setAutoDefault(false);
    for (QComboBox* c : {cboYear_, cboMonth_})
        c->setStyleSheet(QStringLiteral("QComboBox { padding: 0px 1px; } QComboBox::drop-down { width: 12px; }"));
    QFont weekdayFont = small;
    weekdayFont.setPixelSize(9);  // three characters in a 32-pixel cell, with a gap

    for (int c = 0; c < 7; ++c) {
        QLabel* w = label(this, QStringLiteral("Label1_%1").arg(c), WeekdayNames().at(c), kGridLeft + kCellW * c, 510,
                          kCellW, 240);
        w->setAlignment(Qt::AlignCenter);
        w->setFont(weekdayFont);
        w->setAutoFillBackground(true);
        QPalette p = w->palette();
        p.setColor(QPalette::Window, SkinColor(9));
        p.setColor(QPalette::WindowText, SkinColor(4));
        w->setPalette(p);
    }

    QFont upperFont = font();
    // The point size replaces the pixel size that font() brought along; an upperPoint10 of 75
    // gives 7.5 points.
    upperFont.setPointSizeF(L.upperPoint10 / 10.0);
    upperFont.setBold(true);
    QFont lowerFont = font();
    lowerFont.setPointSizeF(6.75);
    const QColor highlightColor = SkinColor(10);
    // Cells run row by row: cell 9 is column 2 of row 1, so x = 150 + 2 * 480 = 1110 and y = 750 +
    // 330 = 1080.
    for (int i = 0; i < kGridCells; ++i) {
        const int x = kGridLeft + kCellW * (i % 7);
        const int y = kCellsTop + kCellH * (i / 7);
        // The frame covers the whole cell, so it is created before the two labels: later siblings
        // lie on top and go on receiving the mouse.
        auto* sha = new QFrame(this);
        sha->setObjectName(QStringLiteral("shaBorder_%1").arg(i));
        sha->setGeometry(tw(x), tw(y), tw(kCellW), tw(kCellH));
        sha->setStyleSheet(QStringLiteral("QFrame { border: 1px solid %1; background: transparent; }")
                               .arg(highlightColor.name()));
        sha->hide();
        shaBorder_[size_t(i)] = sha;
        // The two labels fill the cell without a gap, 180 + 150 = 330 twips, so the pointer is
        // over one of them anywhere in the cell.
        QLabel* up = label(this, QStringLiteral("lblGLDay_%1").arg(i), QString(), x, y, kCellW, 180);
        QLabel* low = label(this, QStringLiteral("lblNLDay_%1").arg(i), QString(), x, y + 180, kCellW, 150);
        for (QLabel* l : {up, low}) {
            l->setAlignment(Qt::AlignCenter);
            // Tracking is a setting of each widget and is not taken over from the window.
            l->setMouseTracking(true);
            l->installEventFilter(this);
        }
        up->setFont(upperFont);
        low->setFont(lowerFont);
        lblGLDay_[size_t(i)] = up;
        lblNLDay_[size_t(i)] = low;
    }

    lblNotify_ = MakeFloatingTip(this, QStringLiteral("lblNotify"));
    lblNotify_->setAutoFillBackground(true);
    QPalette tipPal = lblNotify_->palette();
    tipPal.setColor(QPalette::Window, SkinColor(11));
    tipPal.setColor(QPalette::WindowText, SkinColor(12));
    lblNotify_->setPalette(tipPal);

    cmdExit_ = MakeButton(this, "cmdExit", QString::fromUtf8(L.exitCaption), L.exitX, 2850, 825, 315);
    cmdExit_->setDefault(true);
    connect(cmdExit_, &QPushButton::clicked, this, &QDialog::reject);

    // The lists and the "年" / "月" labels.
    ApplySkin(this);
    setTextColor(nian, SkinColor(4));
    setTextColor(yue, SkinColor(4));
}

// Replaces the texts, colours and tips of the 42 cells. The highlight and the tip are hidden as
// well, because they belong to the month that was on view before.
void DatePickerBase::showGrid(const MonthGrid& grid)
{
    grid_ = grid;
    Station& s = g();
    for (int i = 0; i < kGridCells; ++i) {
        const GridCell& c = grid.cells[size_t(i)];
        lblGLDay_[size_t(i)]->setText(c.upper);
        lblNLDay_[size_t(i)]->setText(c.lower);
        setTextColor(lblGLDay_[size_t(i)], GridInkColor(c.upperInk));
        setTextColor(lblNLDay_[size_t(i)], GridInkColor(c.lowerInk));
        shaBorder_[size_t(i)]->hide();
        s.gWnlTip[size_t(i)] = c.tip;
    }
    lblNotify_->hide();
}

// Expects pos relative to the hovered label. A cell number outside the grid is ignored.
void DatePickerBase::hoverCell(int cell, bool upper, const QPoint& pos)
{
    if (cell < 0 || cell >= kGridCells)
        return;
    QLabel* l = upper ? lblGLDay_[size_t(cell)] : lblNLDay_[size_t(cell)];
    // Visiting all the cells also clears the highlight of the cell the pointer came from. The
    // frame depends on the text of the hovered label, whereas the tip below depends on the upper
    // label alone.
    for (int i = 0; i < kGridCells; ++i)
        shaBorder_[size_t(i)]->setVisible(i == cell && !l->text().isEmpty());
    lblNotify_->setText(g().gWnlTip[size_t(cell)]);
    // Adding the label's own position turns pos into window coordinates.
    PlaceFloatingTip(lblNotify_, this, l->pos() + pos, GridTipOnLeft(cell), tw(100));
    lblNotify_->setVisible(!lblGLDay_[size_t(cell)]->text().isEmpty());
    if (lblNotify_->isVisible())
        lblNotify_->raise();
}

bool DatePickerBase::eventFilter(QObject* watched, QEvent* event)
{
    // A failed search gives 42, the array's length. For lower label 5, up is 42 and low is 5, so
    // cell becomes 5; for an object that is no day label both are 42 and the event goes on to
    // QDialog.
    const int up = int(std::find(lblGLDay_.begin(), lblGLDay_.end(), watched) - lblGLDay_.begin());
    const int low = int(std::find(lblNLDay_.begin(), lblNLDay_.end(), watched) - lblNLDay_.begin());
    const int cell = up < kGridCells ? up : low;
    if (cell < kGridCells) {
        if (event->type() == QEvent::MouseMove) {
            hoverCell(cell, up < kGridCells, static_cast<QMouseEvent*>(event)->position().toPoint());
            // The move is consumed here; passed on, it could reach mouseMoveEvent() of the window,
            // which would hide the tip just shown.
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            clickCell(cell);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Called for moves over the window outside the day labels. Only the tip goes; the highlight stays
// on the last cell until another hover or month.
void DatePickerBase::mouseMoveEvent(QMouseEvent* e)
{
    lblNotify_->hide();
    QDialog::mouseMoveEvent(e);
}

void DatePickerBase::leaveEvent(QEvent* e)
{
    lblNotify_->hide();
    QDialog::leaveEvent(e);
}

// The tip is a window of its own, so it is taken down explicitly when the picker closes, whether
// by a pick or by the exit button.
void DatePickerBase::hideEvent(QHideEvent* e)
{
    lblNotify_->hide();
    QDialog::hideEvent(e);
}

void DatePickerBase::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    p.setPen(SkinColor(13));
    // The first line is the top of the weekday header, the second the top of the cells, and the
    // rest follow 330 twips apart down to 2730.
    for (int y : {510, 750, 1080, 1410, 1740, 2070, 2400, 2730})
        p.drawLine(tw(kGridLeft), tw(y), tw(3510), tw(y));
    for (int x = kGridLeft; x <= 3510; x += kCellW)
        p.drawLine(tw(x), tw(510), tw(x), tw(2730));
    // The frame: &H00FF8080& (blue FF, green 80, red 80).
    p.setPen(QColor(0x80, 0x80, 0xFF));
    // An outline one pixel wide is drawn at x + width and y + height, so the rectangle is shrunk
    // by one to keep its right and bottom edges inside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
