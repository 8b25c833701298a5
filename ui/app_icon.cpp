#include "ui/app_icon.h"

#include <QPainter>
#include <QPixmap>

QIcon AppIcon(int image)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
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
    return QIcon(pm);
}
