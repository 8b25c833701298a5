/*
 * Colours an input widget from the current skin, role 1 for its background and role 2 for its
 * text.
 */
#include "editor_colors.h"

#include "core/helpers.h"
#include "core/station.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace {
QColor skin(int role)
{
    // Limits the skin number to 1..4, so a stored 0 uses skin 1.
    const int skinNo = qBound(1, int(g().gSetup.intNowSkin), 4);
    const int rgb = HexToRgb(g().gSkinColor[size_t(role)][size_t(skinNo)]);
    // Red is the low byte: 0x0000FF gives pure red.
    return QColor(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}
}  // namespace

void ApplyInputColors(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, skin(1));
    p.setColor(QPalette::Window, skin(1));
    p.setColor(QPalette::Text, skin(2));
    p.setColor(QPalette::WindowText, skin(2));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
