// The today list and the day list: rows, placement, closing, and editing a
// contact through the editor.
#include "contacts/birth_edit.h"
#include "main_window/frmContent.h"
#include "main_window/frmHappen.h"
#include "main_window/reminder_edit.h"
#include "main_window/reminder_lists.h"

#include "contact_fixture.h"
#include "contacts/contact_services.h"
#include "core/startup.h"
#include "exchange/exchange_services.h"
#include "contacts/contact_host.h"
#include "fakes/recording_neighbours.h"
#include "ui/controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// An editor that checks what it was handed and answers as scripted.
class ScriptedEditor : public NullContactWindows {
public:
    // Runs after OK has been reset, so a script that leaves OK alone acts like a cancelled editor.
    std::function<void(BirthEditRec&)> onShow;
    int shown = 0;
    QWidget* owner = nullptr;
    void showAddEdit(ContactHost& host, BirthEditRec& e) override
    {
        ++shown;
        owner = host.hostWindow();
        e.OK = false;
        if (onShow)
            onShow(e);
    }
};

// The main window as the reminder lists use it: the calls it received.
class RecordingHost : public NullContactHost {
public:
    // Kept in the order of arrival, so a test can check the sequence of a refresh and not just
    // that it took place.
    QStringList calls;
    void MyDisplayBirth() override { calls << QStringLiteral("MyDisplayBirth"); }
    void TabStrip1_Click() override { calls << QStringLiteral("TabStrip1_Click"); }
    void Timer1_Timer() override { calls << QStringLiteral("Timer1_Timer"); }
    void ProcTelSelect() override { calls << QStringLiteral("ProcTelSelect"); }
};

// The row writer: records the texts it was given, writes the reminded
// birthday to the row and answers as scripted.
class RecordingWriter : public NullContactServices {
public:
    // What EditBirthToMdb1 answers: 1 for a written row, a negative number for a failure.
    int result = 1;
    QString sr, type, beizhu;
    int calls = 0;
    // The row is really updated when the answer is 1, since the code under test reads contacts
    // back from the file after a write. For any other answer the file stays as it was, as it would
    // after a failed write.
    int EditBirthToMdb1(int32_t Id, const QString&, const QString&, const QString& Type, const QString&,
                        const QString&, const QString& strSr, const QString&, int16_t, const QString&,
                        const QString&, const QString&, const QString&, const QString&, const QString&,
                        const QString&, const QString&, const QString&, const QString& Beizhu,
                        const std::array<QString, 8>&, const std::array<QString, 8>&, const QString&) override
    {
        ++calls;
        sr = strSr;
        type = Type;
        beizhu = Beizhu;
        if (result == 1)
            ExecOn(g().gDbPath, QStringLiteral("UPDATE birthday SET strSr = ? WHERE ID = ?"), {strSr, Id});
        return result;
    }
    // The leading :: is needed: without it the name would find this member and the call would
    // repeat itself without end.
    void FillFromContact(BirthEditRec& e, const BirthRec& rec, const QString& beizhu) override
    {
        ::FillFromContact(e, rec, beizhu);
    }
};

// Adds one contact and a second station to the contact fixture and puts the scripted editor and
// the recording writer in place of the real services. Tests steer them through onShow and result
// and read the outcome from the recorded calls, the prompter and the file.
class ReminderWindowsTest : public ContactFixture {
protected:
    void SetUp() override
    {
        // Goes first, because add, reload and path used below belong to the base fixture.
        ContactFixture::SetUp();
        FillSkinColors();
        g().gSetup.intNowSkin = 1;
        // Each odd value feeds a check in the editing test: a category without a tab, a lunar
        // birthday, an empty sex and one extra date given in the solar calendar.
        lunarId = int32_t(add("张三", "旧类别", {{QStringLiteral("strSr"), QStringLiteral("农历1990年 03月25日")},
                                               {QStringLiteral("Sex"), QString()},
                                               {QStringLiteral("AboutFj0"), QStringLiteral("入职")},
                                               {QStringLiteral("strSrFj0"), QStringLiteral("公历2020年 05月04日")}}));
        reload();
        // The other station's flags start at 0, so a change announced to it shows as flag1 turning
        // to 1.
        ExecOn(path, QStringLiteral("INSERT INTO computers (name, flag0, flag1, flag2, flag3) VALUES ('OTHER', '0', '0', '0', '0')"));
        SetContactWindows(&editor);
        SetContactServices(&writer);
        // Drops whatever the set-up itself may have prompted, so tests count only their own
        // messages.
        fakes().prompter.reset();
    }
    void TearDown() override
    {
        // The editor and the writer are members of this fixture and end with it, so the global
        // pointers to them are cleared first.
        SetContactWindows(nullptr);
        SetContactServices(nullptr);
        fakes().prompter.reset();
        ContactFixture::TearDown();
    }
    QString otherFlag1()
    {
        return ValueOn(path, QStringLiteral("SELECT flag1 FROM computers WHERE name = 'OTHER'")).toString();
    }
    QStringList rows(const QListWidget* l)
    {
        QStringList r;
        for (int i = 0; i < l->count(); ++i)
            r << l->item(i)->text();
        return r;
    }

