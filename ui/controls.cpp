/*
 * Builds small Qt controls from positions and sizes in twips, which tw turns into pixels. A parent
 * passed in owns the new control through Qt, so callers do not delete it themselves. BelowCaption
 * and TickBoxWidth measure what the style and the font decide; their results are pixels already
 * and must not go through tw again.
 */
#include "ui/controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>

#include <algorithm>

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(tw(x), tw(y), tw(w), tw(h));
    return b;
}

QPlainTextEdit* TextBox(QWidget* parent, const QString& text)
{
    auto* t = new QPlainTextEdit(text, parent);
    t->setTabChangesFocus(true);
    return t;
}

QLabel* Label(QWidget* parent, const QString& text, int x, int y, int w, const char* name)
{
    auto* l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    l->setGeometry(tw(x), tw(y), tw(w), tw(300));
    return l;
}

QGroupBox* Frame(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h)
{
    auto* f = Named(new QGroupBox(caption, parent), QLatin1String(name));
    f->setGeometry(tw(x), tw(y), tw(w), tw(h));
    return f;
}

// With contents that start at pixel 20, y = 240 twips is pixel 16 and gives 4; y = 360 is pixel 24
// and gives 0.
int BelowCaption(const QGroupBox* frame, int y)
{
    // The frame's contents start below its caption (QGroupBox keeps that in
    // its contents margins, from the style and the font).
    return std::max(0, frame->contentsRect().top() - tw(y));
}

int TickBoxWidth(const QWidget* list)
{
    const QStyle* style = list->style();
    return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, list) +
           2 * style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, list);
}

void ButtonFace(QWidget* w, bool fill)
{
    // The palette is copied, changed and set back, so the control's other colours stay as they
    // were.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Button));
    w->setPalette(p);
    w->setAutoFillBackground(fill);
}

QLabel* MakeStatusPanel(QWidget* parent, int width, int height, int lines)
{
    auto* bar = new QStatusBar(parent);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Two lines make 330 + 360 = 690 twips, which tw rounds to 46 pixels.
    const int barHeight = 330 + kStatusLineTwips * (lines - 1);
    // Height and bar height are rounded separately, so that top plus height comes to exactly
    // tw(height) and no row of pixels is left below the bar.
    bar->setGeometry(0, tw(height) - tw(barHeight), tw(width), tw(barHeight));
    auto* panel = new QLabel(bar);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setWordWrap(lines > 1);
    bar->addPermanentWidget(panel, 1);
    return panel;
}
