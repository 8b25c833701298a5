// The new-SMS indicator on the main window: the blink shows and hides the
// picture on panel 2 and the floating SMS picture together; the stop removes
// the one and shows the other.
#include "main_window/frmGet.h"
#include "main_window/new_sm_picture.h"

#include "core/lunar.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "fakes/recording_neighbours.h"
#include "support/test_db.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace {

// Keeps just the last value given to each picture. The start values are the resting state, panel
// picture hidden and Image3 shown. The first step therefore can't prove a call for Image3, which
// is true already; "blink off" is the step that does.
class RecordingPort : public NewSmPort {
public:
    void showPanelPicture(bool shown) override { panel = shown; }
    void showSmsPicture(bool shown) override { image3 = shown; }
    bool panel = false;
    bool image3 = true;
};

TEST(NewSmPicture, BlinkMovesBothPicturesAndTheStopShowsImage3)
{
    RecordingPort port;
    NewSmPicture picture(port);
    const struct {
        const char* step;
        std::function<void()> run;
        bool panel, image3;
    } steps[] = {
        {"blink on", [&] { picture.showNewSm(true); }, true, true},
        {"blink off", [&] { picture.showNewSm(false); }, false, false},
        {"stopped while off", [&] { picture.newSmStopped(); }, false, true},
        {"blink on again", [&] { picture.showNewSm(true); }, true, true},
        {"stopped while on", [&] { picture.newSmStopped(); }, false, true},
    };
    // The rows share one picture and one port, so each starts from what the row before it left.
    // The stop comes once after an off phase and once after an on phase and must end in the same
    // state both times.
    for (const auto& s : steps) {
        s.run();
        EXPECT_EQ(port.panel, s.panel) << s.step;
        EXPECT_EQ(port.image3, s.image3) << s.step;
    }
}

// The engine gets the main window's view while the window lives.
class ViewEngine : public NullSmsEngine {
public:
    // Stores whatever it is given, null included, which lets the test see the window take its view
    // back.
    void setNewSmView(NewSmView* v) override { view = v; }
    NewSmView* view = nullptr;
};

TEST(NewSmPicture, TheMainWindowShowsItOnPanel2AndTheTicker)
{
    InitNlInfo();
    TestFolder folder;
    OpenStation(g(), folder.newDb(), QStringLiteral("MASTER"));
    fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 30)));
    RecordingNeighbours n;
    ViewEngine engine;
    // Set before the window is built and loaded, because the view has to have arrived by the end
    // of Form_Load.
    SetSmsEngine(&engine);
    auto* w = new FrmGet;
    w->trayRetryMs = 0;
    ASSERT_TRUE(w->Form_Load());
    ASSERT_NE(engine.view, nullptr);
    // isVisible is false for any child of a window that is not shown, so the checks below need
    // this.
    w->show();
    auto* picture = w->findChild<QWidget*>(QStringLiteral("Panel2Picture"));
    auto* image = w->findChild<QLabel*>(QStringLiteral("ImageSM"));
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->isVisible());  // it only holds the picture
    EXPECT_FALSE(image->pixmap().isNull());
    ASSERT_NE(w->notify(), nullptr);
    QWidget* image3 = w->notify()->findChild<QWidget*>(QStringLiteral("Image3"));
    ASSERT_NE(image3, nullptr);
    EXPECT_TRUE(image3->isVisible());

    w->setPanelText(2, QStringLiteral(">>>"));
    engine.view->showNewSm(true);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_TRUE(image3->isVisible());
    EXPECT_EQ(w->panelText(2), QStringLiteral(">>>"));  // the busy indicator stays
    engine.view->showNewSm(false);
    EXPECT_FALSE(picture->isVisible());
    EXPECT_FALSE(image3->isVisible());
    engine.view->newSmStopped();
    EXPECT_FALSE(picture->isVisible());
    EXPECT_TRUE(image3->isVisible());

    delete w;
    // Checked before the engine is taken out, so the null can come only from the window's own end.
    EXPECT_EQ(engine.view, nullptr);
    SetSmsEngine(nullptr);
    for (const QString& name : forms().loadedNames())
        forms().unload(name);
    // Deferred deletes wait for an event loop, which this test does not run. They are sent by hand
    // while the folder and the engine still exist.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
