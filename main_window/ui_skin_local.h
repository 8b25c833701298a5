/*
 * Looks up the colours of the skin chosen in the station settings and gives them to the line
 * edits, item views and combo boxes of a window.
 */
#pragma once
// Until the shared window library lands: the current skin's colours.
#include "core/helpers.h"
#include "core/station.h"

#include <QAbstractItemView>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

inline QColor SkinColor(int role)
{
    const Station& s = g();
    int skin = s.gSetup.intNowSkin;
    if (skin < 1 || skin > 4)
        skin = 1;
    if (role < 1 || role > 14)
        return QColor();
    // The number is read with red in the lowest byte, so 0x0000FF gives QColor(255, 0, 0).
    const int v = HexToRgb(s.gSkinColor[size_t(role)][size_t(skin)]);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

inline void ApplySkin(QWidget* window)
{
    // Finds nested children too, but only those that exist now, so the controls must be built
    // first.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QComboBox*>(w))
            continue;
        QPalette p = w->palette();
        p.setColor(QPalette::Base, SkinColor(1));
        p.setColor(QPalette::Text, SkinColor(2));
        w->setPalette(p);
    }
}
