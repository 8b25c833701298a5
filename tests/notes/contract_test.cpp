/*
 * Exercises the notes through their service and window interfaces, against a test database, a
 * fixed clock and scripted dialogs. Notes and work logs go in through the services and are read
 * back as due lists or stored values. The window tests register a script under a dialog's name
 * before calling the show method; the script receives the dialog and copies its rows, header or
 * position into locals that are checked afterwards. Station globals choose what the list window
 * shows: the ticker's notes or a calendar cell's.
 */
#include "notes_db.h"

#include "fakes/fake_services.h"
#include "notes/frmJsContent.h"
#include "notes/frmNotesWindows.h"
#include "notes/notes_impl.h"

#include "ui/placement.h"

#include <QListWidget>
#include <QPoint>

namespace {

class NotesContract : public NotesDb {
protected:
    void SetUp() override
    {
        NotesDb::SetUp();
        // Due dates and today's list depend on this day, so the dates in the tests are chosen
        // around 3 May 2024.
        fakes().clock.set(QDateTime(D("2024-05-03"), QTime(10, 0)));
    }
    NotesServicesImpl notes;
    NotesWindowsImpl windows;
};

TEST_F(NotesContract, StoresAndListsThroughTheContract)
{
    const int32_t id = notes.AddJsToMdb(QStringLiteral("开会"), QStringLiteral("是"), QStringLiteral("2024-05-03"),
                                        QStringLiteral("是"), QStringLiteral("2024-05-05"), QStringLiteral("09:00"),
                                        QStringLiteral("按天"), 1, 0, QStringLiteral("否"), {}, QStringLiteral(" "),
                                        {}, {}, {}, {});
    ASSERT_GT(id, 0);
    std::vector<JsTxOccRec> l;
    // The daily note from 3 to 5 May falls due three times in May. A filled list comes with -1, a
    // month without occurrences with 0.
    EXPECT_EQ(notes.GetJsTxDue(D("2024-05-01"), D("2024-05-31"), l), -1);
    EXPECT_EQ(l.size(), 3u);
    EXPECT_EQ(notes.GetJsTxDue(D("2024-06-01"), D("2024-06-30"), l), 0);

    g().gDxSetup.DxTxTqDays[21] = 1;
    // Runs after the setting is changed and before GetJsTxDx is asked, which then gives two of the
    // three occurrences.
    notes.GetJsDxList();
    EXPECT_TRUE(notes.GetJsTxDx(l));
    EXPECT_EQ(l.size(), 2u);

    // The date goes in as display text with a space after the year and is stored in ISO form.
    const int32_t rz = notes.AddRzToMdb(QStringLiteral("公历2024年 05月03日"), QStringLiteral("日志"));
    ASSERT_GT(rz, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT Start FROM Gzrz")).toString(), QStringLiteral("2024-05-03"));
    EXPECT_EQ(notes.EditRzToMdb(rz, QStringLiteral("改")), 1);
}

TEST_F(NotesContract, TheTickerOpensTodaysList)
{
    addNote(QStringLiteral("开会"), "单次", "2024-05-03", "2024-05-03", 0, 0, "09:00");
    notes.GetJsTxToday();
    notes.ProcJsNotify();
    QStringList rows;
    fakes().dialogs.scripts[QStringLiteral("frmJsContent")] = [&rows](QDialog* d) {
        auto* l = static_cast<FrmJsContent*>(d)->list();
        for (int i = 0; i < l->count(); ++i)
            rows << l->item(i)->text();
        return 0;
    };
    g().gJsContentFromBar = true;
    windows.showJsContent(nullptr);
    EXPECT_FALSE(g().gJsContentFromBar);
    EXPECT_EQ(rows, QStringList{QStringLiteral("1 　[09:00]开会")});
}

TEST_F(NotesContract, ACalendarDayOpensItsOwnListOverTheCalendar)
{
    Station& s = g();
    s.gWnlCell = 5;
    s.gWnlDay[5] = QStringLiteral("公历2024年05月01日(星期三) 农历2024年03月23日");
    // Each line holds one note, split at the bar. Text before the bar, as in the first, gives the
    // row a tick; an empty part gives a blank. The number after the bar doesn't appear in the row.
    s.gWnlJs[5] = QStringLiteral("公历2024年05月02日|7[08:00]甲\r\n|3[09:00]乙(张三)");
    // Sizes are in twips, 15 to a pixel, so the 1280 x 800 screen is 19200 x 12000. The expected
    // position works out as 12007 / 15 = 800 across and 6407 / 15 = 427 down.
    s.gWnlWidth = 9000;
    s.gWnlHeight = 7000;
    QStringList rows;
    QString header;
    QPoint at;
    fakes().dialogs.scripts[QStringLiteral("frmJsContent")] = [&](QDialog* d) {
        auto* list = static_cast<FrmJsContent*>(d);
        header = list->header();
        for (int i = 0; i < list->list()->count(); ++i)
            rows << list->list()->item(i)->text();
        at = d->pos();
        return 0;
    };
    windows.showJsContent(nullptr);
    EXPECT_EQ(header, s.gWnlDay[5]);
    EXPECT_EQ(rows, (QStringList{QStringLiteral("1 √[08:00]甲"), QStringLiteral("2 　[09:00]乙(张三)")}));
    // Screen 1280 x 800 px with a 40 px panel; the list 360 x 200 px.
    EXPECT_EQ(at, QPoint((19200 - 5400 - (9000 - 5400) / 2 + 7) / 15, (12000 - 3000 - 600 - (7000 - 3000) / 2 + 7) / 15));
}

// Today's list from the ticker at the screen's right edge, and the editors
// over the calendar in the bottom right corner: each opens wholly inside the
// screen, above the tray host's panel.
TEST_F(NotesContract, TheNotesWindowsOpenWhollyOnTheScreen)
{
    fakes().screen.available = fakes().screen.screen;  // a tray host that publishes no work area
    fakes().tray.panel = QRect(0, 772, 1280, 28);
    const QRect area(0, 0, 1280, 772);
    QWidget ticker(nullptr, Qt::FramelessWindowHint | Qt::Tool);
    ticker.setGeometry(1280 - 380, 772 - 19, 380, 19);
    ticker.show();
    QWidget calendar;
    calendar.setGeometry(1280 - 640, 772 - 480, 640, 480);
    calendar.show();

    QMap<QString, QRect> shown;
    const auto record = [&shown](QDialog* d) {
        // pos() includes the window frame but size() doesn't, so the margins are added to get the
        // whole outer rectangle.
        shown[d->objectName()] = QRect(d->pos(), d->size().grownBy(FrameMargins(d)));
        return 0;
    };
    for (const char* name : {"frmJsContent", "frmTxAddEdit", "frmGzrz"})
        fakes().dialogs.scripts[QLatin1String(name)] = record;
    g().gJsContentFromBar = true;
    windows.showJsContent(&ticker);
    JsTxEditRec note;
    windows.showTxAddEdit(&calendar, note);
    bool ok = false;
    QString start = QStringLiteral("公历2024年 05月03日"), content;
    windows.showGzrz(&calendar, ok, start, content);

    // Without this count, a window that never opened would slip through the loop below unchecked.
    ASSERT_EQ(shown.size(), 3);
    for (auto it = shown.constBegin(); it != shown.constEnd(); ++it)
        EXPECT_TRUE(area.contains(it.value())) << qPrintable(it.key()) << " at " << it.value().x() << ","
                                               << it.value().y() << " " << it.value().width() << "x"
                                               << it.value().height();
    // The list still stands on the ticker, as far right as the screen lets it.
    EXPECT_EQ(shown[QStringLiteral("frmJsContent")].bottom(), ticker.y() - 1);
    // QRect edges are inclusive: 1279 is the last column of a 1280 px screen, and the list's
    // bottom row lies directly above the ticker's top at 753.
    EXPECT_EQ(shown[QStringLiteral("frmJsContent")].right(), 1279);
}

}  // namespace
