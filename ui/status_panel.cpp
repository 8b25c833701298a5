#include "ui/status_panel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

#include <algorithm>

QSize StatusPanel::minimumSizeHint() const
{
    // Room for the frame and the "…" alone.
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right() + 2 * margin() + fontMetrics().horizontalAdvance(QChar(0x2026)) + 2,
                 QLabel::minimumSizeHint().height());
}

QRect StatusPanel::textRect() const
{
    // As QLabel lays out a text: inside the margin, after the indent (half
    // an "x" when a frame is drawn and no indent set).
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int indent = this->indent();
    if (indent < 0 && frameWidth() > 0)
        indent = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (indent > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
        if (align & Qt::AlignLeft)
            r.setLeft(r.left() + indent);
        if (align & Qt::AlignRight)
            r.setRight(r.right() - indent);
    }
    return r;
}

QString StatusPanel::shownText() const
{
    const QString t = text();
    const int width = std::max(0, textRect().width());
    const QFontMetrics fm = fontMetrics();
    if (fm.horizontalAdvance(t) <= width)
        return t;
    // A text that begins with a file's path (a file that did not open, and
    // why) gives up the path's folders first: the file's name and what is
    // said of it stay.
    const qsizetype last = t.lastIndexOf(QLatin1Char('/'));
    if (t.startsWith(QLatin1Char('/')) && last > 0) {
        const QString tail = t.mid(last);
        const int room = width - fm.horizontalAdvance(tail);
        if (room > fm.horizontalAdvance(QStringLiteral("/") + QChar(0x2026)))
            return fm.elidedText(t.left(last), Qt::ElideMiddle, room) + tail;
    }
    return fm.elidedText(t, Qt::ElideRight, width);
}

bool StatusPanel::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (shownText() != text())
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(e);
}

void StatusPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&painter, textRect(), int(QStyle::visualAlignment(layoutDirection(), alignment())),
                          option.palette, isEnabled(), shownText(), foregroundRole());
}
