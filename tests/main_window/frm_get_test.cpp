/*
 * Checks the main window's start, its tray icon and the floating ticker against a fake tray,
 * screen, clock and dialogs. The window tests load the form and then call its handlers directly,
 * so no test waits for a timer. The ticker tests build on the same fixture and load in SetUp,
 * because the ticker comes into being with the main window. The ticker takes its texts from global
 * strings at each Timer1_Timer call and also corrects its place there, so a test first changes the
 * globals or the fake tray and then ticks.
 */
#include "main_window/frmGet.h"
#include "main_window/frmNotify.h"
#include "main_window/tray_text.h"

#include "core/contact_cache.h"
#include "core/database.h"
#include "core/lunar.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "fakes/recording_neighbours.h"
#include "platform/ansi_codec.h"
#include "support/test_db.h"
#include "ui/controls.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// Opens a master station on a new database with a fixed clock. Loading is left to the tests, since
// some must prepare the tray first.
class FrmGetTest : public testing::Test {
protected:
    void SetUp() override
    {
        InitNlInfo();
        path = folder.newDb();
        OpenStation(g(), path, QStringLiteral("MASTER"));
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 30)));
    }
    void TearDown() override
    {
        delete w;
        for (const QString& name : forms().loadedNames())
            forms().unload(name);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FrmGet& load()
    {
        w = new FrmGet;
        w->trayRetryMs = 0;
        // The result is kept, not checked here, because one test expects the load to fail.
        loaded = w->Form_Load();
        return *w;
    }
    QAction* act(const char* name) { return w->action(QString::fromLatin1(name)); }

    TestFolder folder;
    QString path;
    RecordingNeighbours n;
    FrmGet* w = nullptr;
    bool loaded = false;
};