    RecordingNeighbours n;
    ScriptedEditor editor;
    RecordingWriter writer;
    RecordingHost host;
    int32_t lunarId = 0;
};

TEST_F(ReminderWindowsTest, TodayListRowsTitleAndPlacement)
{
    g().gTxToday = QStringLiteral("%1|张三生日还有0天 劳动节").arg(lunarId);
    // The calendar's size in twips, from which the expected place of the list is worked out below.
    g().gWnlWidth = 7125;
    g().gWnlHeight = 5925;
    FrmHappen w(host, nullptr);
    EXPECT_EQ(rows(w.list()), (QStringList{QStringLiteral("1 张三生日还有0天"), QStringLiteral("2 劳动节")}));
    EXPECT_EQ(w.keys(), (std::vector<int32_t>{lunarId, -1}));
    EXPECT_EQ(w.title(), QStringLiteral("公历2024年05月03日(星期五) 农历2024年(龙)03月25日"));
    EXPECT_EQ(w.size(), QSize(tw(4755), tw(2790)));
    // Centred over a calendar-sized window in the bottom right corner above
    // the 40-pixel panel of the fake screen (1280 x 800).
    const int left = 1280 * 15 - 4755 - (7125 - 4755) / 2;
    // Twips are 15 to a pixel, and tw turns them into pixels only at the end. left is 19200 - 4755
    // - 1185 = 13260; top is 12000 - 2790 - 600 - 1567 = 7043, where half of 3135 is cut to a
    // whole number.
    const int top = 800 * 15 - 2790 - 40 * 15 - (5925 - 2790) / 2;
    EXPECT_EQ(w.pos(), QPoint(tw(left), tw(top)));
    // A festival row opens nothing.
    w.list()->setCurrentRow(1);
    w.lstContent_DblClick();
    EXPECT_EQ(editor.shown, 0);
}

TEST_F(ReminderWindowsTest, ClosesWithEscAndTheClosePicture)
{
    FrmHappen w(host, nullptr);
    EXPECT_EQ(rows(w.list()), QStringList{QStringLiteral("1 ")});
    EXPECT_FALSE(w.closeLit());
    QMouseEvent over(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w.closePicture(), &over);
    EXPECT_TRUE(w.closeLit());
    // The light goes out when a move reaches the window itself instead of the picture.
    QMouseEvent away(QEvent::MouseMove, QPointF(2, 200), QPointF(2, 200), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &away);
    EXPECT_FALSE(w.closeLit());
    // A new QDialog already has the result 0, which is Rejected. Without the -1 the check below
    // would pass even if Esc did nothing.
    w.setResult(-1);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_EQ(w.result(), QDialog::Rejected);

    // The first window is already closed, so the click on the picture gets a window of its own.
    FrmHappen w2(host, nullptr);
    w2.setResult(-1);
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w2.closePictureLit(), &click);
    EXPECT_EQ(w2.result(), QDialog::Rejected);
}

TEST_F(ReminderWindowsTest, EditingALunarBirthdayWritesTheLunarTextBackAndRefreshes)
{
    g().gTxToday = QStringLiteral("%1|张三生日还有0天").arg(lunarId);
    // Looks at the record as the editor receives it, before the script changes it. The birthday
    // and the first extra date arrive in both calendars, each converted from the one that is
    // stored: SrGl from the lunar text, SrFjNl[0] from the solar 2020-05-04.
    editor.onShow = [&](BirthEditRec& e) {
        EXPECT_FALSE(e.ViewOnly);
        EXPECT_EQ(e.About, QStringLiteral("张三"));
        EXPECT_EQ(e.Type, QStringLiteral("其他"));  // the tab of an unknown category
        EXPECT_EQ(e.OldType, QStringLiteral("旧类别"));
        EXPECT_EQ(e.Sex, QStringLiteral(" "));
        EXPECT_EQ(e.SrNl, QStringLiteral("农历1990年 03月25日"));
        EXPECT_EQ(e.SrGl, NlToGl(QStringLiteral("农历1990年 03月25日")));
        EXPECT_EQ(e.AboutFj[0], QStringLiteral("入职"));
        EXPECT_EQ(e.SrFjNl[0], GlToNl(QDate(2020, 5, 4)));
        EXPECT_TRUE(e.AboutFj[1].isEmpty());
        // Only the lunar text moves, by one day, while SrGl keeps the old date. The writer must
        // still receive the 26th, so the text written for a lunar contact comes from SrNl.
        e.SrNl = QStringLiteral("农历1990年 03月26日");
        // The closing blanks are there to be cut; the writer gets the remark without them.
        e.Beizhu = QStringLiteral("备注  ");
        e.OK = true;
    };
    FrmHappen w(host, nullptr);
    w.list()->setCurrentRow(0);
    w.lstContent_DblClick();
    EXPECT_EQ(editor.shown, 1);
    EXPECT_EQ(writer.sr, QStringLiteral("农历1990年 03月26日"));
    EXPECT_EQ(writer.beizhu, QStringLiteral("备注"));
    EXPECT_EQ(otherFlag1(), QStringLiteral("1"));
    // The contact in memory has to follow the row that the writer updated.
    EXPECT_EQ(g().gBirth[0].strSr.str(), QStringLiteral("农历1990年 03月26日"));
    EXPECT_EQ(editor.owner, &w);  // the editor stands over the list
    EXPECT_EQ(host.calls, (QStringList{QStringLiteral("MyDisplayBirth"), QStringLiteral("TabStrip1_Click"),
                                       QStringLiteral("Timer1_Timer")}));
    EXPECT_TRUE(g().gTabNoFocus);
    // The expected rows are built from gTxToday as it stands after the edit, so the check asks
    // that the list and that text agree.
    QStringList refilled;
    for (const TodayRow& r : TodayRows(g().gTxToday))
        refilled << r.text;
    EXPECT_EQ(rows(w.list()), refilled);
}

