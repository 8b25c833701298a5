/*
 * Creates named, positioned child widgets from twip coordinates, all converted by tw() in place().
 * Callers pass the same y for everything on one row, and the taller controls move themselves up to
 * line up: a combo of 345 at y - 30 and a button of 375 at y - 45 both have their middle at y +
 * 142.5, close to the y + 157.5 of a label. The parent given to each builder owns the result.
 */
#pragma once
// Small builders of the settings window's controls, in twips.
#include "ui/controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace setup_controls {

constexpr int kRow = 315;  // height of a check box, label or text box row

inline void place(QWidget* w, int x, int y, int width, int height = kRow)
{
    w->setGeometry(tw(x), tw(y), tw(width), tw(height));
}

// Returns the pointer with its own type, so a widget can be created and named in one expression.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline QCheckBox* check(QWidget* parent, const char* name, const QString& caption, int x, int y, int width)
{
    auto* c = named(new QCheckBox(caption, parent), name);
    place(c, x, y, width);
    return c;
}

inline QLabel* label(QWidget* parent, const QString& caption, int x, int y, int width)
{
    auto* l = new QLabel(caption, parent);
    place(l, x, y, width);
    return l;
}

inline QComboBox* combo(QWidget* parent, const char* name, const QStringList& entries, int x, int y, int width)
{
    auto* c = named(new QComboBox(parent), name);
    c->addItems(entries);
    // Adding entries to an empty combo selects the first one; this puts it back to no choice.
    c->setCurrentIndex(-1);
    place(c, x, y - 30, width, 345);
    return c;
}

inline QPushButton* button(QWidget* parent, const char* name, const QString& caption, int x, int y, int width)
{
    auto* b = named(new QPushButton(caption, parent), name);
    place(b, x, y - 45, width, 375);
    return b;
}

inline QLineEdit* edit(QWidget* parent, const char* name, int x, int y, int width, int maxLength = 0)
{
    auto* e = named(new QLineEdit(parent), name);
    place(e, x, y - 30, width, 345);
    // Zero keeps Qt's own default length limit.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

inline QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h)
{
    auto* f = named(new QGroupBox(caption, parent), name);
    place(f, x, y, w, h);
    return f;
}

// A frame whose title is a check box standing on its top edge.
inline QGroupBox* checkedFrame(QWidget* parent, const char* frameName, const char* boxName, const QString& caption,
                        QCheckBox*& box, int x, int y, int w, int h)
{
    QGroupBox* f = frame(parent, frameName, QString(), x, y, w, h);
    // The box is a child of parent, not of the frame, so disabling the frame leaves the box
    // usable.
    box = check(parent, boxName, caption, x + 120, y - 60, 1400);
    // Box and frame are overlapping siblings; raising keeps the frame from covering the box.
    box->raise();
    return f;
}

inline void setChecked(QCheckBox* c, bool on)
{
    // Keeps handlers of the toggle from running when code, not the user, sets the box.
    const QSignalBlocker block(c);
    c->setChecked(on);
}

// An index outside the entries, such as the -1 of a failed findText(), becomes no selection.
inline void setIndex(QComboBox* c, int index) { c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1); }

}  // namespace setup_controls
