// The main window's menu bar and its skins.
#include "frmGet.h"
#include "menu_commands.h"

#include "contacts/contact_services.h"
#include "core/database.h"
#include "core/station.h"
#include "exchange/exchange_services.h"
#include "platform/services.h"
#include "sms_windows/sms_windows.h"
#include "ui/skin.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>

// Builds the bar once the tab strip exists, since the strip is moved down at the end. The object
// names given here are the keys for barAction, so renaming one breaks the rights in ProcCmd, the
// lock menus or the skin marks without any compile error.
void FrmGet::buildMenuBar()
{
    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("menuBar"));
    // Makes one entry and ties it to a method of the window. The lambda drops the checked flag
    // that triggered carries, as the slots take no argument. Without a key the empty sequence
    // leaves the entry with no shortcut.
    auto add = [this](QMenu* menu, const char* name, const QString& caption, void (FrmGet::*slot)(),
                      const QKeySequence& key = QKeySequence()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return a;
    };
    auto menu = [this](const char* name, const QString& caption) {
        QMenu* m = menuBar_->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        // The menu's own action gets the same name, so barAction can reach the top-level entry,
        // for instance to hide mnuPwd. Its search is for QAction, so the menu object of the same
        // name does not get in the way.
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };

    QMenu* file = menu("mnuFile", QStringLiteral("文件"));
    add(file, "mnuFileAddIn", QStringLiteral("从外部文件导入生日记录"), &FrmGet::mnuFileAddIn_Click);
    file->addSeparator();
    add(file, "mnuFileOut", QStringLiteral("生日记录导出到外部文件"), &FrmGet::mnuFileOut_Click);

    QMenu* skins = menu("mnuHuanfu", QStringLiteral("换肤"));
    const QString names[4] = {QStringLiteral("缺省"), QStringLiteral("皮肤1"), QStringLiteral("皮肤2"),
                              QStringLiteral("皮肤3")};
    // Skins count from 1 and the captions from 0: skin 1 takes names[0] and becomes mnuHf1.
    // MyFrmGetHf compares the same number with intNowSkin.
    for (int n = 1; n <= 4; ++n) {
        QAction* a = skins->addAction(names[n - 1]);
        a->setObjectName(QStringLiteral("mnuHf%1").arg(n));
        // Being checkable, the entry flips its own mark on a click, even when its skin is already
        // in use. MyFrmGetHf sets all four marks afresh afterwards.
        a->setCheckable(true);
        // The mark is set by the command, not by the click.
        connect(a, &QAction::triggered, this, [this, n] { mnuHf_Click(n); });
    }

    QMenu* cards = menu("mnuCard", QStringLiteral("会员卡"));
    add(cards, "mnuJifen", QStringLiteral("积分/金额"), &FrmGet::mnuJifen_Click, QKeySequence(Qt::Key_F12));
    add(cards, "mnuHuiyuan", QStringLiteral("会员卡统计查询"), &FrmGet::mnuHuiyuan_Click, QKeySequence(Qt::Key_F11));

    QMenu* apps = menu("mnuApp", QStringLiteral("应用"));
    add(apps, "mnuQuery", QStringLiteral("今年要提醒的生日按月显示输出"), &FrmGet::mnuQuery_Click);
    add(apps, "mnuChild", QStringLiteral("选择今年所有生日类别中过儿童节(不大于13周岁)的生日记录"),
        &FrmGet::mnuChild_Click);

    QMenu* pwd = menu("mnuPwd", QStringLiteral("安全"));
    add(pwd, "mnuChangePwd", QStringLiteral("更改密码"), &FrmGet::mnuChangePwd_Click);
    pwd->addSeparator();
    add(pwd, "mnuLogOut", QStringLiteral("锁定"), &FrmGet::mnuLogOut_Click, QKeySequence(Qt::Key_F5));
    // Hidden at first; showLockMenus brings the menu up when the lock comes into play.
    pwd->menuAction()->setVisible(false);

    QMenu* help = menu("mnuHelpMenu", QStringLiteral("帮助"));
    add(help, "mnuHelp", QStringLiteral("帮助内容"), &FrmGet::mnuHelp_Click, QKeySequence(Qt::Key_F1));
    add(help, "mnuAbout", QStringLiteral("关于版本"), &FrmGet::mnuAbout_Click);

    // The bar takes the top of the window; the tabs start below it.
    const int h = menuBar_->sizeHint().height();
    menuBar_->setGeometry(0, 0, width(), h);
    const QRect tabs = TabStrip1_->geometry();
    // The strip loses at the top what the bar takes, so its bottom edge stays. With a bar of 22, a
    // strip at y 0 and height 400 moves to y 22 and height 378, and still ends at 400.
    TabStrip1_->setGeometry(tabs.x(), tabs.y() + h, tabs.width(), tabs.height() - h);
}

