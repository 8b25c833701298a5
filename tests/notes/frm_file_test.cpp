/*
 * Drives the windows that export and import notes and work logs as tab-separated or plain text
 * files. Dialogs do not wait for a user: a script registered under the dialog's name runs in its
 * place, works the controls and returns the result, and file dialogs take their paths from a queue
 * of answers. Imports go from a manager to a choosing window and on to a list of the file's rows,
 * and the outcome travels back as the choosing window's status. The tests then compare the tables,
 * the manager's list and the number of backups.
 */
#include "notes_db.h"
#include "picking_calendar.h"

#include "calendar/calendar_windows.h"
#include "core/date_text.h"
#include "core/lunar.h"
#include "fakes/fake_services.h"
#include "notes/frmJsFile.h"
#include "notes/frmRzFile.h"
#include "notes/frmRzGet.h"
#include "notes/frmTxGet.h"
#include "notes/rz_store.h"
#include "platform/ansi_codec.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Fixes the clock at 3 May 2024, 10:00, which decides what counts as past and which month is the
// current one.
class FileWindows : public NotesDb {
protected:
    void SetUp() override
    {
        NotesDb::SetUp();
        InitNlInfo();
        fakes().clock.set(QDateTime(D("2024-05-03"), QTime(10, 0)));
        // Scripts, answers and recorded calls live in the shared fakes, so leftovers of an earlier
        // test would otherwise be used or counted here.
        fakes().dialogs.reset();
        fakes().fileDialogs.answers.clear();
        fakes().fileDialogs.calls.clear();
        // Backups are counted and not carried out, so a test can tell one backup per action from
        // one per record.
        g().ui.autoBackupJs = [this] { ++jsBackups; };
        g().ui.autoBackupRz = [this] { ++rzBackups; };
    }
    template <class T>
    static T* c(QWidget* w, const char* name)
    {
        // Both the object name and the widget type have to match; a wrong type gives null just
        // like a wrong name.
        T* x = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }
    static QString text(QWidget* w, const char* name) { return c<QLabel>(w, name)->text(); }
    static void put(const QString& path, const QString& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The files are written in the ANSI encoding, the same one the export is compared with
        // further down.
        f.write(ToAnsi(text));
    }
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        // The marker keeps a file that was never written apart from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    int jsBackups = 0, rzBackups = 0;
};

// The rest of a note line after its title: a test puts a title in front and joins several such
// lines, each ending in its own line break. It describes a single note on 3 May 2024 at 08:30 in
// the category at the end.
const QString kNote = QStringLiteral("\t是\t2024-05-03\t否\t2024-05-03\t08:30\t单次\t0\t0\t否\t\t\t\t\t\t\t\t\t\t工作\r\n");

TEST_F(FileWindows, NoteExportNeedsANewFileEachTime)
{
    addNote(QStringLiteral("甲"), "单次", "2024-01-02", "2024-01-02", 0, 0);
    FrmJsFileOut w;
    auto* ok = c<QPushButton>(&w, "cmdOK");
    EXPECT_FALSE(ok->isEnabled());
    const QString path = folder.path(QStringLiteral("out.txt"));
    // One answer serves one file dialog. The second cmdView_Click finds the queue empty, which
    // counts as cancelled.
    fakes().fileDialogs.answers = {path};
    w.cmdView_Click();
    ASSERT_EQ(fakes().fileDialogs.calls.size(), 1);
    EXPECT_TRUE(fakes().fileDialogs.calls[0].save);
    EXPECT_EQ(fakes().fileDialogs.calls[0].title, QStringLiteral("记事提醒导出到外部制表符分割的文本文件"));
    EXPECT_TRUE(ok->isEnabled());
    // The note of 2 January lies before the clock's 3 May, so the choice of past notes exports
    // exactly this one.
    c<QRadioButton>(&w, "optPast")->setChecked(true);
    w.cmdOK_Click();
    EXPECT_EQ(w.status(), QStringLiteral("1条记事提醒已导出到") + path);
    // A finished export empties the path, which disables OK again, so the same file cannot be
    // written twice by a second click.
    EXPECT_TRUE(c<QLineEdit>(&w, "txtPath")->text().isEmpty());
    EXPECT_FALSE(ok->isEnabled());
    w.cmdView_Click();  // cancelled
    EXPECT_FALSE(ok->isEnabled());
}

