/*
 * Builds the controls, menus, lists and status bars that the note windows share, and handles
 * switching between the manager windows. Sizes and positions are given in twips and converted by
 * tw(). Widgets are created with a parent, which owns them, and signals are connected with that
 * parent as context, so neither needs cleaning up by the caller. The calendar helpers also keep
 * the shared gModal value in step while the calendar is open.
 */
#include "frm_js_common.h"

#include "calendar/calendar_windows.h"
#include "core/station.h"
#include "ui/controls.h"
#include "ui/forms.h"
#include "ui/key_preview.h"
#include "ui/skin.h"

#include <QDialog>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTreeWidget>

// The object name is the key by which style rules and findChild can reach the button; it must be
// plain Latin-1.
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

// Lays out the find box and four buttons in one row at height y. Enter in the box and the find
// button run the same callback, so the callback must cope with empty text itself.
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

JsPathRow JsPathButtons(QDialog* parent, int boxY, int boxW, int buttonsX, int buttonsY,
                        const std::function<void()>& view, const std::function<void()>& ok)
{
    JsLabel(parent, QStringLiteral("文件路径: "), 120, boxY + 30, 1000);
    JsPathRow r;
    r.txtPath = JsReadOnlyBox(parent, "txtPath", 1200, boxY, boxW);
    auto* cmdView = JsButton(parent, "cmdView", QStringLiteral("浏览(&V)"), buttonsX, buttonsY);
    r.cmdOK = JsButton(parent, "cmdOK", QStringLiteral("确定(&Y)"), buttonsX + 1200, buttonsY);
    r.cmdNo = JsButton(parent, "cmdNo", QStringLiteral("关闭(&N)"), buttonsX + 2400, buttonsY);
    cmdView->setDefault(true);
    // Starts disabled because no path has been chosen; the button is returned so that the dialog
    // can enable it. Until then Enter goes to the browse button, which is the default.
    r.cmdOK->setEnabled(false);
    QObject::connect(cmdView, &QPushButton::clicked, parent, view);
    QObject::connect(r.cmdOK, &QPushButton::clicked, parent, ok);
    QObject::connect(r.cmdNo, &QPushButton::clicked, parent, &QDialog::reject);
    return r;
}

QMenuBar* JsManagerMenu(QWidget* manager, int width, const JsMenuItem& in, const JsMenuItem& out)
{
    auto* bar = new QMenuBar(manager);
    // Keeps the menu bar inside the window on every platform; a native bar would leave the window
    // and ignore the geometry set next.
    bar->setNativeMenuBar(false);
    // The bar is at least 360 twips high, 24 pixels at 96 dpi, and grows if the font needs more.
    bar->setGeometry(0, 0, tw(width), std::max(bar->sizeHint().height(), tw(360)));
    QMenu* file = bar->addMenu(QStringLiteral("文件"));
    for (const JsMenuItem* item : {&in, &out}) {
        QAction* a = file->addAction(item->text);
        a->setObjectName(QString::fromLatin1(item->name));
        QObject::connect(a, &QAction::triggered, manager, item->run);
    }
    return bar;
}

QTreeWidget* JsManagerList(QWidget* manager, int width, int y, int h, const QStringList& headers,
                           const std::function<void(int)>& columnClick, const std::function<void()>& edit)
{
    auto* list = new QTreeWidget(manager);
    list->setObjectName(QStringLiteral("ListView1"));
    list->setGeometry(tw(120), tw(y), tw(width - 240), tw(h));
    list->setRootIsDecorated(false);
    // Several rows can be selected at once with Ctrl or Shift, which deleting and searching in the
    // note manager rely on.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHeaderLabels(headers);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(true);
    QObject::connect(list->header(), &QHeaderView::sectionClicked, manager, columnClick);
    // The signal's item and column are dropped; the edit callback works from the list's current
    // item.
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, manager, [edit] { edit(); });
    return list;
}

void JsManagerClosed(QWidget* manager, const QString& name)
{
    // Compares the pointer, not just the name: another window may be registered under this name,
    // and it must not be unloaded when this one closes.
    if (forms().find(name) == manager)
        forms().unload(name);
}

// Leaves first and then opens the target, so manager must not be used after the first step. A
// target outside 0 to 2, such as -1, only leaves.
void JsLeaveManager(QWidget* manager, const QString& name, int target, const std::function<void()>& other)
{
    // A manager the forms registry made is unloaded, any other only closed.
    if (forms().find(name) == manager)
        forms().unload(name);
    else
        manager->close();
    if (target == 0) {
        // Shows the window only if it exists already; nothing is created here.
        if (QWidget* m = forms().find(QStringLiteral("frmGet")))
            m->show();
    } else if (target == 1) {
        g().gWnlMode = true;
        calendarWindows().showWnl();
    } else if (target == 2) {
        other();
    }
}

void JsManagerKeys(QWidget* manager, const std::function<void()>& del, const std::function<void()>& leave)
{
    // The callbacks are captured by value because the references end with this call, while the key
    // handler stays as long as the manager. Escape returns true; Delete runs its callback and
    // still returns false.
    new KeyPreview(manager, [del, leave](const QKeyEvent& e, QWidget*) {
        if (e.key() == Qt::Key_Delete)
            del();
        if (e.key() != Qt::Key_Escape)
            return false;
        leave();
        return true;
    });
}

QLabel* JsStatusBar(QWidget* parent, int width, int height, int lines)
{
    QLabel* l = MakeStatusPanel(parent, width, height, lines);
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
    // Ends at 1 whatever the value was before, so this suits a caller that is itself an open modal
    // window. showInDate writes its result into the two strings.
    s.gModal = 1;
}

// Works like JsPickSolar, with the same gModal steps, but opens the calendar through showInDate1.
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
    // Numbers 1 to 4 select the four colours, and others go to the nearest end: 3 gives dark cyan,
    // 0 gives gray and 9 gives dark magenta. Without the clamp they would index outside the array.
    p.setBrush(colours[std::clamp(n, 1, 4) - 1]);
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 12, 12);
    return QIcon(pm);
}