TEST_F(FrmGetTest, TheLoadAddsTheTrayShowsTheTickerAndReports)
{
    FrmGet& f = load();
    ASSERT_TRUE(loaded);
    FakeTray& tray = fakes().tray;
    EXPECT_TRUE(tray.added);
    // Must stop the test when balloons are missing, as the next lines read the first two by index.
    ASSERT_GE(tray.balloons.size(), 2);
    EXPECT_EQ(tray.balloons[0].text, QStringLiteral("正在启动运行,请稍候..."));
    EXPECT_EQ(tray.balloons[0].title, QStringLiteral("云雀生日提醒"));
    EXPECT_EQ(tray.balloons[1].text, QStringLiteral("已启动完毕,您可在生日图标上点击鼠标右键进入功能菜单"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("云雀生日提醒v5.2[生日管理]"));
    // Sizes are given in twips and tw turns them into pixels.
    EXPECT_EQ(f.height(), tw(7320));
    // The two buttons are taken out of the title bar; closing stays possible and only hides the
    // window.
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(f.panelText(4), QStringLiteral("主站"));
    EXPECT_TRUE(g().gStartDone);
    ASSERT_NE(f.notify(), nullptr);
    EXPECT_TRUE(f.notify()->isVisible());
    EXPECT_TRUE(act("mnuFudong")->isChecked());
    EXPECT_FALSE(act("mnuLog")->isVisible());
    // The tip begins with the date of the fake clock set in SetUp.
    EXPECT_TRUE(tray.tip.startsWith(QStringLiteral("公历2024年05月03日")));
    // The master's start-up work went to the SMS engine and the notes.
    EXPECT_EQ(n.sms.count(QStringLiteral("ResetDxSendFlags")), 1);
    EXPECT_EQ(n.notes.count(QStringLiteral("GetJsTxToday")), 1);
    EXPECT_EQ(n.notes.count(QStringLiteral("ProcJsNotify")), 1);
}

// The start's contact backup is written a second after the load, and its
// completion text does not hide a message the start left on panel 1. Only
// then is the start's work done (the program gives its start heap back).
TEST_F(FrmGetTest, TheStartsContactBackupFollowsTheLoad)
{
    const QString backup = folder.path(QStringLiteral("生日自动备份1.txt"));
    FrmGet& f = load();
    ASSERT_TRUE(loaded);
    // The load must not write the file itself; it only starts the timer that will.
    EXPECT_FALSE(QFileInfo::exists(backup));
    QList<bool> doneWithTheBackupWritten;
    // Notes at each call whether the file is there. A list with the single value true therefore
    // proves two things: the callback came once, and it came after the backup.
    f.startDone = [&] { doneWithTheBackupWritten << QFileInfo::exists(backup); };
    QTimer* t = f.findChild<QTimer*>(QStringLiteral("TimerStartBkup"));
    ASSERT_NE(t, nullptr);
    // The timer is only inspected. Its handler is called by hand below, which saves the second of
    // waiting.
    EXPECT_TRUE(t->isActive());
    EXPECT_TRUE(t->isSingleShot());
    EXPECT_EQ(t->interval(), 1000);

    f.setPanelText(1, QStringLiteral("共享冲突,获取成长短信出错!"));
    f.TimerStartBkup_Timer();
    EXPECT_TRUE(QFileInfo::exists(backup));
    // Panel 1 was not empty, so the completion text gives way to the message already there.
    EXPECT_EQ(f.panelText(1), QStringLiteral("共享冲突,获取成长短信出错!"));
    EXPECT_EQ(doneWithTheBackupWritten, QList<bool>{true});

    QFile::remove(backup);
    // The turn picks the backup's file name. Setting it back makes the second backup use the same
    // name as the first.
    g().gBkupTurn = 0;
    // Reads the contacts and leaves the backup pending, so the handler below has work again.
    ASSERT_EQ(GetBirthFromMdbBackupLater(), 1);
    f.setPanelText(1, QString());
    f.TimerStartBkup_Timer();
    EXPECT_TRUE(QFileInfo::exists(backup));
    // With panel 1 empty the completion text is shown.
    EXPECT_EQ(f.panelText(1), QStringLiteral("生日自动备份完毕!"));
}

TEST_F(FrmGetTest, TheTrayIsTriedElevenTimes)
{
    // Ten tries fail and the eleventh succeeds, which is just within the limit.
    fakes().tray.failAdds = 10;
    load();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(fakes().tray.addTries, 11);
}

TEST_F(FrmGetTest, WithoutATrayTheProgramEnds)
{
    // Here the eleventh try fails too. The load then gives up with one message, returns false and
    // builds no ticker.
    fakes().tray.available = false;
    FrmGet& f = load();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(fakes().tray.addTries, 11);
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text,
              QStringLiteral("托盘图标添加失败导致云雀生日提醒软件启动失败,\n请用户重新启动云雀生日提醒软件试试?"));
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("云雀生日提醒"));
    EXPECT_FALSE(g().gStartDone);
    EXPECT_EQ(f.notify(), nullptr);
    QTimer* t = f.findChild<QTimer*>(QStringLiteral("TimerAddTray"));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isActive());
}

TEST_F(FrmGetTest, TheSmsEnginesTimersCarryTheirNamesAndIntervals)
{
    FrmGet& f = load();
    const std::pair<const char*, int> timers[] = {
        {"tmrSjDxStack", 20}, {"tmrCS_sjdx", 4000}, {"Timer3", 600}, {"TimerDxNewSm", 1000}};
    for (const auto& [name, ms] : timers) {
        const QTimer* t = f.findChild<QTimer*>(QString::fromLatin1(name));
        ASSERT_NE(t, nullptr) << name;
        // The interval is in milliseconds and can be read whether or not the timer is running.
        EXPECT_EQ(t->interval(), ms) << name;
    }
}

TEST_F(FrmGetTest, TheCloseBoxOnlyHides)
{
    FrmGet& f = load();
    f.show();
    QCloseEvent e;
    QApplication::sendEvent(&f, &e);
    // The event is refused and the window hides itself, so closing it does not end the program in
    // the tray.
    EXPECT_FALSE(e.isAccepted());
    EXPECT_FALSE(f.isVisible());
    // Shown again so that Escape has a visible window to hide.
    f.show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&f, &esc);
    EXPECT_FALSE(f.isVisible());
}

// A value of the start window setting and what a left click should open: main stands for this
// window, other texts are names of recorded calls.
struct ClickCase {
    int startBirth;
    const char* opened;
};

