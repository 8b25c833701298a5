// The three date pickers, driven offscreen.
#include "calendar/frmInDate.h"
#include "calendar/frmInDate1.h"
#include "calendar/frmMonthDay.h"
#include "calendar/frmPickers.h"

#include "core/lunar.h"
#include "core/startup.h"
#include "core/station.h"
#include "fakes/fake_services.h"
#include "ui/controls.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Drives the solar, lunar and month-day pickers with real Qt events and reads back their labels,
// boxes and results. The strings gl and nl are handed to each window, which takes its starting
// month from them and writes the chosen date into them. The fixture sets the fake clock to 3 May
// 2024 and the skin to 1 before a window is built, since the opening month and the colours checked
// depend on them. The last test goes through PickerCalendarWindows and a scripted dialog instead.
class PickerTest : public testing::Test {
protected:
    void SetUp() override
    {
        InitNlInfo();
        FillSkinColors();
        g().gSetup.intNowSkin = 1;
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, 30)));
    }
    template <class W>
    W* child(QWidget& w, const char* name)
    {
        // Gives null when no child has this object name, and callers use the result unchecked, so
        // names must match those set in the windows.
        return w.findChild<W*>(QString::fromLatin1(name));
    }
    void click(QWidget* label)
    {
        // sendEvent delivers at once, so the outcome can be checked as soon as click returns. The
        // release carries NoButton as its held buttons because the left one is up by then.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(label, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &release);
    }
    void move(QWidget* label, QPointF at)
    {
        // No button is held, which makes this a hover and not a drag.
        QMouseEvent e(QEvent::MouseMove, at, label->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(label, &e);
    }
    // A tooltip (a window of its own) in the picker's coordinates.
    static QRect inPicker(const QWidget& picker, const QWidget* tip)
    {
        // A top-level window's pos() is in screen coordinates, so it has to be mapped before it
        // can be compared with the labels.
        return QRect(picker.mapFromGlobal(tip->pos()), tip->size());
    }
    QString gl, nl;
};

TEST_F(PickerTest, SolarOpensOnTodaysMonthOrOnTheGivenOne)
{
    FrmInDate today(gl, nl);
    EXPECT_EQ(today.pos(), (GlPickerPos{2024, 5}));
    EXPECT_EQ(today.cboYear()->currentText(), QStringLiteral("2024"));
    EXPECT_EQ(today.cboMonth()->currentText(), QStringLiteral("5"));
    // One entry for each year from 1901 to 2100.
    EXPECT_EQ(today.cboYear()->count(), 200);
    EXPECT_EQ(today.upperLabel(3)->text(), QStringLiteral("1"));
    // Today in the today colour (role 8, blue in skin 1).
    EXPECT_EQ(today.upperLabel(5)->palette().color(QPalette::WindowText), QColor(0, 0, 0xFF));
    EXPECT_EQ(g().gWnlTip[3], today.grid().cells[3].tip);

    gl = QStringLiteral("公历1901年 01月05日");
    FrmInDate early(gl, nl);
    EXPECT_EQ(early.pos(), (GlPickerPos{1901, 3}));
    child<QPushButton>(early, "cmdPrevMonth")->click();
    EXPECT_EQ(early.pos(), (GlPickerPos{1901, 3}));
    child<QPushButton>(early, "cmdNextMonth")->click();
    EXPECT_EQ(early.cboMonth()->currentText(), QStringLiteral("4"));
    child<QPushButton>(early, "cmdNextYear")->click();
    EXPECT_EQ(early.pos(), (GlPickerPos{1902, 4}));
    // Emits the combo's signal as a user's choice of the first item would, going to January 1902.
    // The year step then reaches January 1901, which is raised to March.
    early.cboMonth()->activated(0);
    child<QPushButton>(early, "cmdPrevYear")->click();
    EXPECT_EQ(early.pos(), (GlPickerPos{1901, 3}));
}

TEST_F(PickerTest, SolarClickReturnsBothTextsEmptyCellNothing)
{
    FrmInDate w(gl, nl);
    click(w.lowerLabel(0));  // before the 1st
    // Rejected is also a new dialog's result, so the empty gl is checked as well.
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(gl.isEmpty());
    click(w.upperLabel(3 + 4));  // 5 May 2024
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(gl, QStringLiteral("公历2024年 05月05日"));
    EXPECT_EQ(nl, QStringLiteral("农历2024年 03月27日"));
}

