#include "frm_js_common.h"

#include "calendar/calendar_windows.h"
#include "core/station.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/skin.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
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
    QLabel* l = MakeStatusPanel(parent, width, height);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

void JsApplySkin(QWidget* window) { ApplySkin(window); }

void JsPickSolar(QWidget* owner, int left, int top, QString& gDateGl, QString& gDateNl)
{
    Station& s = g();
    s.gModal = 2;
    calendarWindows().showInDate(owner, left, top, gDateGl, gDateNl);
    s.gModal = 1;
}

void JsPickLunar(QWidget* owner, int left, int top, QString& gDateGl, QString& gDateNl)
{
    Station& s = g();
    s.gModal = 2;
    calendarWindows().showInDate1(owner, left, top, gDateGl, gDateNl);
    s.gModal = 1;
}

QIcon JsStyleIcon(int n)
{
    static const QColor colours[] = {Qt::gray, Qt::blue, Qt::darkCyan, Qt::darkMagenta};
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setBrush(colours[std::clamp(n, 1, 4) - 1]);
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 12, 12);
    return QIcon(pm);
}
