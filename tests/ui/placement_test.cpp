// Where windows open: centred as asked, then wholly inside the part of the
// screen windows may use, through the screen fake.
#include "ui/forms.h"
#include "ui/placement.h"

#include "core/station.h"
#include "fakes/fake_services.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace {

// The window with what the window manager adds around it.
QRect frameOf(const QWidget& w) { return QRect(w.pos(), w.size().grownBy(FrameMargins(&w))); }

class PlacementTest : public testing::Test {
protected:
    void SetUp() override
    {
        InstallFakes();
        fakes().screen.screen = QRect(0, 0, 1280, 800);
        fakes().screen.available = QRect(0, 0, 1280, 800);  // a tray host that publishes no work area
    }
    void TearDown() override { InstallFakes(); }
};

TEST_F(PlacementTest, TheWorkAreaLeavesOutTheTrayPanel)
{
    EXPECT_EQ(WorkArea(), QRect(0, 0, 1280, 800));
    fakes().tray.panel = QRect(0, 772, 1280, 28);
    EXPECT_EQ(WorkArea(), QRect(0, 0, 1280, 772));
    // A desktop that publishes its panel: the available area as it is.
    fakes().tray.panel = QRect();
    fakes().screen.available = QRect(0, 24, 1024, 712);
    fakes().screen.screen = QRect(0, 0, 1024, 768);
    EXPECT_EQ(WorkArea(), QRect(0, 24, 1024, 712));
}

TEST_F(PlacementTest, CentredThenMovedInside)
{
    const QRect area(0, 0, 1280, 772);
    const struct {
        const char* what;
        QSize frame;
        QRect over;
        QPoint at;
    } cases[] = {
        {"on the screen", {600, 400}, area, {340, 186}},
        // The settings window over a smaller main window near the top left
        // corner: centred it would stand at (-54, -93).
        {"over a smaller owner", {1017, 674}, {0, 0, 909, 488}, {0, 0}},
        {"over an owner at the bottom right", {400, 300}, {1000, 600, 280, 172}, {880, 472}},
        {"taller than the area", {730, 830}, area, {275, 0}},
        {"wider and taller", {1400, 900}, area, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CentredInside(c.frame, c.over, area), c.at) << c.what;
    EXPECT_EQ(MovedInside(QRect(1200, 700, 300, 200), area), QPoint(980, 572));
    EXPECT_EQ(MovedInside(QRect(-20, -5, 300, 200), area), QPoint(0, 0));
    EXPECT_EQ(MovedInside(QRect(100, 100, 300, 200), area), QPoint(100, 100));
}

TEST_F(PlacementTest, WindowsOpenWhollyInsideTheScreen)
{
    fakes().tray.panel = QRect(0, 772, 1280, 28);
    const QRect area(0, 0, 1280, 772);
    QWidget owner;
    owner.setGeometry(0, 0, 909, 488);
    owner.show();

    QDialog settings(&owner);
    settings.setFixedSize(1017, 674);
    CentreOnOwner(&settings, &owner);
    EXPECT_EQ(frameOf(settings).topLeft(), QPoint(0, 0));

    QDialog editor(&owner);
    editor.setFixedSize(730, 760);
    CentreOnScreen(&editor);
    const QRect e = frameOf(editor);
    EXPECT_TRUE(area.contains(e));
    EXPECT_EQ(e.topLeft(), QPoint((1280 - e.width()) / 2, (772 - e.height()) / 2));

    // Without a visible owner: on the screen.
    owner.hide();
    QDialog small(&owner);
    small.setFixedSize(200, 100);
    CentreOnOwner(&small, &owner);
    EXPECT_EQ(frameOf(small).center(), area.center());

    QDialog picker;
    picker.setFixedSize(300, 250);
    picker.move(1100, 700);
    MoveInside(&picker);
    EXPECT_EQ(frameOf(picker).bottomRight(), area.bottomRight());
}

// Every modal dialog passes the modal bracket: one that did not place itself
// is centred on its owner, one that did is kept inside.
TEST_F(PlacementTest, TheModalBracketPlacesEveryDialog)
{
    fakes().tray.panel = QRect(0, 772, 1280, 28);
    QWidget owner;
    owner.setGeometry(800, 500, 400, 200);
    owner.show();
    QRect shownAt;
    const auto record = [&](QDialog* d) {
        shownAt = frameOf(*d);
        return 0;
    };
    fakes().dialogs.scripts[QStringLiteral("unplaced")] = record;
    QDialog unplaced(&owner);
    unplaced.setObjectName(QStringLiteral("unplaced"));
    unplaced.setFixedSize(300, 400);
    RunModal(&unplaced);
    // Centred across the owner; centred down it would reach below the area.
    EXPECT_EQ(shownAt.center().x(), owner.frameGeometry().center().x());
    EXPECT_EQ(shownAt.bottom(), 771);

    fakes().dialogs.scripts[QStringLiteral("picker")] = record;
    QDialog picker(&owner);
    picker.setObjectName(QStringLiteral("picker"));
    picker.setFixedSize(300, 250);
    picker.move(100, 650);  // below a box near the bottom edge
    g().gModal = 1;
    RunPicker(&picker);
    g().gModal = 0;
    EXPECT_EQ(shownAt.topLeft().x(), 100);
    EXPECT_EQ(shownAt.bottom(), 771);
}

// Every window passes the placement as it is shown, however it is shown: a
// plain show(), the dialog service's own exec, a window that placed itself
// partly off the screen. Menus and tips place themselves.
TEST_F(PlacementTest, EveryWindowIsPlacedAsItIsShown)
{
    fakes().tray.panel = QRect(0, 772, 1280, 28);
    const QRect area(0, 0, 1280, 772);
    QWidget owner;
    owner.setGeometry(1280 - 640, 772 - 480, 640, 480);
    owner.show();

    QDialog unplaced(&owner);
    unplaced.setFixedSize(600, 540);  // taller than the room below the owner's centre
    unplaced.show();
    EXPECT_TRUE(area.contains(frameOf(unplaced)));
    EXPECT_EQ(frameOf(unplaced).center().x(), owner.frameGeometry().center().x());
    EXPECT_EQ(frameOf(unplaced).bottom(), 771);

    const struct {
        const char* what;
        Qt::WindowFlags flags;
        QRect at;
    } cases[] = {
        {"a window past the right edge", Qt::Window, {1100, 300, 360, 200}},
        {"a borderless list standing on the ticker", Qt::Dialog | Qt::FramelessWindowHint, {964, 555, 360, 200}},
        {"a tool window under the panel", Qt::Tool, {200, 700, 300, 150}},
        {"a window above the screen", Qt::Window, {-50, -80, 300, 150}},
    };
    for (const auto& c : cases) {
        QWidget w(&owner, c.flags);
        w.setGeometry(c.at);
        w.show();
        EXPECT_TRUE(area.contains(frameOf(w))) << c.what;
        EXPECT_EQ(w.size(), c.at.size()) << c.what;
    }

    // A pop-up places itself: it is left where it asked to be.
    QWidget popup(nullptr, Qt::Popup);
    popup.setGeometry(1200, 780, 100, 40);
    popup.show();
    EXPECT_EQ(popup.pos(), QPoint(1200, 780));
    popup.hide();

    // Shown again after it was moved: it stays where it was put.
    QWidget moved;
    moved.setGeometry(100, 100, 300, 200);
    moved.show();
    moved.hide();
    moved.move(400, 300);
    moved.show();
    EXPECT_EQ(moved.pos(), QPoint(400, 300));
}

}  // namespace
