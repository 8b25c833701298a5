#include "frm_js_common.h"

#include "core/helpers.h"
#include "core/station.h"
#include "main_window/ui_forms.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPalette>
#include <QPushButton>
#include <QStatusBar>

QPushButton* JsButton(QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(tw(x), tw(y), tw(w), tw(h));
    return b;
}

QLabel* JsLabel(QWidget* parent, const QString& text, int x, int y, int w, int h)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(tw(x), tw(y), tw(w), tw(h));
    return l;
}

QLabel* JsStatusBar(QWidget* parent, int width, int height)
{
    auto* bar = new QStatusBar(parent);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    bar->setGeometry(0, tw(height) - tw(330), tw(width), tw(330));
    auto* l = new QLabel(bar);
    l->setObjectName(QStringLiteral("Panel1"));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    bar->addPermanentWidget(l, 1);
    return l;
}

void JsApplySkin(QWidget* window)
{
    const Station& s = g();
    const int skin = s.gSetup.intNowSkin >= 1 && s.gSetup.intNowSkin <= 4 ? s.gSetup.intNowSkin : 1;
    if (s.gSkinColor[1][size_t(skin)].isEmpty())
        return;
    auto colour = [&](int role) {
        const int v = HexToRgb(s.gSkinColor[size_t(role)][size_t(skin)]);
        return QColor(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff);
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!(qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
              qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w)))
            continue;
        QPalette p = w->palette();
        p.setColor(QPalette::Base, colour(1));
        p.setColor(QPalette::Text, colour(2));
        w->setPalette(p);
    }
}

void JsPickSolar(QWidget*, int, int, QString&, QString&) {}
void JsPickLunar(QWidget*, int, int, QString&, QString&) {}