TEST_F(FileWindows, NoteImportFromTheManagerMarksDuplicatesAndRefreshes)
{
    // Matches the first line of the file in title, date and time, so that line is a duplicate of a
    // stored note. The third line repeats the second and is a duplicate within the file.
    addNote(QStringLiteral("会议"), "单次", "2024-05-03", "2024-05-03", 0, 0, "08:30");
    const QString path = folder.path(QStringLiteral("in.txt"));
    put(path, QStringLiteral("会议") + kNote + QStringLiteral("讲座") + kNote + QStringLiteral("讲座") + kNote);
    FrmTxGet manager;
    int listed = -1, ticked = -1;
    QString inner;
    // This script runs while the manager waits for the choosing window; its cmdOK_Click in turn
    // runs the frmJsFileIn script below before it returns.
    fakes().dialogs.scripts[QStringLiteral("frmJsVerSelect")] = [&](QDialog* d) {
        // The modal flag is up as long as the dialog runs and must be back at 0 once the menu
        // command returns.
        EXPECT_EQ(g().gModal, 1);
        auto* v = static_cast<FrmJsVerSelect*>(d);
        fakes().fileDialogs.answers = {path};
        v->cmdView_Click();
        v->cmdOK_Click();
        inner = v->status();
        return 0;
    };
    fakes().dialogs.scripts[QStringLiteral("frmJsFileIn")] = [&](QDialog* d) {
        auto* l = static_cast<FrmJsFileIn*>(d);
        EXPECT_EQ(l->windowTitle(), QStringLiteral("从外部制表符分割的文本文件(") + path + QStringLiteral(")导入记事提醒"));
        QTreeWidget* list = l->list();
        EXPECT_EQ(list->topLevelItem(0)->foreground(0).color(), QColor(Qt::red));
        EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(list->topLevelItem(2)->checkState(0), Qt::Unchecked);
        listed = text(l, "lblInAllNums").toInt();
        ticked = text(l, "lblInValidNums").toInt();
        // Duplicate notes only start unticked. Ticking one by hand is allowed and raises the count
        // from 1 to 2, so both lectures are stored.
        list->topLevelItem(2)->setCheckState(0, Qt::Checked);  // a red row ticked by hand
        EXPECT_EQ(text(l, "lblInValidNums"), QStringLiteral("2"));
        l->cmdOK_Click();
        return 1;
    };
    manager.mnuJsIn_Click();
    EXPECT_EQ(g().gModal, 0);
    EXPECT_EQ(listed, 3);
    EXPECT_EQ(ticked, 1);
    EXPECT_EQ(inner, QStringLiteral("从外部制表符分割的文本文件(") + path + QStringLiteral(")导入记事提醒,2条记事提醒导入成功！"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM JsTx WHERE strTitle='讲座'")).toInt(), 2);
    // Two imported notes carry the category, but it is added to the category table once.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM JsTxLeiBie WHERE Class='工作'")).toInt(), 1);
    // One stored note plus two imported ones, shown without reopening the manager.
    EXPECT_EQ(manager.list()->topLevelItemCount(), 3);
    EXPECT_EQ(jsBackups, 1);
}

TEST_F(FileWindows, NoteImportFailuresAreToldOnTheChoosingWindow)
{
    FrmJsVerSelect v({});
    const QString other = folder.path(QStringLiteral("other.txt"));
    // A work log line with two columns can be read but is no note line, so it gives the format
    // message; the missing file below gives the plain failure message.
    put(other, QStringLiteral("2024-05-03\t日志\r\n"));
    v.myJsFileIn(other);
    EXPECT_EQ(v.status(), other + QStringLiteral("文件为空或者格式不对,记事提醒导入失败!"));
    const QString missing = folder.path(QStringLiteral("missing.txt"));
    v.myJsFileIn(missing);
    EXPECT_EQ(v.status(), QStringLiteral("从外部制表符分割的文本文件(") + missing + QStringLiteral(")导入记事提醒失败!"));

    const QString ok = folder.path(QStringLiteral("ok.txt"));
    put(ok, QStringLiteral("讲座") + kNote);
    fakes().dialogs.scripts[QStringLiteral("frmJsFileIn")] = [](QDialog* d) {
        // The file is valid this time, so cancelling the list is the only reason nothing is stored
        // or backed up.
        static_cast<FrmJsFileIn*>(d)->cmdNo_Click();
        return 0;
    };
    v.myJsFileIn(ok);
    EXPECT_EQ(v.status(), QStringLiteral("您取消了从从外部制表符分割的文本文件(") + ok + QStringLiteral(")导入记事提醒导入记事提醒！"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM JsTx")).toInt(), 0);
    EXPECT_EQ(jsBackups, 0);
}

// Notes imported into a damaged note table: the choosing window says the
// database is damaged, not a sharing conflict.
TEST_F(FileWindows, NoteImportIntoADamagedTableIsToldAsDamage)
{
    OpenDamaged(g(), folder, QStringLiteral("JsTx"));
    const QString in = folder.path(QStringLiteral("in.txt"));
    // The file itself is well formed, which leaves the damaged table as the cause of the failure.
    put(in, QStringLiteral("讲座") + kNote);
    fakes().dialogs.scripts[QStringLiteral("frmJsFileIn")] = [](QDialog* d) {
        static_cast<FrmJsFileIn*>(d)->cmdOK_Click();
        return 0;
    };
    FrmJsVerSelect v({});
    v.myJsFileIn(in);
    EXPECT_EQ(v.status(), DamageText(QStringLiteral("记事提醒导入失败")));
}

TEST_F(FileWindows, WorkLogImportNeverTicksARedDay)
{
    // A day holds one work log. The stored 3 May makes the file's first row red, and the second
    // row for 4 May is red because the row before it already claims that day.
    AddRzToMdb(D("2024-05-03"), QStringLiteral("已有"));
    const QString path = folder.path(QStringLiteral("rz.txt"));
    put(path, QStringLiteral("2024-05-03\t甲\r\n2024-05-04\t乙\r\n2024-05-04\t丙\r\n"));
    FrmRzGet manager;
    QString inner;
    fakes().dialogs.scripts[QStringLiteral("frmRzVerSelect")] = [&](QDialog* d) {
        auto* v = static_cast<FrmRzVerSelect*>(d);
        fakes().fileDialogs.answers = {path};
        v->cmdView_Click();
        v->cmdOK_Click();
        inner = v->status();
        return 0;
    };
    fakes().dialogs.scripts[QStringLiteral("frmRzFileIn")] = [&](QDialog* d) {
        auto* l = static_cast<FrmRzFileIn*>(d);
        QTreeWidget* list = l->list();
        EXPECT_EQ(text(l, "lblInAllNums"), QStringLiteral("3"));
        EXPECT_EQ(text(l, "lblInValidNums"), QStringLiteral("1"));
        list->topLevelItem(0)->setCheckState(0, Qt::Checked);
        // Unlike a duplicate note, a red day cannot be ticked by hand: the tick is taken back at
        // once, and selectAll passes over red rows too.
        EXPECT_EQ(list->topLevelItem(0)->checkState(0), Qt::Unchecked);
        l->selectAll(true);
        EXPECT_EQ(text(l, "lblInValidNums"), QStringLiteral("1"));
        l->cmdOK_Click();
        return 1;
    };
    manager.mnuRzIn_Click();
    EXPECT_EQ(inner, QStringLiteral("从外部制表符分割的文本文件(") + path + QStringLiteral(")导入日志,1天日志导入成功！"));
    // Of the two rows for 4 May the first one is stored.
    EXPECT_EQ(value(QStringLiteral("SELECT Content FROM Gzrz WHERE Start='2024-05-04'")).toString(), QStringLiteral("乙"));
    EXPECT_EQ(manager.list()->topLevelItemCount(), 2);
    EXPECT_EQ(rzBackups, 1);
}

TEST_F(FileWindows, WorkLogArchiveOfTheMonthReloadsTheManager)
{
    AddRzToMdb(D("2024-05-03"), QStringLiteral("甲"));
    // Lies one day before the month being archived, so it must stay in the table and in the
    // manager's list.
    AddRzToMdb(D("2024-04-30"), QStringLiteral("乙"));
    FrmRzGet manager;
    ASSERT_EQ(manager.list()->topLevelItemCount(), 2);
    const QString path = folder.path(QStringLiteral("month.txt"));
    fakes().dialogs.scripts[QStringLiteral("frmRzFileOut")] = [&](QDialog* d) {
        auto* w = static_cast<FrmRzFileOut*>(d);
        // Switching the range on fills the boxes with the first and last day of the clock's month.
        w->optRange_Click(true);
        EXPECT_EQ(c<QLineEdit>(w, "txtFrom")->text(), QStringLiteral("公历2024年 05月01日"));
        EXPECT_EQ(c<QLineEdit>(w, "txtTo")->text(), QStringLiteral("公历2024年 05月31日"));
        // This choice archives: the exported logs are also removed from the table, which is why
        // the manager drops from two rows to one.
        c<QRadioButton>(w, "optGd")->setChecked(true);
        c<QRadioButton>(w, "optPlain")->setChecked(true);
        fakes().fileDialogs.answers = {path};
        w->cmdView_Click();
        EXPECT_EQ(fakes().fileDialogs.calls.last().title, QStringLiteral("工作日志导出到外部文本文件"));
        w->cmdOK_Click();
        EXPECT_EQ(w->status(), QStringLiteral("1条工作日志成功已导出到外部文本文件") + path);
        w->optRange_Click(false);
        EXPECT_TRUE(c<QLineEdit>(w, "txtFrom")->isHidden());
        return 0;
    };
    manager.mnuRzOut_Click();
    // The plain format puts a blank between date and text where the other format has a tab, and
    // ends the line with CR and LF.
    EXPECT_EQ(bytesOf(path), ToAnsi(QStringLiteral("2024-05-03 甲\r\n")));
    EXPECT_EQ(manager.list()->topLevelItemCount(), 1);
    EXPECT_EQ(rzBackups, 0);  // an archive does not back up
}

TEST_F(FileWindows, WorkLogRangeBoxesKeepFromNotAfterTo)
{
    PickingCalendar calendar;
    SetCalendarWindows(&calendar);
    FrmRzFileOut w({});
    w.optRange_Click(true);
    auto* from = c<QLineEdit>(&w, "txtFrom");
    auto* to = c<QLineEdit>(&w, "txtTo");
    // The range starts as 1 to 31 May. A start of 10 June lies past its end, so the end is pulled
    // along to 10 June.
    calendar.next = D("2024-06-10");
    w.txtFrom_Click();
    EXPECT_EQ(from->text(), QStringLiteral("公历2024年 06月10日"));
    EXPECT_EQ(to->text(), QStringLiteral("公历2024年 06月10日"));
    // The other direction: an end of 1 June lies before the start of 10 June, so the start is
    // pulled back.
    calendar.next = D("2024-06-01");
    w.txtTo_Click();
    EXPECT_EQ(from->text(), QStringLiteral("公历2024年 06月01日"));
    EXPECT_EQ(to->text(), QStringLiteral("公历2024年 06月01日"));
    w.optRange_Click(true);  // shown already: nothing changes
    EXPECT_EQ(from->text(), QStringLiteral("公历2024年 06月01日"));
    EXPECT_EQ(g().gModal, 1);  // the picker's bracket hands back to the dialog's
    // No dialog bracket runs around this window, so the test lowers the shared flag itself for the
    // tests that follow.
    g().gModal = 0;
    // The calendar is a local variable; the global pointer to it has to go before it does.
    SetCalendarWindows(nullptr);
}

}  // namespace