TEST_F(ReminderWindowsTest, NothingWrittenWithoutOkOrOnAnOfflineSlave)
{
    g().gTxToday = QStringLiteral("%1|x").arg(lunarId);
    // Role C without a connection makes an offline slave, for which the editor is opened to view
    // only. The script leaves OK false as well, so both reasons for not writing are present in
    // this one run.
    g().gSetup.strC_S = "C";
    g().gOnLine = false;
    bool viewOnly = false;
    editor.onShow = [&](BirthEditRec& e) { viewOnly = e.ViewOnly; };
    FrmHappen w(host, nullptr);
    w.list()->setCurrentRow(0);
    w.lstContent_DblClick();
    EXPECT_TRUE(viewOnly);
    EXPECT_EQ(writer.calls, 0);
    EXPECT_TRUE(host.calls.isEmpty());
}

// One answer of the writer with the message it must raise and whether the windows are redrawn.
struct WriteCase {
    int result;
    const char* message;  // "" none
    bool refreshed;
};

TEST_F(ReminderWindowsTest, WriteResultsAndTheirMessages)
{
    // A message and a refresh are independent of each other. For -3 the contact is gone from the
    // file, so the write is refused with a message and the lists are still redrawn; -1 and -2
    // leave everything on screen as it was.
    const WriteCase cases[] = {
        {-1, "生日数据库共享访问冲突,生日记录修改失败!", false},
        {-2, "网络故障,生日记录修改失败!", false},
        {-3, "该提醒对应的生日记录很可能已经被其他站点删除,生日记录修改无效!", true},
        {1, "", true},
    };
    editor.onShow = [](BirthEditRec& e) { e.OK = true; };
    for (const WriteCase& c : cases) {
        writer.result = c.result;
        // The host and the prompter serve all rounds, so what the previous case left there must go
        // first.
        host.calls.clear();
        fakes().prompter.reset();
        const bool refreshed = EditReminderContact(host, lunarId, contactWindows().gBirthEdit());
        EXPECT_EQ(refreshed, c.refreshed) << c.result;
        EXPECT_EQ(host.calls.contains(QStringLiteral("MyDisplayBirth")), c.refreshed) << c.result;
        if (*c.message) {
            ASSERT_EQ(fakes().prompter.calls.size(), 1) << c.result;
            EXPECT_EQ(fakes().prompter.calls[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("生日修改"));
        } else {
            EXPECT_TRUE(fakes().prompter.calls.isEmpty());
        }
    }
}

TEST_F(ReminderWindowsTest, AContactDeletedElsewhereIsReported)
{
    // The row goes from the file without a reload, so the contact is still in memory. The refusal
    // therefore has to come from reading the row, and it comes before the editor is shown.
    ExecOn(path, QStringLiteral("DELETE FROM birthday WHERE ID = ?"), {lunarId});
    EXPECT_FALSE(EditReminderContact(host, lunarId, contactWindows().gBirthEdit()));
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("该提醒对应的生日记录很可能已经被其他站点删除!"));
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("生日提醒"));
    EXPECT_EQ(editor.shown, 0);
    // A read that fails gets a message of its own and is not taken for a deleted contact.
    DbFault::arm(path);
    fakes().prompter.reset();
    EXPECT_FALSE(EditReminderContact(host, lunarId, contactWindows().gBirthEdit()));
    DbFault::disarm();
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("网络故障导致获取生日记录信息出错!"));
}

