/*
 * Implements a borderless dialog base that paints its own frame and closes through a drawn cross.
 * Two labels of equal geometry hold the plain and the lit cross, and child order alone decides
 * which one shows. The event filter raises the lit label on a move and turns a left release into
 * reject(), while a move that reaches the window itself raises the plain one again.
 */
#include "frmReminderPopup.h"

#include "ui/controls.h"
#include "ui/skin.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

QPixmap closePixmap(bool lit)
{
    QPixmap pm(tw(240), tw(240));
    pm.fill(lit ? QColor(0xE0, 0x40, 0x40) : QColor(0xD0, 0xD0, 0xD0));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(lit ? Qt::white : QColor(0x40, 0x40, 0x40), 2));
    // Mirrored margins keep the cross centred: in a picture 16 pixels wide, m is 4 and s is 11.
    const int m = 4, s = pm.width() - 1 - m;
    p.drawLine(m, m, s, s);
    p.drawLine(m, s, s, m);
    return pm;
}

}  // namespace

ReminderPopup::ReminderPopup(QWidget* parent, int widthTw, int heightTw, int frameTopTw, int closeLeftTw,
                             int closeTopTw)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), frameTop_(frameTopTw)
{
    setFixedSize(tw(widthTw), tw(heightTw));
    setMouseTracking(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, SkinColor(14));
    setPalette(p);
    setAutoFillBackground(true);
    for (bool lit : {false, true}) {
        auto* image = new QLabel(this);
        image->setObjectName(lit ? QStringLiteral("Image2") : QStringLiteral("Image1"));
        image->setGeometry(tw(closeLeftTw), tw(closeTopTw), tw(240), tw(240));
        image->setPixmap(closePixmap(lit));
        image->setToolTip(QStringLiteral("点击此关闭按钮退出"));
        // Without tracking, a label gets moves only while a button is held, and hovering would not
        // light the cross.
        image->setMouseTracking(true);
        image->installEventFilter(this);
        (lit ? image2_ : image1_) = image;
    }
    // Image2 is created last and would lie in front, so the popup would open with a lit cross.
    image1_->raise();
}

bool ReminderPopup::closeLit() const
{
    // The later child of the two is the one in front.
    const QObjectList& kids = children();
    // raise() moves a widget to the end of its parent's child list, so no separate flag is needed.
    return kids.indexOf(image2_) > kids.indexOf(image1_);
}

QLabel* ReminderPopup::makeTitle(int leftTw, int topTw)
{
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("lblDate"));
    l->move(tw(leftTw), tw(topTw));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
    l->setPalette(p);
    l->setToolTip(QStringLiteral("按Esc键或点击窗口右上角的关闭按钮退出"));
    return l;
}

void ReminderPopup::setTitle(QLabel* title, const QString& text, int rightTw)
{
    // The label sizes itself to its text; a long title takes a smaller size so
    // that it ends before what stands to its right.
    title->setText(text);
    QFont f = font();
    const int room = tw(rightTw) - title->x() - 2;
    // Stops at the first size that fits; if none does, 9 pixels stays set and the text may run
    // past the limit.
    for (int px = 13; px >= 9; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(text) <= room)
            break;
    }
    title->setFont(f);
    title->adjustSize();
}

bool ReminderPopup::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == image1_ || watched == image2_) {
        if (event->type() == QEvent::MouseMove) {
            // Kept from the window, which would bring the plain picture back.
            image2_->raise();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ReminderPopup::mouseMoveEvent(QMouseEvent* e)
{
    image1_->raise();
    QDialog::mouseMoveEvent(e);
}

void ReminderPopup::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    p.setPen(QPen(SkinColor(14), 2));
    // The pen is 2 pixels wide and centred on the line, so the 1 pixel inset keeps the stroke from
    // being clipped.
    p.drawRect(QRect(1, tw(frameTop_) + 1, width() - 2, height() - tw(frameTop_) - 2));
}
