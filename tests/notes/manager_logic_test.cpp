/*
 * Tests the note manager's logic without a window: reading rows, filtering, searching remarks, and
 * the way between a displayed row and an edit record. Most tests store notes through AddJsToMdb
 * and read them back through ReadJsRows. The two edit tests then check that a stored record and
 * its displayed row agree, so a note can pass through the editor without losing anything. The last
 * one covers what has to happen after any change: reminders are refreshed and the backup hook is
 * called.
 */
#include "notes_db.h"

#include "core/lunar.h"
#include "fakes/fake_services.h"
#include "notes/js_manager.h"
#include "notes/js_state.h"

namespace {

class ManagerRows : public NotesDb {
protected:
    // Both dates are passed as solar dates even for a lunar note; the flag changes how they are
    // displayed. A one-off note is stored without an end date flag, the repeating styles with it.
    // n1 is the repeat interval, and n2 is a weekday mask or a day of the month, depending on the
    // style.
    int32_t store(const QString& title, const char* style, const char* start, const char* end, int n1, int n2,
                  const QString& category = QString(), bool lunar = false, const QString& remark = QString())
    {
        const bool once = QString::fromUtf8(style) == QStringLiteral("单次");
        return AddJsToMdb(title, lunar ? QStringLiteral("否") : QStringLiteral("是"), D(start),
                          once ? QStringLiteral("否") : QStringLiteral("是"), D(end), QStringLiteral("08:00"),
                          QString::fromUtf8(style), int16_t(n1), uint8_t(n2), QStringLiteral("否"), {},
                          QStringLiteral("未收"), remark, category, {}, {});
    }
    // Mode 0 ignores the dates, so the defaults in 2000 do not hide the notes of 2024; mode 1
    // applies the range.
    std::vector<JsListRow> rows(int mode, const QString& cat, const char* from = "2000-01-01",
                                const char* to = "2000-01-01")
    {
        std::vector<JsListRow> r;
        EXPECT_TRUE(ReadJsRows(mode, cat, D(from), D(to), r));
        return r;
    }
};

TEST_F(ManagerRows, ColumnsOfASolarAndALunarNote)
{
    // 42 = 2 + 8 + 32 sets bits 1, 3 and 5, which the repeat column shows as Monday, Wednesday and
    // Friday of every second week. The blanks around the category are trimmed on the way.
    store(QStringLiteral("周会"), "按周", "2024-05-03", "2024-06-30", 2, 42, QStringLiteral(" 工作 "));
    store(QStringLiteral("农历"), "按天", "2024-05-10", "2024-06-07", 1, 0, QString(), true, QString(101, QChar(u'备')));
    const auto r = rows(0, QStringLiteral("全部类别"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].icon, 3);
    EXPECT_EQ(r[0].col[1], QStringLiteral("工作"));
    EXPECT_EQ(r[0].col[2], QStringLiteral("公历2024年 05月03日(星期五) 08:00"));
    EXPECT_EQ(r[0].col[4], QStringLiteral("每2星期的星期一,三,五"));
    EXPECT_EQ(r[0].col[5], QStringLiteral("公历2024年 06月30日(星期日)"));
    EXPECT_EQ(r[0].col[6], QStringLiteral("否"));
    EXPECT_EQ(r[0].col[8], QStringLiteral("未收"));
    EXPECT_EQ(r[0].color, QColor(Qt::red));
    EXPECT_EQ(r[1].col[2], GlToNl(D("2024-05-10")) + QStringLiteral("(星期五) 08:00"));
    EXPECT_EQ(r[1].col[5], GlToNl(D("2024-06-07")) + QStringLiteral("(星期五)"));
    // The remark column holds at most 100 characters: 101 are cut to 97 plus the three of ">>>".
    EXPECT_EQ(r[1].col[9], QString(97, QChar(u'备')) + QStringLiteral(">>>"));
}

TEST_F(ManagerRows, FiltersByRangeAndCategory)
{
    store(QStringLiteral("跨入"), "按天", "2024-04-20", "2024-05-05", 1, 0, QStringLiteral("工作"));
    store(QStringLiteral("之后"), "单次", "2024-06-01", "2024-06-01", 0, 0, QStringLiteral("家庭"));
    store(QStringLiteral("无类"), "单次", "2024-05-02", "2024-05-02", 0, 0);
    // A note counts when its period overlaps the range. 04-20 to 05-05 reaches into it and 05-02
    // lies inside, while 06-01 is outside, which leaves two.
    EXPECT_EQ(rows(1, QStringLiteral("全部类别"), "2024-05-01", "2024-05-10").size(), 2u);
    // A single blank as filter selects the notes without a category, the same value the editor
    // returns for an empty one.
    const auto blank = rows(0, QStringLiteral(" "));
    ASSERT_EQ(blank.size(), 1u);
    EXPECT_EQ(blank[0].col[0], QStringLiteral("无类"));
    EXPECT_EQ(rows(0, QStringLiteral("家庭")).size(), 1u);
    // Category and range must both match: the only note in this category starts after the range.
    EXPECT_EQ(rows(1, QStringLiteral("家庭"), "2024-05-01", "2024-05-10").size(), 0u);
}

// The category list holds one spelling of a name whatever its case; notes
// filed under another spelling show under the one it keeps.
TEST_F(ManagerRows, ACategoryShowsItsNotesOfEverySpelling)
{
    store(QStringLiteral("甲"), "单次", "2024-05-02", "2024-05-02", 0, 0, QStringLiteral("Home"));
    store(QStringLiteral("乙"), "单次", "2024-05-03", "2024-05-03", 0, 0, QStringLiteral("home"));
    store(QStringLiteral("丙"), "单次", "2024-05-04", "2024-05-04", 0, 0, QStringLiteral("Homes"));
    // Case is ignored but the whole name is compared, so "Homes" stays out.
    const auto r = rows(0, QStringLiteral("HOME"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].col[0], QStringLiteral("甲"));
    EXPECT_EQ(r[1].col[0], QStringLiteral("乙"));
}

// The row shows lunar dates and a shortened remark, so neither can simply be copied back. The
// solar dates are worked out again from the row, and the full remark is read from the database by
// Id.
TEST_F(ManagerRows, EditingALunarNoteWithoutTouchingItsDatesKeepsThem)
{
    const int32_t id = store(QStringLiteral("农历"), "按月", "2024-05-10", "2024-09-30", 1, 10, QString(), true,
                             QString(120, QChar(u'备')));
    const auto r = rows(0, QStringLiteral("全部类别"));
    ASSERT_EQ(r.size(), 1u);
    QString remark;
    ASSERT_EQ(GetJsBeizhuFromMdb(id, remark), 1);
    JsTxEditRec e = JsEditFromRow(r[0], remark);
    EXPECT_EQ(e.strIsGl, QStringLiteral("否"));
    EXPECT_EQ(e.GlStart, QStringLiteral("公历2024年 05月10日(星期五)"));
    EXPECT_EQ(e.GlEnd, QStringLiteral("公历2024年 09月30日(星期一)"));
    EXPECT_EQ(e.intNum1, 1);
    EXPECT_EQ(e.intNum2, 10);
    EXPECT_EQ(e.strTime, QStringLiteral("08:00"));
    EXPECT_EQ(e.strFlag, QStringLiteral("未收"));
    e.OK = true;
    ASSERT_EQ(JsStoreEdit(id, e), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT datEnd FROM JsTx")).toString(), QStringLiteral("2024-09-30"));
    // 120 characters are more than the row displays; storing the row's own text would have cut the
    // remark for good.
    EXPECT_EQ(value(QStringLiteral("SELECT strBeizhu FROM JsTx")).toString(), QString(120, QChar(u'备')));
    const auto again = rows(0, QStringLiteral("全部类别"));
    // Comparing all columns shows that reading, editing and storing changed nothing visible.
    EXPECT_EQ(again[0].col, r[0].col);
}

TEST_F(ManagerRows, ANewNoteFromTheHandOverLooksLikeItsStoredRow)
{
    // The filter text for all categories is not a category itself, so the new note starts with an
    // empty one.
    JsTxEditRec e = JsNewEdit(D("2024-05-03"), QStringLiteral("张三"), QStringLiteral("全部类别"));
    EXPECT_EQ(e.GlStart, QStringLiteral("公历2024年 05月03日(星期五)"));
    EXPECT_EQ(e.strLeiBie, QString());
    EXPECT_EQ(e.PresetTitle, QStringLiteral("张三"));
    e.strTitle = QStringLiteral("拜访");
    e.strLeiBie = QStringLiteral(" ");
    e.strFlag = QString();
    const int32_t id = JsStoreNew(e);
    ASSERT_GT(id, 0);
    const auto r = rows(0, QStringLiteral("全部类别"));
    ASSERT_EQ(r.size(), 1u);
    // A row built from the record alone must equal the one read from the database; otherwise the
    // list would change its look at the next reload.
    EXPECT_EQ(JsRowFromEdit(id, e).col, r[0].col);
}

TEST_F(ManagerRows, RemarkSearchTakesTheWholeRemarkLiterally)
{
    // The searched word starts after 110 characters, beyond what the remark column shows, so a
    // search of the displayed text would miss it.
    const int32_t a = store(QStringLiteral("a"), "单次", "2024-05-03", "2024-05-03", 0, 0, {}, false,
                            QString(110, QChar(u'x')) + QStringLiteral("尾巴"));
    store(QStringLiteral("b"), "单次", "2024-05-02", "2024-05-02", 0, 0, {}, false, QStringLiteral("100%"));
    std::vector<int32_t> ids;
    ASSERT_TRUE(FindJsRemark(QStringLiteral("尾巴"), ids));
    EXPECT_EQ(ids, std::vector<int32_t>{a});
    // % and _ are wildcards in SQL LIKE. Taken literally, % finds just the note with "100%" and _
    // finds none; as wildcards they would match both notes.
    ASSERT_TRUE(FindJsRemark(QStringLiteral("%"), ids));
    EXPECT_EQ(ids.size(), 1u);
    ASSERT_TRUE(FindJsRemark(QStringLiteral("_"), ids));
    EXPECT_TRUE(ids.empty());
}

TEST_F(ManagerRows, AfterAChangeTheRemindersAndTheBackupRun)
{
    int backups = 0;
    g().ui.autoBackupJs = [&backups] { ++backups; };
    fakes().clock.set(QDateTime(D("2024-05-03"), QTime(9, 0)));
    // The note is due at 08:00 and the clock says 09:00, so a note whose time has passed still
    // counts for today.
    store(QStringLiteral("今天"), "单次", "2024-05-03", "2024-05-03", 0, 0);
    JsAfterNotesChanged();
    EXPECT_TRUE(js().gJsTxTodayHave);
    EXPECT_TRUE(js().gJsTxDxHave);
    // Storing through AddJsToMdb does not start a backup; the single call comes from
    // JsAfterNotesChanged.
    EXPECT_EQ(backups, 1);
}

}  // namespace