TEST_F(ReminderWindowsTest, ADamagedContactTableIsToldAsDamage)
{
    // The connection is closed before the file is damaged and opened again afterwards, so the
    // reads under test meet the damaged table.
    g().gCnLocal.close();
    DamageRootPage(path, QStringLiteral("birthday"));
    OpenStation(g(), path);
    EXPECT_FALSE(EditReminderContact(host, lunarId, contactWindows().gBirthEdit()));
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("严重警告:数据库已损坏,生日记录读取失败!"));
    EXPECT_EQ(editor.shown, 0);
}

TEST_F(ReminderWindowsTest, DayListRowsKeysAndEdit)
{
    Station& s = g();
    // gWnlCell picks the entry of gWnlDay and gWnlList that the window shows.
    s.gWnlCell = 12;
    s.gWnlDay[12] = QStringLiteral("公历2024年05月03日(星期五) 农历2024年(龙)03月25日");
    s.gWnlList[12] = QStringLiteral("青年节\r\n张三生日|%1\t其他\t\r\n").arg(lunarId);
    int refreshed = 0;
    FrmContent w(host, [&] { ++refreshed; });
    EXPECT_EQ(w.title(), s.gWnlDay[12]);
    QTreeWidget* l = w.list();
    // The columns are fixed at 32 however few cells a row brings; the second row here fills no
    // more than its first ones.
    EXPECT_EQ(l->columnCount(), 32);
    EXPECT_EQ(l->headerItem()->text(31), QStringLiteral("周年"));
    ASSERT_EQ(l->topLevelItemCount(), 2);
    EXPECT_EQ(l->topLevelItem(0)->text(0), QStringLiteral("青年节"));
    EXPECT_EQ(l->topLevelItem(0)->data(0, Qt::UserRole).toString(), QStringLiteral("R1"));
    EXPECT_EQ(l->topLevelItem(1)->data(0, Qt::UserRole).toString(), QStringLiteral("R2|%1").arg(lunarId));
    EXPECT_EQ(l->topLevelItem(1)->text(1), QStringLiteral("其他"));
    // The festival's key R1 carries no ID, so the double click has no contact to edit.
    l->setCurrentItem(l->topLevelItem(0));
    w.lstvContent_DblClick();
    EXPECT_EQ(editor.shown, 0);
    editor.onShow = [](BirthEditRec& e) { e.OK = true; };
    // The calendar's redraw finds the contact gone from the day.
    l->setCurrentItem(l->topLevelItem(1));
    // The recording host redraws nothing, so the shorter text is put in place by hand before the
    // double click. The window must read it again after the edit, which leaves one row of two.
    s.gWnlList[12] = QStringLiteral("青年节\r\n");
    w.lstvContent_DblClick();
    EXPECT_EQ(editor.shown, 1);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(l->topLevelItemCount(), 1);
}

TEST_F(ReminderWindowsTest, DayListExportGetsTheHeaderAndEveryRow)
{
    // Takes the place of the export window and keeps what it is handed: the window behind it, the
    // title and the rows.
    struct Recording : NullExchangeWindows {
        void showTxSaveAs(QWidget* o, const QString& t, const QList<QStringList>& r) override
        {
            owner = o;
            title = t;
            rows = r;
        }
        QWidget* owner = nullptr;
        QString title;
        QList<QStringList> rows;
    } windows;
    SetExchangeWindows(&windows);
    Station& s = g();
    s.gWnlCell = 3;
    s.gWnlDay[3] = QStringLiteral("公历2024年05月03日(星期五) 农历2024年(龙)03月25日");
    // The run of tabs carries the 4 to cell 31, the last of the 32, with empty cells between. This
    // shows that empty cells keep their places in the export.
    s.gWnlList[3] = QStringLiteral("青年节\r\n张三入职 |%1\t其他\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
                                   "\t\t\t\t\t\t4\r\n")
                        .arg(lunarId);
    FrmContent w(host, nullptr);
    w.findChild<QPushButton*>(QStringLiteral("cmdSave"))->click();
    // Taken back before the checks, because a failed ASSERT leaves the test at once and the global
    // pointer would outlive this local object.
    SetExchangeWindows(nullptr);
    EXPECT_EQ(windows.owner, &w);
    EXPECT_EQ(windows.title, s.gWnlDay[3]);
    ASSERT_EQ(windows.rows.size(), 2);
    ASSERT_EQ(windows.rows[1].size(), 32);
    EXPECT_EQ(windows.rows[1][0], QStringLiteral("张三入职 ")) << "an extra date's row keeps its closing blank";
    EXPECT_EQ(windows.rows[1][1], QStringLiteral("其他"));
    EXPECT_EQ(windows.rows[1][31], "4");
}

}  // namespace