// The test library finds this function through the type's namespace and prints the setting in a
// failure message instead of raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) { *os << "intStartBirth " << c.startBirth; }

class TrayLeftClick : public FrmGetTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(TrayLeftClick, OpensTheChosenWindow)
{
    load();
    g().gSetup.intStartBirth = uint8_t(GetParam().startBirth);
    // Hidden first, so a visible window afterwards can only come from the click.
    w->hide();
    w->trayClicked(TrayClick::Left);
    const QString opened = QString::fromLatin1(GetParam().opened);
    if (opened == QLatin1String("main"))
        EXPECT_TRUE(w->isVisible());
    else
        EXPECT_EQ(n.notes.calls.constLast(), opened);
}

// The calendar window is not part of this build: 0 and 2 open nothing yet.
INSTANTIATE_TEST_SUITE_P(Choices, TrayLeftClick,
                         testing::Values(ClickCase{1, "main"}, ClickCase{3, "showTxGet"}, ClickCase{7, "showTxGet"}));

TEST_F(FrmGetTest, ClicksBeforeTheLoadEndsOrWhileLockedOnlyShowTheMenu)
{
    load();
    g().gSetup.intStartBirth = 1;
    // The start counts as unfinished again, so the click must not open the window although it is
    // loaded.
    g().gStartDone = false;
    w->trayClicked(TrayClick::Left);
    EXPECT_FALSE(w->isVisible());
    g().gStartDone = true;
    // A lock is switched on and nobody is logged in. The click then leaves the window hidden and
    // brings up the menu, where the login is.
    g().gSetup.intClient = 1;
    g().gLogin = false;
    w->trayClicked(TrayClick::Left);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->trayMenu()->isVisible());
    // Closed by hand so that the popup does not stay open for the next click.
    w->trayMenu()->hide();
    // With the login the same click opens the window again.
    g().gLogin = true;
    w->trayClicked(TrayClick::Left);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(FrmGetTest, TrayCommandsDoNothingWhileADialogIsUp)
{
    load();
    // Set by hand to act as an open dialog; the tray commands look at this count before they do
    // anything.
    g().gModal = 1;
    w->mnuJsSetup_Click();
    w->mnuSetup_Click();
    EXPECT_TRUE(n.notes.calls.filter(QStringLiteral("show")).isEmpty());
    EXPECT_FALSE(w->isVisible());
    w->mnuFudong_Click();
    // The command would have hidden the ticker, so a visible one shows that it did nothing.
    EXPECT_TRUE(w->notify()->isVisible());
}

TEST_F(FrmGetTest, TheFloatingCommandTogglesTheTickerAndItsMark)
{
    load();
    QAction* a = act("mnuFudong");
    a->trigger();
    EXPECT_FALSE(a->isChecked());
    EXPECT_FALSE(w->notify()->isVisible());
    a->trigger();
    EXPECT_TRUE(a->isChecked());
    EXPECT_TRUE(w->notify()->isVisible());
}

TEST_F(FrmGetTest, TheModalBracketDisablesTheMenus)
{
    load();
    auto* dlg = new QDialog;
    // The fake dialog runner finds its script by this name.
    dlg->setObjectName(QStringLiteral("frmProbe"));
    QStringList enabledInside;
    fakes().dialogs.scripts[QStringLiteral("frmProbe")] = [&](QDialog*) {
        // Separators are skipped because they are actions too and may count as enabled.
        for (QAction* a : w->trayMenu()->actions())
            if (!a->isSeparator() && a->isEnabled())
                enabledInside << a->objectName();
        EXPECT_EQ(g().gModal, 1);
        return int(QDialog::Accepted);
    };
    // The script's return value comes back as the result of RunModal.
    EXPECT_EQ(RunModal(dlg), int(QDialog::Accepted));
    EXPECT_TRUE(enabledInside.isEmpty()) << enabledInside.join(',').toStdString();
    EXPECT_EQ(g().gModal, 0);
    EXPECT_TRUE(act("mnuExit")->isEnabled());
    EXPECT_TRUE(act("mnuDxqf")->isEnabled());
    // RunModal leaves the dialog to its caller, so it is deleted here.
    delete dlg;
}