TEST_F(PickerTest, HoverHighlightsAndPlacesTheTooltipBySide)
{
    FrmInDate w(gl, nl);
    w.move(400, 300);  // room for the tooltip on either side
    // Cell 4 is Thursday 2 May: the tooltip opens left of the pointer.
    move(w.upperLabel(4), QPointF(10, 5));
    // The picker is never shown here, so isVisible would be false throughout; isVisibleTo asks
    // whether the widget would appear if the picker did.
    EXPECT_TRUE(w.highlight(4)->isVisibleTo(&w));
    EXPECT_FALSE(w.highlight(3)->isVisibleTo(&w));
    QLabel* tip = w.tooltip();
    EXPECT_TRUE(tip->isVisibleTo(&w));
    EXPECT_EQ(tip->text(), g().gWnlTip[4]);
    // On the left side it is the tooltip's right edge that keeps the gap of tw(100) from the
    // pointer, so the width is added.
    EXPECT_EQ(inPicker(w, tip).x() + tip->width(), w.upperLabel(4)->x() + 10 - tw(100));
    // Cell 3 is Wednesday: to the right.
    move(w.lowerLabel(3), QPointF(10, 5));
    EXPECT_EQ(inPicker(w, tip).x(), w.lowerLabel(3)->x() + 10 + tw(100));
    // An empty cell: no tooltip.
    move(w.upperLabel(0), QPointF(10, 5));
    EXPECT_FALSE(tip->isVisibleTo(&w));
    EXPECT_FALSE(w.highlight(0)->isVisibleTo(&w));
}