QAction* FrmGet::barAction(const QString& name) const
{
    // Null before the bar is built or for an unknown name, so callers check the result.
    return menuBar_ ? menuBar_->findChild<QAction*>(name) : nullptr;
}

// ---------------------------------------------------------------------------
// Commands.

void FrmGet::mnuFileAddIn_Click()
{
    RunInModalBracket([this] { exchangeWindows().showVerSelect(this); });
}

void FrmGet::mnuFileOut_Click()
{
    RunInModalBracket([this] { exchangeWindows().showFileOut(this); });
}

void FrmGet::mnuJifen_Click()
{
    // Goes through the button, so both ways share one handler. A disabled button ignores click(),
    // so its right holds here as well.
    if (auto* b = findChild<QPushButton*>(QStringLiteral("cmdJifen")))
        b->click();
}

void FrmGet::mnuHuiyuan_Click()
{
    RunInModalBracket([this] { contactWindows().showJfQuery(this); });
    // Runs after the bracket has returned, outside the modal state.
    AfterJfQuery(logic_);
}

void FrmGet::mnuQuery_Click()
{
    RunInModalBracket([this] { exchangeWindows().showQuery(this); });
}

void FrmGet::mnuChild_Click() { smsWindows().mnuChild_Click(); }

void FrmGet::mnuHelp_Click()
{
    // An empty text means success; anything else is the reason and goes to the status panel.
    const QString failure = OpenHelpDocument();
    if (!failure.isEmpty())
        SetPanel(1, failure);
}

void FrmGet::mnuAbout_Click()
{
    RunInModalBracket([] {
        svc().prompter->msgBox(AppTitle() + QStringLiteral("\r\n\r\n生日、纪念日和记事提醒"), QStringLiteral("关于版本"),
                               MsgIcon::Information, MsgButtons::Ok, MsgOk);
    });
}

// ---------------------------------------------------------------------------
// Skins.

void FrmGet::mnuHf_Click(int n)
{
    // The choice comes first, because MyFrmGetHf repaints from the skin number kept in the
    // station's settings.
    ChooseSkin(n);
    MyFrmGetHf();
}

// Brings the menu marks and the colours into line with the current skin. It takes no argument and
// can be called again at any time after a change.
void FrmGet::MyFrmGetHf()
{
    const int skin = g().gSetup.intNowSkin;
    // Each mark is set or cleared by comparison, so at most one is on; a skin number outside 1 to
    // 4 leaves all four clear.
    for (int n = 1; n <= 4; ++n)
        if (QAction* a = barAction(QStringLiteral("mnuHf%1").arg(n)))
            a->setChecked(n == skin);

    // The window and its frames take the application's button colour, while the lists and input
    // fields below take the skin's own two colours.
    const QColor face = QApplication::palette().color(QPalette::Button);
    // Changes one role in a copy of the widget's palette and sets it back, so the other colours
    // stay. Two calls on one widget therefore add up.
    auto background = [](QWidget* w, const QColor& c, QPalette::ColorRole role) {
        QPalette p = w->palette();
        p.setColor(role, c);
        w->setPalette(p);
    };
    background(this, face, QPalette::Window);
    for (const char* name : {"Frame1", "Frame2"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
            background(w, face, QPalette::Window);
    const QColor back = SkinColor(1);
    const QColor text = SkinColor(2);
    // The lists get both colours, base and text, so that the rows stay readable on the skin's
    // background.
    for (QTreeView* list : ListView1_) {
        background(list, back, QPalette::Base);
        background(list, text, QPalette::Text);
    }
    for (const char* name : {"cboClass", "cboYyHour", "cboYyMin", "lstTmp", "txtTmp", "txtContent", "txtYyGL",
                             "txtYyNl", "txtJfTmp", "txtFound"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
            background(w, back, QPalette::Base);
    // A shorter set than the one above: cboClass, lstTmp, txtTmp and txtContent get the skin's
    // background but keep their text colour.
    for (const char* name : {"cboYyHour", "cboYyMin", "txtYyGL", "txtYyNl", "txtFound", "txtJfTmp"})
        if (auto* w = findChild<QWidget*>(QString::fromLatin1(name)))
            background(w, text, QPalette::Text);
}
