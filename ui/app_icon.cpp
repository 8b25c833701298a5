/*
 * Draws the program's icon in memory: a filled disc with a white character on it, whose fill
 * colour depends on the requested image.
 */
#include "ui/app_icon.h"

#include <QPainter>
#include <QPixmap>

QIcon AppIcon(int image)
{
    // The tray's size, and one large enough for a desktop shortcut.
    QIcon icon;
    for (const int side : {32, 128}) {
        QPixmap pm(side, side);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The drawing below works in a square of 32 units; for side 128 the factor is 4, so the
        // 28-unit disc becomes 112 pixels wide.
        p.scale(side / 32.0, side / 32.0);
        p.setBrush(image == 0 ? QColor(0xE0, 0x40, 0x40) : QColor(0xF0, 0xC0, 0x30));
        p.setPen(QPen(QColor(0x80, 0x10, 0x10), 2));
        p.drawEllipse(2, 2, 28, 28);
        p.setPen(Qt::white);
        QFont f = p.font();
        f.setPixelSize(18);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("生"));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
