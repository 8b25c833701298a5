#include "frm_js_common.h"

#include "calendar/calendar_windows.h"
#include "core/station.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/skin.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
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

QLineEdit* JsReadOnlyBox(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setReadOnly(true);
    t->setGeometry(tw(x), tw(y), tw(w), tw(315));
    return t;
}

QRadioButton* JsOption(QWidget* parent, const char* name, const QString& text, int x, int y, int w)
{
    auto* o = new QRadioButton(text, parent);
    o->setObjectName(QString::fromLatin1(name));
    o->setGeometry(tw(x), tw(y), tw(w), tw(315));
    return o;
}

JsFindRow JsFindEditRow(QWidget* parent, int y, const std::function<void()>& find, const std::function<void()>& add,
                        const std::function<void()>& edit, const std::function<void()>& del)
{
    JsFindRow r;
    r.txtFind = new QLineEdit(parent);
    r.txtFind->setObjectName(QStringLiteral("txtFind"));
    r.txtFind->setGeometry(tw(120), tw(y + 30), tw(2600), tw(315));
    QObject::connect(r.txtFind, &QLineEdit::returnPressed, parent, find);
    r.cmdFind = JsButton(parent, "cmdFind", QStringLiteral("查找(&F)"), 2800, y);
    r.cmdAdd = JsButton(parent, "cmdAdd", QStringLiteral("增加(&A)"), 4000, y);
    r.cmdEdit = JsButton(parent, "cmdEdit", QStringLiteral("修改(&M)"), 5160, y);
    r.cmdDel = JsButton(parent, "cmdDel", QStringLiteral("删除(&D)"), 6320, y);
    QObject::connect(r.cmdFind, &QPushButton::clicked, parent, find);
    QObject::connect(r.cmdAdd, &QPushButton::clicked, parent, add);
    QObject::connect(r.cmdEdit, &QPushButton::clicked, parent, edit);
    QObject::connect(r.cmdDel, &QPushButton::clicked, parent, del);
    return r;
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