// The picker opens at the bottom of the screen: the tooltip of a day of its
// last row, which would open below it and past the picker's edge, is a
// window of its own moved onto the screen whole, still towards the inside.
TEST_F(PickerTest, TooltipOfTheLastRowStaysOnTheScreen)
{
    FrmInDate w(gl, nl);
    w.show();
    const QRect area = fakes().screen.available;
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 that sets the picker
    // flush with the corner.
    w.move(area.right() + 1 - w.width(), area.bottom() + 1 - w.height());
    const int cell = 3 + 30;  // Friday 31 May, in the last row drawn
    // Written after the picker has filled the array, since hovering takes its text from here. Five
    // lines make the tooltip tall enough to run off the screen.
    g().gWnlTip[size_t(cell)] = QStringLiteral("张三生日\r\n李四生日\r\n王五结婚纪念日\r\n赵六生日\r\n钱七生日");
    move(w.upperLabel(cell), QPointF(5, 5));
    QLabel* tip = w.tooltip();
    ASSERT_TRUE(tip->isVisibleTo(&w));
    EXPECT_TRUE(tip->isWindow());
    EXPECT_TRUE(area.contains(tip->geometry()));
    // Cell 33 is in the Friday column, so the tooltip must still end left of the pointer after
    // being moved.
    EXPECT_LT(inPicker(w, tip).right(), w.upperLabel(cell)->x() + 5);
    // It goes with the picker.
    w.hide();
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(PickerTest, LunarOpensOnTheLeapMonthAndReturnsTheDay)
{
    nl = QStringLiteral("农历2023年闰02月10日");
    FrmInDate1 w(gl, nl);
    EXPECT_EQ(w.pos(), (NlPickerPos{2023, 2}));
    EXPECT_EQ(w.cboMonth()->count(), 13);
    EXPECT_EQ(w.cboMonth()->currentText(), QStringLiteral("闰02"));
    EXPECT_EQ(w.upperLabel(3)->text(), QStringLiteral("初一"));
    EXPECT_EQ(w.upperLabel(3 + 22)->text(), QStringLiteral("二三"));
    // Day 10 is in cell 3 + 10 - 1 = 12.
    click(w.lowerLabel(3 + 9));
    EXPECT_EQ(nl, QStringLiteral("农历2023年闰02月10日"));
    // gl was empty until now, so this text can only come from the click.
    EXPECT_EQ(gl, QStringLiteral("公历2023年 03月31日"));
}

TEST_F(PickerTest, LunarYearChangeKeepsTheIndexWithinTheYear)
{
    nl = QStringLiteral("农历2023年 12月01日");
    FrmInDate1 w(gl, nl);
    // The leap month pushes the twelfth month of 2023 to index 12; 2024 has no such index, so the
    // next year falls back to 11, again the twelfth month.
    EXPECT_EQ(w.pos().index, 12);
    w.findChild<QPushButton*>(QStringLiteral("cmdNextYear"))->click();
    EXPECT_EQ(w.pos(), (NlPickerPos{2024, 11}));
    EXPECT_EQ(w.cboMonth()->currentText(), QStringLiteral(" 12"));
    w.cboYear()->activated(0);  // 1901
    EXPECT_EQ(w.pos(), (NlPickerPos{1901, 11}));
    // Index 0 of 1901 lies before the first allowed month and becomes 1.
    w.cboMonth()->activated(0);
    EXPECT_EQ(w.pos(), (NlPickerPos{1901, 1}));
}

// Adds typing into the two boxes and the flag that FrmMonthDay takes by reference to report
// whether a date was chosen.
class MonthDayWindowTest : public PickerTest {
protected:
    void type(FrmMonthDay& w, const char* month, const char* day)
    {
        w.findChild<QLineEdit*>(QStringLiteral("txtMonth"))->setText(QString::fromUtf8(month));
        w.findChild<QLineEdit*>(QStringLiteral("txtDay"))->setText(QString::fromUtf8(day));
    }
    // Starts as true so that a test can see the constructor clear it.
    bool ok = true;
};

TEST_F(MonthDayWindowTest, SolarChoiceAndMessages)
{
    FrmMonthDay w(true, gl, nl, ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(w.findChild<QComboBox*>(QStringLiteral("cboRunyue"))->isVisibleTo(&w));
    EXPECT_EQ(w.status(), QStringLiteral("根据公历的月日,由软件来选择合适的公历年份!"));
    // A refusal keeps the window open with the month text selected and gl untouched, so the same
    // window can take the next entry.
    type(w, "4", "31");
    w.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    EXPECT_EQ(w.status(), QStringLiteral("公历月/日不合适,没有对应的日期!"));
    EXPECT_TRUE(w.findChild<QLineEdit*>(QStringLiteral("txtMonth"))->hasSelectedText());
    EXPECT_TRUE(gl.isEmpty());
    type(w, "5", "3");
    w.cmdOk_Click();
    EXPECT_TRUE(ok);
    // The fake clock says 2024, and the search starts two years earlier.
    EXPECT_EQ(gl, QStringLiteral("公历2022年 05月03日"));
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(MonthDayWindowTest, LunarLeapItemAndEsc)
{
    FrmMonthDay w(false, gl, nl, ok);
    auto* leap = w.findChild<QComboBox*>(QStringLiteral("cboRunyue"));
    ASSERT_EQ(leap->count(), 2);
    EXPECT_EQ(leap->currentText(), QStringLiteral(" "));
    // Selects the leap item, which stays chosen for the second entry too; the bad month is
    // reported regardless of it.
    leap->setCurrentIndex(1);
    type(w, "2", "30");
    w.cmdOk_Click();
    EXPECT_EQ(w.status(), QStringLiteral("农历1943-2022年,没有与闰2月-30日对应的年份!"));
    type(w, "1a", "3");
    w.cmdOk_Click();
    EXPECT_EQ(w.status(), QStringLiteral("月份输入错误!"));
    // Set by hand so that Esc has something to clear.
    ok = true;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_FALSE(ok);
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

TEST_F(MonthDayWindowTest, EnterMovesOnOnlyWhenTheBoxHasText)
{
    FrmMonthDay w(true, gl, nl, ok);
    w.show();
    auto* month = w.findChild<QLineEdit*>(QStringLiteral("txtMonth"));
    auto* day = w.findChild<QLineEdit*>(QStringLiteral("txtDay"));
    month->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(month, &enter);
    // focusWidget() gives the child that last took focus within this window, so the check does not
    // need the window to be active.
    EXPECT_EQ(w.focusWidget(), month);
    month->setText(QStringLiteral("5"));
    QApplication::sendEvent(month, &enter);
    EXPECT_EQ(w.focusWidget(), day);
    day->setText(QStringLiteral("3"));
    QApplication::sendEvent(day, &enter);
    EXPECT_EQ(w.focusWidget(), w.findChild<QPushButton*>(QStringLiteral("cmdOk")));
    // Enter on the day box just moves to the button; nothing is confirmed yet.
    EXPECT_FALSE(ok);
}

TEST_F(PickerTest, OverAModalDialogThePickerRunsWithModal2)
{
    PickerCalendarWindows pickers;
    // A value the code does not set, so the later check also proves that the script ran.
    int modalInside = -1;
    // Runs in place of the dialog's own loop, found by the name frmInDate. It captures locals by
    // reference and so must be removed before they go out of scope.
    fakes().dialogs.scripts[QStringLiteral("frmInDate")] = [&](QDialog* d) {
        modalInside = g().gModal;
        static_cast<FrmInDate*>(d)->clickCell(3);
        return int(QDialog::Accepted);
    };
    // Stands for a modal dialog already open; the picker raises the value to 2 while it runs and
    // puts back 1 afterwards.
    g().gModal = 1;
    pickers.showInDate(nullptr, 1500, 1500, gl, nl);
    EXPECT_EQ(modalInside, 2);
    EXPECT_EQ(g().gModal, 1);
    EXPECT_EQ(gl, QStringLiteral("公历2024年 05月01日"));
    // These globals outlive the test and SetUp does not restore them, so they are put back here.
    g().gModal = 0;
    fakes().dialogs.reset();
}

}  // namespace