TEST_F(FrmGetTest, AnOfflineSlaveGetsNoGroupSendAfterADialog)
{
    load();
    // The station becomes an offline slave after the load. EnableOther has to work out the rights
    // again; switching everything back on would hand out group sending.
    g().gSetup.strC_S = QStringLiteral("C");
    g().gOnLine = false;
    w->DisableOther();
    w->EnableOther();
    EXPECT_FALSE(act("mnuDxqf")->isEnabled());
    EXPECT_TRUE(act("mnuSetup")->isEnabled());
}

TEST_F(FrmGetTest, TrayTextsAreCutToTheirFieldsOnACharacterBoundary)
{
    load();
    QString tip;
    // Eighty characters of two bytes each make 160 bytes, more than the tip can take.
    for (int i = 0; i < 80; ++i)
        tip += QStringLiteral("生");
    w->SetTrayTip(tip);
    // 126 bytes are 63 whole characters. Half of the next one would still fit but is left out.
    EXPECT_EQ(AnsiWidth(fakes().tray.tip), 126);
    w->SetTrayTip(QStringLiteral("a") + tip);
    // The single-byte letter shifts the boundary: 1 + 63 * 2 = 127 bytes, so the field is used to
    // its last byte.
    EXPECT_EQ(fakes().tray.tip, QStringLiteral("a") + tip.left(63));
    w->ShowTxBalloon(tip + tip);
    // The balloon text has a larger field: from 320 bytes 127 whole characters remain, that is 254
    // bytes.
    EXPECT_EQ(AnsiWidth(fakes().tray.balloons.constLast().text), 254);
    EXPECT_EQ(fakes().tray.balloons.constLast().title, QStringLiteral("请关注亲人朋友的生日"));
    // The text takes 2 + 2 + 2 bytes. A limit of 5 would split the last character, so it is
    // dropped and 4 bytes remain.
    EXPECT_EQ(CutToAnsiBytes(QStringLiteral("ab生日"), 5), QStringLiteral("ab生"));
}

TEST_F(FrmGetTest, ActivationStopsTheBlinkingAndTheMusic)
{
    load();
    g().gMusicOn = true;
    w->setTimer(FrmTimer::TimerTray, true);
    // The count is taken after the blinking was switched on, so that only changes made by the
    // activation are measured.
    const int changes = fakes().tray.iconChanges;
    w->Form_Activate();
    EXPECT_FALSE(g().gMusicOn);
    EXPECT_EQ(fakes().music.stops, 1);
    EXPECT_FALSE(w->timerOn(FrmTimer::TimerTray));
    EXPECT_EQ(fakes().tray.iconChanges, changes + 1);  // back to the normal image
}

