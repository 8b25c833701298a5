/*
 * Checks how notes are written to and read from the local database, and how stored notes are
 * expanded into dated occurrences. Most tests write through the store functions and then look at
 * the raw columns with a query of their own, so that an error in writing cannot be hidden by the
 * matching reader. Failures are provoked by dropping or renaming a table. The return codes matter
 * to callers: for lookups 0 means not found and -1 a database error, while edits and deletes give
 * 1 when done.
 */
#include "notes_db.h"

#include "fakes/fake_services.h"
#include "notes/js_due.h"

namespace {

// Each recipient is a name followed by id, type, nickname, form of address and number in brackets.
// The second one has no nickname, which leaves two spaces in a row and tests that empty fields
// survive.
const QString kTwo = QStringLiteral("张三[ 12 客户 小张 先生 13800000001] 李四[ 15 同事  女士 13900000002]");

class NoteStore : public NotesDb {};

// A recipient is found by position: the nth part of each of the six columns belongs to the nth
// person. The columns must therefore keep the same number of separators, even where a field is
// empty.
TEST_F(NoteStore, RecipientsGoIntoSixColumnsAndComeBackAsTheSameList)
{
    const int32_t id = addNote(QStringLiteral("开会"), "单次", "2024-05-03", "2024-05-03", 0, 0, "08:00", kTwo);
    Query q(g().gCnLocal, QStringLiteral("SELECT * FROM JsTx WHERE ID=?"), {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("strOpt"), QStringLiteral("是"));
    EXPECT_EQ(q.text("strCaption"), QStringLiteral("张三 李四"));
    EXPECT_EQ(q.text("strSrId"), QStringLiteral("12 15"));
    EXPECT_EQ(q.text("strType"), QStringLiteral("客户 同事"));
    // The space at the end is the separator before the second, empty nickname. Trimming it would
    // lose that place.
    EXPECT_EQ(q.text("strNichen"), QStringLiteral("小张 "));
    EXPECT_EQ(q.text("strChenhu"), QStringLiteral("先生 女士"));
    EXPECT_EQ(q.text("strTel"), QStringLiteral("13800000001 13900000002"));
    // Rebuilding the list from the stored columns must give back the original text exactly, double
    // space included.
    EXPECT_EQ(GetJsOptStr(q.text("strOpt"), q.text("strCaption"), q.text("strSrId"), q.text("strType"),
                          q.text("strNichen"), q.text("strChenhu"), q.text("strTel")),
              kTwo);
}

TEST_F(NoteStore, ANoteWithoutSmsKeepsTheListColumnsEmpty)
{
    const int32_t id = addNote(QStringLiteral("开会"), "单次", "2024-05-03", "2024-05-03", 0, 0);
    Query q(g().gCnLocal, QStringLiteral("SELECT * FROM JsTx WHERE ID=?"), {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("strOpt"), QStringLiteral("否"));
    // In Qt a null QString equals an empty one, so this check accepts both a NULL column and an
    // empty text.
    for (const char* c : {"strCaption", "strSrId", "strType", "strNichen", "strChenhu", "strTel"})
        EXPECT_EQ(q.text(c), QString()) << c;
    // The "no SMS" mark is recognised with spaces around it and comes back trimmed.
    EXPECT_EQ(GetJsOptStr(QStringLiteral(" 否 "), {}, {}, {}, {}, {}, {}), QStringLiteral("否"));
}

TEST_F(NoteStore, RefusedValuesWriteNothing)
{
    // Fifty characters is the longest title accepted; one more is refused outright, not cut.
    const QString fifty(50, QChar(u'记'));
    EXPECT_EQ(AddJsToMdb(fifty + QChar(u'记'), QStringLiteral("是"), D("2024-05-03"), QStringLiteral("否"),
                         D("2024-05-03"), QStringLiteral("08:00"), QStringLiteral("单次"), 0, 0, QStringLiteral("否"),
                         {}, {}, {}, {}, {}, {}),
              -1);
    // A list text with no whole recipient.
    EXPECT_EQ(AddJsToMdb(QStringLiteral("t"), QStringLiteral("是"), D("2024-05-03"), QStringLiteral("否"),
                         D("2024-05-03"), QStringLiteral("08:00"), QStringLiteral("单次"), 0, 0, QString(), {}, {},
                         {}, {}, {}, {}),
              -1);
    // The return value alone would not show a row left behind by a refused call, so the table is
    // counted too.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM JsTx")).toInt(), 0);
    // The same title at exactly the limit goes in, which shows that the length alone caused the
    // first refusal.
    EXPECT_GT(addNote(fifty, "单次", "2024-05-03", "2024-05-03", 0, 0), 0);
}

TEST_F(NoteStore, ATitleLosesItsTabs)
{
    const int32_t id = addNote(QStringLiteral("开\t会"), "单次", "2024-05-03", "2024-05-03", 0, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT strTitle FROM JsTx WHERE ID=?"), {id}).toString(), QStringLiteral("开会"));
}

TEST_F(NoteStore, EditRewritesTheNoteAndAVanishedNoteStillCountsAsDone)
{
    const int32_t id = addNote(QStringLiteral("开会"), "单次", "2024-05-03", "2024-05-03", 0, 0, "08:00", kTwo);
    // The note starts with two recipients and is edited to have none, so the checks below also
    // show that old recipient columns are cleared and not just left alone.
    EXPECT_EQ(EditJsToMdb(id, QStringLiteral("汇报"), QStringLiteral("否"), D("2024-06-01"), QStringLiteral("是"),
                          D("2024-06-30"), QStringLiteral("09:30"), QStringLiteral("按周"), 2, 42,
                          QStringLiteral("否"), {}, QStringLiteral("已收"), QStringLiteral("a>>b"),
                          QStringLiteral("工作"), {}, QStringLiteral("/tmp/a.png")),
              1);
    Query q(g().gCnLocal, QStringLiteral("SELECT * FROM JsTx WHERE ID=?"), {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("strTitle"), QStringLiteral("汇报"));
    EXPECT_EQ(q.date("datEnd"), D("2024-06-30"));
    EXPECT_EQ(q.integer("intNum2"), 42);
    EXPECT_EQ(q.text("strOpt"), QStringLiteral("否"));
    EXPECT_EQ(q.text("strCaption"), QString());
    EXPECT_EQ(q.text("strLeiBie"), QStringLiteral("工作"));
    // No row has this id. The update then changes nothing but is no database error, so the result
    // is still 1 and a caller cannot tell from it that the note is gone.
    EXPECT_EQ(EditJsToMdb(id + 100, QStringLiteral("x"), QStringLiteral("是"), D("2024-06-01"), QStringLiteral("否"),
                          D("2024-06-01"), QStringLiteral("09:30"), QStringLiteral("单次"), 0, 0,
                          QStringLiteral("否"), {}, {}, {}, {}, {}, {}),
              1);
}

TEST_F(NoteStore, ProcessedDateSetAndCleared)
{
    const int32_t id = addNote(QStringLiteral("开会"), "单次", "2024-05-03", "2024-05-03", 0, 0);
    EXPECT_EQ(EditJsProcDate(id, QStringLiteral("公历2024年 05月03日")), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT strProcDate FROM JsTx WHERE ID=?"), {id}).toString(),
              QStringLiteral("公历2024年 05月03日"));
    // An empty text is the way to take the mark back; no separate call is used for it.
    EXPECT_EQ(EditJsProcDate(id, QString()), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT strProcDate FROM JsTx WHERE ID=?"), {id}).toString(), QString());
}

TEST_F(NoteStore, DeleteTakesEveryGivenNoteAlsoBeyondOneStatementsLimit)
{
    std::vector<int32_t> ids;
    {
        // One transaction around the inserts spares a commit to disk for each of the 1200 notes.
        Transaction tx(g().gCnLocal);
        for (int i = 0; i < 1200; ++i)
            ids.push_back(addNote(QStringLiteral("n%1").arg(i), "单次", "2024-05-03", "2024-05-03", 0, 0));
        ASSERT_TRUE(tx.commit());
    }
    const int32_t kept = addNote(QStringLiteral("留"), "单次", "2024-05-03", "2024-05-03", 0, 0);
    // Two of 1201 notes go, which leaves 1199: the 1198 remaining ids and the one to be kept.
    EXPECT_EQ(DelJsFromMdb({ids[0], ids[1]}), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM JsTx")).toInt(), 1199);
    // SQLite limits the bound parameters of a statement, so a list of 1198 ids may have to be
    // split; the caller still passes it in one call and gets one result.
    EXPECT_EQ(DelJsFromMdb(std::vector<int32_t>(ids.begin() + 2, ids.end())), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT ID FROM JsTx")).toInt(), kept);
}

// Title, start day and time are changed one by one. Letter case in the title does not matter, but
// another day or time makes it a different note.
TEST_F(NoteStore, DuplicateProbeIgnoresTheCaseOfLatinLetters)
{
    addNote(QStringLiteral("Call Bob"), "按天", "2024-05-03", "2024-05-31", 1, 0, "08:00");
    EXPECT_EQ(MyJsAboutHave(QStringLiteral("call BOB"), D("2024-05-03"), QStringLiteral("08:00"),
                            QStringLiteral("按天")),
              1);
    // The note repeats daily and does fall on 4 May, yet the probe compares the start day only and
    // finds nothing.
    EXPECT_EQ(MyJsAboutHave(QStringLiteral("Call Bob"), D("2024-05-04"), QStringLiteral("08:00"),
                            QStringLiteral("按天")),
              0);
    EXPECT_EQ(MyJsAboutHave(QStringLiteral("Call Bob"), D("2024-05-03"), QStringLiteral("08:30"),
                            QStringLiteral("按天")),
              0);
    // Without the table the probe must say -1, so that a failed read is not taken for "no
    // duplicate".
    g().gCnLocal.exec(QStringLiteral("DROP TABLE JsTx"));
    EXPECT_EQ(MyJsAboutHave(QStringLiteral("Call Bob"), D("2024-05-03"), QStringLiteral("08:00"),
                            QStringLiteral("按天")),
              -1);
}

TEST_F(NoteStore, WholeRemark)
{
    // At 150 characters the remark is long enough to show that it is returned in full.
    const QString longRemark(150, QChar(u'备'));
    const int32_t id = AddJsToMdb(QStringLiteral("t"), QStringLiteral("是"), D("2024-05-03"), QStringLiteral("否"),
                                  D("2024-05-03"), QStringLiteral("08:00"), QStringLiteral("单次"), 0, 0,
                                  QStringLiteral("否"), {}, {}, longRemark, {}, {}, {});
    // A recognisable value shows that a lookup without a hit leaves the caller's text untouched.
    QString r = QStringLiteral("unchanged");
    EXPECT_EQ(GetJsBeizhuFromMdb(id + 1, r), 0);
    EXPECT_EQ(r, QStringLiteral("unchanged"));
    EXPECT_EQ(GetJsBeizhuFromMdb(id, r), 1);
    EXPECT_EQ(r, longRemark);
    // A NULL remark belongs to an existing note: the result is 1 and the old text is replaced by
    // an empty one.
    g().gCnLocal.exec(QStringLiteral("UPDATE JsTx SET strBeizhu=NULL"));
    EXPECT_EQ(GetJsBeizhuFromMdb(id, r), 1);
    EXPECT_EQ(r, QString());
    g().gCnLocal.exec(QStringLiteral("DROP TABLE JsTx"));
    EXPECT_EQ(GetJsBeizhuFromMdb(id, r), -1);
}

TEST_F(NoteStore, Categories)
{
    AddJsLeiBieToMdb(QStringLiteral("工作"));
    AddJsLeiBieToMdb(QStringLiteral("工作"));  // already there: nothing happens
    // The first argument selects adding (1) or deleting (0). The name is trimmed before the
    // comparison, so this is a duplicate and is refused.
    EXPECT_FALSE(AddDelJsLeiBieToMdb(1, QStringLiteral(" 工作 ")));
    EXPECT_TRUE(AddDelJsLeiBieToMdb(1, QStringLiteral(" 家庭 ")));
    QStringList l;
    EXPECT_TRUE(ReadJsLeiBie(l));
    EXPECT_EQ(l, (QStringList{QStringLiteral("工作"), QStringLiteral("家庭")}));
    EXPECT_TRUE(AddDelJsLeiBieToMdb(0, QStringLiteral("家庭")));
    EXPECT_TRUE(ReadJsLeiBie(l));
    EXPECT_EQ(l, QStringList{QStringLiteral("工作")});

    // The categories the notes carry come back into the table.
    for (const char* c : {" 学习", "", "工作"})
        AddJsToMdb(QStringLiteral("t"), QStringLiteral("是"), D("2024-05-03"), QStringLiteral("否"), D("2024-05-03"),
                   QStringLiteral("08:00"), QStringLiteral("单次"), 0, 0, QStringLiteral("否"), {}, {}, {},
                   QString::fromUtf8(c), {}, {});
    // A category of NULL must be passed over just like the empty one above.
    g().gCnLocal.exec(QStringLiteral("INSERT INTO JsTx (strTitle, strLeiBie) VALUES ('u', NULL)"));
    GetJsLeiBieFromJsTx();
    EXPECT_TRUE(ReadJsLeiBie(l));
    // Four notes add only one category: 学习 without its leading space. Empty and NULL are left out,
    // and 工作 is already there.
    EXPECT_EQ(l.size(), 2);
    EXPECT_TRUE(l.contains(QStringLiteral("学习")));

    g().gCnLocal.exec(QStringLiteral("DROP TABLE JsTxLeiBie"));
    EXPECT_FALSE(ReadJsLeiBie(l));
    EXPECT_FALSE(AddDelJsLeiBieToMdb(1, QStringLiteral("x")));
}

class NoteExpansion : public NotesDb {};

TEST_F(NoteExpansion, OccurrencesCarryTheirNoteWithTabbedRecipients)
{
    // Every second day from 1 May gives the 1st, 3rd and 5th; the window from the 2nd to the 5th
    // keeps the last two.
    const int32_t a = addNote(QStringLiteral("日报"), "按天", "2024-05-01", "2024-05-31", 2, 0, "17:30", kTwo,
                              QStringLiteral("公历2024年 05月02日"));
    addNote(QStringLiteral("早了"), "单次", "2024-04-30", "2024-04-30", 0, 0);
    // Starts one day after the window ends, so even a mask of all seven days gives nothing.
    addNote(QStringLiteral("晚了"), "按周", "2024-05-06", "2024-06-30", 1, 127);
    std::vector<JsTxOccRec> l;
    ASSERT_TRUE(GetJsTxDue(D("2024-05-02"), D("2024-05-05"), l));
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].Id, a);
    EXPECT_EQ(l[0].OccDate, D("2024-05-03"));
    EXPECT_EQ(l[1].OccDate, D("2024-05-05"));
    // Recipients are split by tabs here, while the table holds them split by spaces.
    EXPECT_EQ(l[0].strCaption, QStringLiteral("张三\t李四"));
    // The closing tab keeps the place of the second person's empty nickname.
    EXPECT_EQ(l[0].strNichen, QStringLiteral("小张\t"));
    EXPECT_EQ(l[0].strTime, QStringLiteral("17:30"));
    EXPECT_EQ(l[0].strContent, QStringLiteral("日报"));
    EXPECT_EQ(l[0].strProcDate, QStringLiteral("公历2024年 05月02日"));
    // False is also the answer when nothing falls due. What sets it apart from an error is that no
    // message box appears, checked next.
    EXPECT_FALSE(GetJsTxDue(D("2024-04-01"), D("2024-04-29"), l));
    EXPECT_TRUE(fakes().prompter.calls.isEmpty());
}

TEST_F(NoteExpansion, AReadErrorIsShownAndGivesNothing)
{
    addNote(QStringLiteral("日报"), "按天", "2024-05-01", "2024-05-31", 1, 0);
    g().gCnLocal.exec(QStringLiteral("ALTER TABLE JsTx RENAME TO Gone"));
    std::vector<JsTxOccRec> l;
    EXPECT_FALSE(GetJsTxDue(D("2024-05-01"), D("2024-05-31"), l));
    ASSERT_EQ(fakes().prompter.calls.size(), 1);
    // Only the start is compared, since the rest is SQLite's own wording.
    EXPECT_TRUE(fakes().prompter.calls[0].text.startsWith(QStringLiteral("读取生日数据库失败 SQLite reported ")));
    EXPECT_EQ(fakes().prompter.calls[0].title, QStringLiteral("云雀生日提醒v5.2"));
    EXPECT_EQ(fakes().prompter.calls[0].buttons, MsgButtons::Ok);
}

}  // namespace
