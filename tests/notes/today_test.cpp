/*
 * Plays the reminder loop against a fake clock: each test stores notes, sets the time, builds
 * today's list and then runs ticks that decide what is due, whether to pop up and whether to play
 * music. The clock must be set before a list is built, because the list is made for the day the
 * clock shows. Between ticks the state lives in the global station and note state, so a tick's
 * outcome depends on those before it. The note SMS list is built by a separate call and has its
 * own look-ahead.
 */
#include "notes_db.h"

#include "fakes/fake_services.h"
#include "notes/js_state.h"
#include "notes/js_today.h"

namespace {

class TodayNotes : public NotesDb {
protected:
    void SetUp() override
    {
        // Runs first, so that nothing the base class sets can overwrite the settings below.
        NotesDb::SetUp();
        Station& s = g();
        // Counts pop-ups instead of showing a window. The lambda holds a pointer to this fixture
        // and must not be called after the test object is gone.
        s.ui.showFloating = [this] { ++pops; };
        s.gSetup.strFdTxTime = QStringLiteral("15分钟");
        s.gSetup.intMusic = 1;
        s.gSetup.intMcTx = 1;
        // The spaces are deliberate: the player is expected to receive the path trimmed.
        s.gSetup.strMcFile1 = QStringLiteral(" /music/note.mp3 ");
    }
    void at(const char* iso, const char* time)
    {
        fakes().clock.set(QDateTime(D(iso), QTime::fromString(QString::fromLatin1(time), QStringLiteral("HH:mm"))));
    }
    // One main-loop tick without the 00:01 rebuild.
    void tick(const char* iso, const char* time)
    {
        at(iso, time);
        ProcJsNotify();
    }
    QString ticker() const { return g().gJsNotify; }
    int pops = 0;
};

// With a span of 15 minutes the note is due from 08:00 up to and including 08:15 and gone at
// 08:16.
TEST_F(TodayNotes, DueFromItsMinuteForTheSpanThenGone)
{
    addNote(QStringLiteral("开会"), "按天", "2024-05-01", "2024-05-31", 1, 0, "08:00");
    at("2024-05-03", "07:00");
    GetJsTxToday();
    tick("2024-05-03", "07:59");
    EXPECT_EQ(ticker(), QString());
    // Today's text lists the note before it is due, whereas the ticker stays empty until its
    // minute comes. The part before the bar is the processed date, empty here.
    EXPECT_EQ(js().gJsToday, QStringLiteral("|1[08:00]开会"));
    EXPECT_EQ(pops, 0);
    tick("2024-05-03", "08:00");
    EXPECT_EQ(ticker(), QStringLiteral("[08:00]开会"));
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(fakes().music.played, QStringList{QStringLiteral("/music/note.mp3")});
    EXPECT_TRUE(g().gMusicOn);
    tick("2024-05-03", "08:15");
    EXPECT_EQ(ticker(), QStringLiteral("[08:00]开会"));
    EXPECT_EQ(pops, 1);  // still due: no second pop-up
    tick("2024-05-03", "08:16");
    EXPECT_EQ(ticker(), QString());
}

// The whole-day setting replaces the span of minutes: the 09:00 note is still due at 23:59.
TEST_F(TodayNotes, TheWholeDayUntilMidnightAndTheNewListFrom0001)
{
    g().gSetup.strFdTxTime = QStringLiteral("当天");
    addNote(QStringLiteral("开会"), "单次", "2024-05-03", "2024-05-03", 0, 0, "09:00");
    addNote(QStringLiteral("明天"), "单次", "2024-05-04", "2024-05-04", 0, 0, "09:00");
    at("2024-05-03", "08:00");
    GetJsTxToday();
    tick("2024-05-03", "08:59");
    EXPECT_EQ(ticker(), QString());
    tick("2024-05-03", "23:59");
    EXPECT_EQ(ticker(), QStringLiteral("[09:00]开会"));
    // The first minute of the new day still holds yesterday's list, due no more.
    tick("2024-05-04", "00:00");
    EXPECT_EQ(ticker(), QString());
    EXPECT_EQ(js().gJsToday, QStringLiteral("|1[09:00]开会"));
    tick("2024-05-04", "00:01");
    // The number after the bar is 2 although the list has one entry: it is the note's id, not its
    // position.
    EXPECT_EQ(js().gJsToday, QStringLiteral("|2[09:00]明天"));
}

TEST_F(TodayNotes, ATickThatMisses0001StillRebuildsTheNewDay)
{
    // Looking one day ahead, the SMS list built on 3 May already reaches 4 May.
    g().gDxSetup.DxTxTqDays[21] = 1;
    addNote(QStringLiteral("零点"), "单次", "2024-05-04", "2024-05-04", 0, 0, "00:02");
    at("2024-05-03", "12:00");
    GetJsDxList();
    GetJsTxToday();
    tick("2024-05-03", "23:59");
    EXPECT_EQ(pops, 0);
    // The rebuild must hang on the change of day, not on seeing 00:01. At 00:05 the note of 00:02
    // is still within its 15 minutes, so the same tick rebuilds the list and pops up.
    tick("2024-05-04", "00:05");  // the machine slept over 00:01
    EXPECT_EQ(ticker(), QStringLiteral("[00:02]零点"));
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(js().todayBuiltFor, D("2024-05-04"));
    ASSERT_TRUE(js().gJsTxDxHave);
    EXPECT_EQ(js().gJsTxDx.front().OccDate, D("2024-05-04"));
}

// Only a mark with today's date silences a note. Yesterday's mark does not, since the note repeats
// daily, and a mark with month 13 cannot be read as a date and so counts as not processed.
TEST_F(TodayNotes, ProcessedTodayStopsRemindingAnEarlierOrUnreadMarkDoesNot)
{
    g().gSetup.strFdTxTime = QStringLiteral("当天");
    addNote(QStringLiteral("今天办了"), "按天", "2024-05-01", "2024-05-31", 1, 0, "08:00", QStringLiteral("否"),
            QStringLiteral("公历2024年 05月03日"));
    addNote(QStringLiteral("昨天办了"), "按天", "2024-05-01", "2024-05-31", 1, 0, "08:01", QStringLiteral("否"),
            QStringLiteral("公历2024年 05月02日"));
    addNote(QStringLiteral("乱码"), "按天", "2024-05-01", "2024-05-31", 1, 0, "08:02", QStringLiteral("否"),
            QStringLiteral("公历2024年 13月45日"));
    at("2024-05-03", "10:00");
    GetJsTxToday();
    ProcJsNotify();
    EXPECT_EQ(ticker(), QStringLiteral("[08:01]昨天办了 [08:02]乱码"));
    // The processed note stays in today's text, and the marks are copied without their space, even
    // the unreadable one.
    EXPECT_EQ(js().gJsToday, QStringLiteral("公历2024年05月03日|1[08:00]今天办了 公历2024年05月02日|2[08:01]昨天办了 "
                                            "公历2024年13月45日|3[08:02]乱码"));
    EXPECT_EQ(pops, 1);
}

TEST_F(TodayNotes, TwoNotesOfOneMinutePopUpOnceWithBothAndSmsNamesFollow)
{
    addNote(QStringLiteral("甲"), "单次", "2024-05-03", "2024-05-03", 0, 0, "08:00",
            QStringLiteral("张三[ 12 客户  先生 13800000001] 李四[ 15 同事  女士 13900000002]"));
    addNote(QStringLiteral("乙"), "单次", "2024-05-03", "2024-05-03", 0, 0, "08:00");
    at("2024-05-03", "08:00");
    GetJsTxToday();
    ProcJsNotify();
    EXPECT_EQ(pops, 1);
    // Each part is looked for by itself, so the order of two notes of the same minute is left
    // open.
    EXPECT_TRUE(ticker().contains(QStringLiteral("[08:00]甲(张三,李四)")));
    EXPECT_TRUE(ticker().contains(QStringLiteral("[08:00]乙")));
    EXPECT_TRUE(js().gJsToday.contains(QStringLiteral("|1[08:00]甲(张三,李四)")));
}

TEST_F(TodayNotes, ANewStatusNotePopsUpOnceAndNothingPopsWhileADialogIsUp)
{
    at("2024-05-03", "08:00");
    GetJsTxToday();
    ProcJsNotify();
    EXPECT_EQ(ticker(), QString());
    EXPECT_EQ(js().gJsToday, QString());
    EXPECT_EQ(pops, 0);
    // A status text counts as news once: the first tick pops up, the next one sees the same text
    // and stays quiet.
    g().gTxStatus[1] = QStringLiteral("备份失败");
    ProcJsNotify();
    EXPECT_EQ(pops, 1);
    ProcJsNotify();
    EXPECT_EQ(pops, 1);

    g().gModal = 1;
    g().gTxStatus[2] = QStringLiteral("余额不足");
    ProcJsNotify();
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(fakes().music.played.size(), 2);  // the music plays under a dialog too
}

TEST_F(TodayNotes, NoteSmsListLooksAheadBySetting)
{
    addNote(QStringLiteral("a"), "按天", "2024-05-01", "2024-05-31", 1, 0);
    at("2024-05-03", "08:00");
    // Three days ahead plus today makes four occurrences, 3 to 6 May; with 0 below, today alone
    // remains.
    g().gDxSetup.DxTxTqDays[21] = 3;
    GetJsDxList();
    ASSERT_TRUE(js().gJsTxDxHave);
    ASSERT_EQ(js().gJsTxDx.size(), 4u);
    EXPECT_EQ(js().gJsTxDx.back().OccDate, D("2024-05-06"));
    g().gDxSetup.DxTxTqDays[21] = 0;
    GetJsDxList();
    EXPECT_EQ(js().gJsTxDx.size(), 1u);
}

TEST_F(TodayNotes, AnOfflineSlaveKeepsItsNoteSmsListOverMidnight)
{
    addNote(QStringLiteral("a"), "按天", "2024-05-01", "2024-05-31", 1, 0);
    at("2024-05-03", "08:00");
    GetJsDxList();
    GetJsTxToday();
    // These two settings make the station a client without its connection. Midnight then renews
    // today's list but not the SMS list, which keeps its entry of 3 May.
    g().gSetup.strC_S = QStringLiteral("C");
    g().gOnLine = false;
    tick("2024-05-04", "00:02");
    EXPECT_EQ(js().gJsTxDx.front().OccDate, D("2024-05-03"));
    EXPECT_EQ(js().gJsTxToday.front().OccDate, D("2024-05-04"));
}

// The start reads the notes twice (today's list and the note SMS list): a
// damaged note table is told in one box, then stays on panel 1, and no list
// is left half read.
TEST_F(TodayNotes, ADamagedNoteTableIsToldOnceAndStays)
{
    addNote(QStringLiteral("例会"), "单次", "2024-05-03", "2024-05-03", 0, 0);
    // The connection is closed before the file is damaged and opened again afterwards, so that the
    // reads below meet the damaged page and not one still cached.
    g().gCnLocal.close();
    DamageRootPage(path, QStringLiteral("JsTx"));
    OpenStation(g(), path);
    QString panel1;
    g().ui.setPanel = [&panel1](int panel, const QString& text) {
        if (panel == 1)
            panel1 = text;
    };
    at("2024-05-03", "07:00");
    GetJsDxList();
    GetJsTxToday();
    // Both calls above fail on the same table, yet only one box may appear.
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    EXPECT_EQ(fakes().prompter.calls[0].text, QStringLiteral("严重警告:数据库已损坏,记事提醒读取失败!"));
    EXPECT_EQ(panel1, QStringLiteral("严重警告:数据库已损坏,记事提醒读取失败!"));
    EXPECT_FALSE(js().gJsTxTodayHave);
    EXPECT_TRUE(js().gJsTxToday.empty());
}

}  // namespace
