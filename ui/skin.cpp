/*
 * Looks up a colour by role and current skin, and gives two of them to a window's entry controls.
 * ApplySkin reaches only the controls that exist when it is called, so it has to run after the
 * window is built.
 */
#include "ui/skin.h"

#include "core/helpers.h"
#include "core/station.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

QColor SkinColor(int role)
{
    const Station& s = g();
    int skin = s.gSetup.intNowSkin;
    if (skin < 1 || skin > 4)
        skin = 1;
    if (role < 1 || role > 14)
        return QColor();
    const int v = HexToRgb(s.gSkinColor[size_t(role)][size_t(skin)]);
    // The low byte is red: 0x3366CC gives red 0xCC, green 0x66 and blue 0x33.
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

void ApplySkin(QWidget* window)
{
    if (!window)
        return;
    const QColor back = SkinColor(1);
    const QColor text = SkinColor(2);
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool entry = qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
                           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w);
        if (!entry)
            continue;
        // Starting from the control's own palette keeps its other colours.
        QPalette p = w->palette();
        p.setColor(QPalette::Base, back);
        p.setColor(QPalette::Text, text);
        w->setPalette(p);
    }
}