TEST_F(FrmGetTest, StatusPanelsTakeTheLogicsMessages)
{
    load();
    // Goes through the free function that the program logic uses, which has to reach the loaded
    // window.
    SetPanel(1, QStringLiteral("网络恢复正常!"));
    EXPECT_EQ(w->panelText(1), QStringLiteral("网络恢复正常!"));
    auto* bar = w->findChild<QStatusBar*>(QStringLiteral("StatusBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->findChildren<QLabel*>().size(), 4);
}

// ---------------------------------------------------------------------------
// The floating ticker.

class FrmNotifyTest : public FrmGetTest {
protected:
    void SetUp() override
    {
        FrmGetTest::SetUp();
        // Loaded here because each ticker test needs it. The ticker belongs to the window, so a
        // test that builds a new window must fetch this pointer again.
        load();
        ticker = w->notify();
    }
    FrmNotify* ticker = nullptr;
};

TEST_F(FrmNotifyTest, SitsAtTheRightEdgeAboveThePanelTranslucentAndOnTop)
{
    const QRect screen = fakes().screen.screen;
    EXPECT_EQ(ticker->width(), tw(5385));
    EXPECT_EQ(ticker->height(), tw(285));
    EXPECT_EQ(ticker->x(), screen.width() - ticker->width());
    // The 40 pixels are the panel at the bottom of the fake screen, which the strip must leave
    // free.
    EXPECT_EQ(ticker->y(), screen.height() - ticker->height() - 40);
    // The opacity may be rounded on its way through the window system, hence the tolerance.
    EXPECT_NEAR(ticker->windowOpacity(), 200.0 / 255.0, 0.01);
    EXPECT_TRUE(ticker->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(ticker->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(FrmNotifyTest, BothTickersScrollAndReEnterAtTheRight)
{
    g().gNotify = QStringLiteral("甲生日还有3天");
    g().gJsNotify = QStringLiteral("[09:00]开会");
    g().gTxStatus[1] = QStringLiteral("<生日自动备份失败>");
    ticker->Timer1_Timer();
    EXPECT_EQ(ticker->lblNotify()->text(), g().gNotify);
    // The line is the note, two blanks, the first status, one blank and the second status. The
    // second is empty here, which leaves the blank at the end.
    EXPECT_EQ(ticker->lblJsNotify()->text(), QStringLiteral("[09:00]开会  <生日自动备份失败> "));
    const int start = ticker->notifyLeft();
    ticker->Timer1_Timer();
    // Each tick moves the text 20 to the left, so the second tick after this reading gives 40.
    EXPECT_EQ(ticker->notifyLeft(), start - 20);
    // A new text keeps the current place.
    g().gNotify = QStringLiteral("乙婚日还有1天");
    ticker->Timer1_Timer();
    EXPECT_EQ(ticker->notifyLeft(), start - 40);
    // Once the text has left the strip completely it starts again at the right.
    int steps = 0;
    // Ticks until the position jumps back to 2230, the place of entry. The step limit ends the
    // loop if the text never comes back.
    while (ticker->notifyLeft() < 2230 && ++steps < 10000)
        ticker->Timer1_Timer();
    EXPECT_EQ(ticker->notifyLeft(), 2230);
    EXPECT_LT(steps, 10000);
}

TEST_F(FrmNotifyTest, AnEmptyNoteTextStillShowsTheStatusNotes)
{
    g().gTxStatus[2] = QStringLiteral("<网络短信帐号余额不足>");
    ticker->Timer1_Timer();
    EXPECT_TRUE(ticker->lblNotify()->text().isEmpty());
    // The three blanks are the separators around the empty note and the empty first status: two
    // blanks, then one.
    EXPECT_EQ(ticker->lblJsNotify()->text(), QStringLiteral("   <网络短信帐号余额不足>"));
}

TEST_F(FrmNotifyTest, HoveringNeverDragsOnlyAPressedButtonDoes)
{
    ticker->move(100, 100);
    QWidget* strip = ticker->findChild<QWidget*>(QStringLiteral("Picture1"));
    ASSERT_NE(strip, nullptr);
    const QPointF local(5, 5);
    // The pointer is 50 pixels further on, but no button is held, so the move must not count as a
    // drag.
    QMouseEvent hover(QEvent::MouseMove, local, strip->mapToGlobal(local) + QPointF(50, 0), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &hover);
    EXPECT_EQ(ticker->pos(), QPoint(100, 100));

    // Taken before the press and used for the drag as well, so the distance is measured on the
    // screen and not within the moving strip.
    const QPointF g0 = strip->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, g0, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &press);
    // A move event names no button of its own; that the left one is held shows in the second
    // button argument.
    QMouseEvent drag(QEvent::MouseMove, local, g0 + QPointF(-30, -20), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(strip, &drag);
    // The ticker follows the mouse by the same distance: 100 - 30 = 70 and 100 - 20 = 80.
    EXPECT_EQ(ticker->pos(), QPoint(70, 80));
    QMouseEvent release(QEvent::MouseButtonRelease, local, g0, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &release);
}

// Names and notes are shown as typed, never as markup.
TEST_F(FrmNotifyTest, TickerTextsArePlainText)
{
    g().gNotify = QStringLiteral("<h1>甲</h1>生日还有3天");
    g().gJsNotify = QStringLiteral("<b>开会</b>");
    ticker->Timer1_Timer();
    for (QLabel* l : {ticker->lblNotify(), ticker->lblJsNotify()}) {
        EXPECT_EQ(l->textFormat(), Qt::PlainText);
        EXPECT_TRUE(l->text().startsWith(QLatin1Char('<')));
    }
    // As plain text the tags take room of their own.
    QLabel probe;
    probe.setText(QStringLiteral("甲生日还有3天"));
    // The visible tags make the label wider than the same words without them.
    EXPECT_GT(ticker->lblNotify()->sizeHint().width(), probe.sizeHint().width());
}

// Only the strips move the ticker: a press on the note text starts no drag.
TEST_F(FrmNotifyTest, PressingOnTheNoteTextStartsNoDrag)
{
    g().gJsNotify = QStringLiteral("[09:00]开会");
    ticker->Timer1_Timer();
    ticker->move(100, 100);
    QLabel* label = ticker->lblJsNotify();
    const QPointF local(2, 2);
    const QPointF g0 = label->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, g0, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    QMouseEvent drag(QEvent::MouseMove, local, g0 + QPointF(-30, -20), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(label, &drag);
    // The move is sent to the strip and the ticker as well: the press on the label must not have
    // started a drag that either would carry on.
    QApplication::sendEvent(ticker->findChild<QWidget*>(QStringLiteral("Picture2")), &drag);
    QApplication::sendEvent(ticker, &drag);
    EXPECT_EQ(ticker->pos(), QPoint(100, 100));
    QMouseEvent release(QEvent::MouseButtonRelease, local, g0, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &release);
}

// Without a published work area the strip still keeps clear of the panel
// that holds the tray icon, also when the icon's place comes late.
TEST_F(FrmNotifyTest, NeverCoversTheTrayIcon)
{
    // The work area equals the full screen, so it gives no hint of a panel and the strip must go
    // by the icon.
    fakes().screen.available = fakes().screen.screen;  // a bare tray host
    const QRect icon(1250, 775, 22, 22);
    // Where the tray host tells the icon is when the strip is placed: already
    // there, nowhere yet, or still at the corner it gives an icon before it
    // has embedded it.
    const QRect told[] = {icon, QRect(), QRect(0, 0, 22, 22)};
    for (const QRect& first : told) {
        // The strip is placed when the window loads, so each case needs a new window and goes
        // through the steps of TearDown first.
        delete w;
        for (const QString& name : forms().loadedNames())
            forms().unload(name);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fakes().tray.geometry = first;
        load();
        ticker = w->notify();
        ASSERT_NE(ticker, nullptr);
        ticker->Timer1_Timer();
        // The true place becomes known after the first tick; the second tick has to move a strip
        // that was placed without it.
        fakes().tray.geometry = icon;
        ticker->Timer1_Timer();
        EXPECT_FALSE(ticker->geometry().intersects(icon)) << first.y();
        // The icon starts at 775, so the strip must end above 773, which leaves room for the
        // panel's border around the icon.
        EXPECT_LT(ticker->geometry().bottom(), icon.top() - 2) << first.y();  // above the whole panel
        // Correcting the height must not pull the strip away from the right edge of the 1280 pixel
        // wide screen.
        EXPECT_EQ(ticker->x() + ticker->width(), 1280) << first.y();
    }
    // Once the user has moved it, it stays where they put it.
    fakes().tray.geometry = QRect();
    delete w;
    for (const QString& name : forms().loadedNames())
        forms().unload(name);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    load();
    ticker = w->notify();
    QWidget* strip = ticker->findChild<QWidget*>(QStringLiteral("Picture1"));
    const QPointF local(5, 5);
    const QPointF g0 = strip->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, g0, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &press);
    QMouseEvent drag(QEvent::MouseMove, local, g0 + QPointF(-300, -200), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &drag);
    const QPoint moved = ticker->pos();
    // The icon turns up only after the drag. Without a memory of the drag the next tick would put
    // the strip back to the edge.
    fakes().tray.geometry = icon;
    ticker->Timer1_Timer();
    EXPECT_EQ(ticker->pos(), moved);
}

// A tray host that never tells the icon's place but has its panel (trayer
// on a bare X server): the strip sits above that panel, also when the panel
// is found late.
TEST_F(FrmNotifyTest, SitsAboveTheTrayHostsPanel)
{
    fakes().screen.available = fakes().screen.screen;
    // Reaches from 1240 to 1279 across and from 764 to 799 down, the lower right corner of the
    // screen.
    const QRect panel(1240, 764, 40, 36);
    for (const bool late : {false, true}) {
        delete w;
        for (const QString& name : forms().loadedNames())
            forms().unload(name);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fakes().tray.geometry = QRect();
        // In the late case the panel is missing during the load and appears before the next tick.
        fakes().tray.panel = late ? QRect() : panel;
        load();
        ticker = w->notify();
        ASSERT_NE(ticker, nullptr);
        if (late) {
            fakes().tray.panel = panel;
            ticker->Timer1_Timer();
        }
        EXPECT_FALSE(ticker->geometry().intersects(panel)) << late;
        // A QRect's bottom is its last row of pixels, so 763 means that the strip stands directly
        // on the panel.
        EXPECT_EQ(ticker->geometry().bottom(), panel.top() - 1) << late;
        EXPECT_EQ(ticker->x() + ticker->width(), 1280) << late;
    }
}

TEST_F(FrmNotifyTest, TheClosePictureHidesTheTickerAndClearsTheMark)
{
    ticker->closePicture_Click();
    EXPECT_FALSE(ticker->isVisible());
    // The mark sits in the main window's tray menu, so closing the ticker has to report back to
    // it.
    EXPECT_FALSE(act("mnuFudong")->isChecked());
}

TEST_F(FrmNotifyTest, LockedDoubleClicksDoNothing)
{
    g().gSetup.intClient = 1;
    g().gLogin = false;
    ticker->lblJsNotify_DblClick();
    ticker->Image3_Click();
    // No modal count and no dialog shown: the lock stops both commands before they open anything.
    EXPECT_EQ(g().gModal, 0);
    EXPECT_TRUE(fakes().dialogs.shown.isEmpty());
}

TEST_F(FrmNotifyTest, TheTodayListOpensFromTheTickerStandingOnTheStrip)
{
    QPoint at;
    int height = 0, width = 0;
    // Starts true so that the check below can tell that the list has cleared the flag.
    bool fromBar = true;
    fakes().dialogs.scripts[QStringLiteral("frmHappen")] = [&](QDialog* d) {
        // Position and size are copied while the script runs, since the dialog may be gone once
        // the command returns.
        at = d->pos();
        height = d->height();
        width = d->width();
        fromBar = g().gHappenFromBar;
        EXPECT_EQ(g().gModal, 1);
        return 0;
    };
    ticker->lblNotify_DblClick();
    EXPECT_EQ(fakes().dialogs.shown, QStringList{QStringLiteral("frmHappen")});
    // On the strip, 650 twips right of its left edge, but not past the
    // screen's right edge (the strip stands at that edge).
    const int right = fakes().screen.available.right() + 1 - width;
    EXPECT_EQ(at, QPoint(std::min(ticker->x() + tw(650), right), ticker->y() - height));
    EXPECT_FALSE(fromBar);  // read and cleared by the list's load
    EXPECT_EQ(g().gModal, 0);
}

TEST_F(FrmNotifyTest, ANetworkFailureInTheHistoryTakesASlaveOffline)
{
    struct NetErrHistory : RecordingSmsWindows {
        // Behaves like a history window that lost its connection: it only raises the flag, and the
        // ticker has to draw the conclusion after the window closes.
        void showDxHist(QWidget*) override { g().gDxNetErr = true; }
    } windows;
    SetSmsWindows(&windows);
    const QString master = folder.newDb(QStringLiteral("m"));
    // Gives the slave an open server connection, so it is online until the history reports the
    // failure.
    ASSERT_TRUE(OpenMdb(master, g().gCnServer));
    g().gSetup.strC_S = QStringLiteral("C");
    g().gOnLine = true;
    ticker->Image3_Click();
    EXPECT_FALSE(g().gOnLine);
    // The flag is used up along with going offline, so it cannot count as a new failure later.
    EXPECT_FALSE(g().gDxNetErr);
    // The local object ends with this test, so the fixture's recorder is put back first.
    SetSmsWindows(&n.windows);
}

}  // namespace
