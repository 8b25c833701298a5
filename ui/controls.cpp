#include "ui/controls.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(tw(x), tw(y), tw(w), tw(h));
    return b;
}

QLabel* MakeStatusPanel(QWidget* parent, int width, int height)
{
    auto* bar = new QStatusBar(parent);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->setGeometry(0, tw(height) - tw(330), tw(width), tw(330));
    auto* panel = new QLabel(bar);
    panel->setObjectName(QStringLiteral("Panel1"));
    bar->addPermanentWidget(panel, 1);
    return panel;
}
