/*
 * Checks the functions that write contacts and cards to the birthday table, mostly by reading the
 * stored rows back with separate queries. The return codes carry the contract: 1 for success
 * (adding returns the new ID), -1 for a refused write, -2 for a lost file and -3 when a row is no
 * longer there. Deletes and card saves touch several rows or tables, so the tests make a late step
 * fail and expect the earlier ones undone. Card saves also pay a commission up the chain of
 * introducers, and those tests fix the rate and the clock first.
 */
#include "contacts/card_rules.h"
#include "contacts/contact_state.h"
#include "contacts/contact_services_impl.h"
#include "contacts/row_writers.h"

#include "core/database.h"
#include "fakes/fake_services.h"
#include "support/station_pair.h"
#include "support/test_contacts.h"
#include "support/test_db.h"

#include <gtest/gtest.h>

namespace {

// Opens a new database for each test and offers short ways to insert rows and read single values
// back.
class RowWritersTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetContactState();
        path = folder.newDb();
        ASSERT_NO_FATAL_FAILURE(OpenStation(g(), path));
    }
    // Runs even when an assertion ends a test early, so a simulated loss of the file can't carry
    // over into the next test.
    void TearDown() override { DbFault::disarm(); }

    int32_t add(const TestContact& c) { return int32_t(AddContact(g().gCnLocal, c)); }
    // Inserts a contact with a card. js is the number of the introducing card, and proc the
    // history text, whose entries should add up to jifen when the history is to be valid.
    int32_t card(const char* name, const char* no, const char* js = "", const char* tel = "", int jifen = 0,
                 const QString& proc = QString(), const char* type = "积分卡")
    {
        return add(TestContact(QString::fromUtf8(name))
                       .set(QStringLiteral("No"), QString::fromUtf8(no))
                       .set(QStringLiteral("NoType"), QString::fromUtf8(type))
                       .set(QStringLiteral("jsNo"), QString::fromUtf8(js))
                       .set(QStringLiteral("Tel"), QString::fromUtf8(tel))
                       .set(QStringLiteral("Jifen"), jifen)
                       .set(QStringLiteral("JifenProc"), proc));
    }
    QVariant value(const char* column, int32_t id) const
    {
        // A column name can't be bound as a parameter, so it is pasted into the text, while the ID
        // is bound.
        return ValueOn(path, QStringLiteral("SELECT %1 FROM birthday WHERE ID = ?").arg(QLatin1String(column)), {id});
    }
    qint64 count(const QString& sql, const QVariantList& p = {}) const
    {
        return ValueOn(path, sql, p).toLongLong();
    }
    // Puts the number into both the sent and the received history, since a delete has to clear the
    // two together.
    void addHistory(const QString& tel)
    {
        ExecOn(path, QStringLiteral("INSERT INTO dxhistory (strTel) VALUES (?)"), {tel});
        ExecOn(path, QStringLiteral("INSERT INTO DxRcvHist (strTel) VALUES (?)"), {tel});
    }
    // Makes the database refuse an update of one row (an error other than a
    // lost file, as a constraint gives).
    void refuseUpdateOf(int32_t id)
    {
        // RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so the
        // undoing of earlier steps is left to the code under test. The ID is pasted in because a
        // trigger can't hold bound parameters.
        ExecOn(path, QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON birthday WHEN old.ID = %1 "
                                    "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                         .arg(id));
    }

    TestFolder folder;
    QString path;
};

// Every text fits its column here, so a test can break one value and know that it alone causes the
// outcome. The reminder in slot 2 falls in a leap lunar month, and the other slots stay empty.
BirthValues sample()
{
    BirthValues v;
    v.About = QStringLiteral("王五");
    v.Nichen = QStringLiteral("老王");
    v.Type = QStringLiteral("同事");
    v.Tel = QStringLiteral("13912345678");
    v.gdTel = QStringLiteral("057188888888");
    v.strSr = QStringLiteral("农历1980年 05月03日");
    v.strHr = QStringLiteral("公历2005年 10月01日");
    v.intNums = 5;
    v.Duanxin = QStringLiteral("是");
    v.Sex = QStringLiteral("男");
    v.Chenhu = QStringLiteral("先生");
    v.Class = QStringLiteral("销售部");
    v.QQ_MSN = QStringLiteral("12345");
    v.Company = QStringLiteral("某公司");
    v.Address = QStringLiteral("某地");
    v.SfzNo = QStringLiteral("330100198005030011");
    v.strPic = QStringLiteral("/home/a/照片.png");
    v.Beizhu = QStringLiteral("第一行>>第二行");
    v.AboutFj[2] = QStringLiteral("父亲生日");
    v.strSrFj[2] = QStringLiteral("农历1950年闰08月15日");
    v.strHfr = QStringLiteral("公历2024年 06月01日");
    return v;
}

TEST_F(RowWritersTest, AddStoresEveryValueWithTheSentFlagsCleared)
{
    const BirthValues v = sample();
    const int32_t id = AddBirthToMdb(v);
    ASSERT_GT(id, 0);
    // Adding the same values again makes a second row with the next ID; the writer does not look
    // for duplicates.
    EXPECT_EQ(AddBirthToMdb(v), id + 1);
    EXPECT_EQ(value("About", id).toString(), v.About);
    EXPECT_EQ(value("strSr", id).toString(), v.strSr);
    EXPECT_EQ(value("intNums", id).toInt(), 5);
    EXPECT_EQ(value("Beizhu", id).toString(), v.Beizhu);
    EXPECT_EQ(value("AboutFj2", id).toString(), v.AboutFj[2]);
    EXPECT_EQ(value("strSrFj2", id).toString(), v.strSrFj[2]);
    EXPECT_EQ(value("strHfr", id).toString(), v.strHfr);
    EXPECT_EQ(value("Jifen", id).toInt(), 0);
    // The sent flags are text, so "0" is expected rather than an empty value. The reminder flags
    // are sampled at both ends of the eight slots, 0 and 7.
    for (const char* flag : {"DxSend", "DxSendHr", "DxSendMy", "DxSend100", "DxSendBs", "DxSendFj0", "DxSendFj7"})
        EXPECT_EQ(value(flag, id).toString(), QStringLiteral("0")) << flag;
    // Joining the type and the value tells an integer 0 from the text "0", which a plain read
    // through toString would not.
    EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT typeof(DxSendCz) || DxSendCz FROM birthday WHERE ID = ?"), {id})
                  .toString(),
              QStringLiteral("integer0"));
}

TEST_F(RowWritersTest, AddRefusesAValueOverItsWidth)
{
    BirthValues v = sample();
    // Seventeen characters for a column of 16: the row is refused whole, with nothing cut and
    // nothing stored.
    v.About = QString(17, QChar(u'名'));
    EXPECT_EQ(AddBirthToMdb(v), -1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM birthday")), 0);
}

TEST_F(RowWritersTest, ASalutationOverItsWidthIsCutNotRefused)
{
    // The editor sets no limit on the salutation: whichever caller writes
    // (the lists, the today list and the day list through the services), the
    // change is stored with the salutation cut to its column.
    BirthValues v = sample();
    // Eight characters, of which the first six are stored.
    v.Chenhu = QStringLiteral("尊敬的老朋友先生");
    const int32_t id = AddBirthToMdb(v);
    ASSERT_GT(id, 0);
    EXPECT_EQ(value("Chenhu", id).toString(), QStringLiteral("尊敬的老朋友"));
    v.Nichen = QStringLiteral("小王");
    // The salutation in v is still too long, yet the new nickname must be saved with it.
    ASSERT_EQ(EditBirthToMdb1(id, v), 1);
    EXPECT_EQ(value("Nichen", id).toString(), QStringLiteral("小王"));

    // The same edit through the service interface must cut in the same way: "亲爱的小朋友同学" keeps its
    // first six characters.
    RealContactServices services;
    ASSERT_EQ(services.EditBirthToMdb1(id, v.About, QStringLiteral("阿王"), v.Type, v.Tel, v.gdTel, v.strSr, v.strHr,
                                       v.intNums, v.Duanxin, v.Sex, QStringLiteral("亲爱的小朋友同学"), v.Class,
                                       v.QQ_MSN, v.Company, v.Address, v.SfzNo, v.strPic, v.Beizhu, v.AboutFj,
                                       v.strSrFj, v.strHfr),
              1);
    EXPECT_EQ(value("Nichen", id).toString(), QStringLiteral("阿王"));
    EXPECT_EQ(value("Chenhu", id).toString(), QStringLiteral("亲爱的小朋友"));
}

TEST_F(RowWritersTest, EditKeepsTheCardAndTheSentFlags)
{
    // The row starts with a card, points and sent flags, none of which the contact edit may reset.
    const int32_t id = add(TestContact()
                               .set(QStringLiteral("No"), QStringLiteral("A001"))
                               .set(QStringLiteral("NoType"), QStringLiteral("积分卡"))
                               .set(QStringLiteral("Jifen"), 15)
                               .set(QStringLiteral("DxSend"), QStringLiteral("1"))
                               .set(QStringLiteral("DxSendCz"), 30));
    ASSERT_EQ(EditBirthToMdb1(id, sample()), 1);
    EXPECT_EQ(value("About", id).toString(), QStringLiteral("王五"));
    EXPECT_EQ(value("Type", id).toString(), QStringLiteral("同事"));
    EXPECT_EQ(value("strSrFj2", id).toString(), QStringLiteral("农历1950年闰08月15日"));
    EXPECT_EQ(value("No", id).toString(), QStringLiteral("A001"));
    EXPECT_EQ(value("Jifen", id).toInt(), 15);
    EXPECT_EQ(value("DxSend", id).toString(), QStringLiteral("1"));
    EXPECT_EQ(value("DxSendCz", id).toInt(), 30);
    // No row has this ID. The edit reports -3 and does not insert one.
    EXPECT_EQ(EditBirthToMdb1(id + 100, sample()), -3);
}

TEST(RowWritersTwoStations, AnotherStationsDeleteTurnsAnEditIntoMinus3)
{
    // A master and a slave station share one contact. StationScope makes one of them current for a
    // block, so the same functions act for different stations in turn.
    StationPair pair;
    ASSERT_NO_FATAL_FAILURE(pair.open());
    const int32_t id = int32_t(AddContactOn(pair.masterPath, TestContact(QStringLiteral("赵六"))));
    {
        StationScope s(pair.slave);
        BirthValues v = sample();
        // The slave's edit has to land in the master's file, which the query after this block
        // reads directly.
        ASSERT_EQ(EditBirthToMdb1(id, v), 1);  // through the master's file
    }
    EXPECT_EQ(ValueOn(pair.masterPath, QStringLiteral("SELECT About FROM birthday WHERE ID = ?"), {id}).toString(),
              QStringLiteral("王五"));
    {
        StationScope s(pair.master);
        ASSERT_EQ(DelBirthFromMdb({id}, {}, {}), 1);
    }
    StationScope s(pair.slave);
    // The row was deleted by the master, so the slave's edit finds nothing to change. The two
    // counts show that it is not brought back in either file.
    EXPECT_EQ(EditBirthToMdb1(id, sample()), -3);
    EXPECT_EQ(ValueOn(pair.masterPath, QStringLiteral("SELECT count(*) FROM birthday")).toInt(), 0);
    EXPECT_EQ(ValueOn(pair.slavePath, QStringLiteral("SELECT count(*) FROM birthday")).toInt(), 0);
}

TEST_F(RowWritersTest, BatchChangeSplitsTheGreetingSwitch)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(add(TestContact(QStringLiteral("人%1").arg(i)).set(QStringLiteral("Class"), QStringLiteral("旧"))));
    // The IDs are split between those to be switched on and those to be switched off, while the
    // other fields go to all five.
    const std::vector<int32_t> yes{ids[0], ids[2], ids[4]}, no{ids[1], ids[3]};
    // The spaces around the category and the department are removed before storing: " 朋友 " is
    // saved as "朋友".
    ASSERT_EQ(EditMultiBirthToMdb(true, true, true, true, QStringLiteral(" 朋友 "), QStringLiteral(" 新部门 "), 9, yes,
                                  true, no, true),
              1);
    for (int32_t id : ids) {
        EXPECT_EQ(value("Type", id).toString(), QStringLiteral("朋友"));
        EXPECT_EQ(value("Class", id).toString(), QStringLiteral("新部门"));
        EXPECT_EQ(value("intNums", id).toInt(), 9);
    }
    for (int32_t id : yes)
        EXPECT_EQ(value("Duanxin", id).toString(), QStringLiteral("是"));
    for (int32_t id : no)
        EXPECT_EQ(value("Duanxin", id).toString(), QStringLiteral("否"));

    // Switch untouched: only the ticked field, on every Id of the one list.
    ASSERT_EQ(EditMultiBirthToMdb(false, false, true, false, QString(), QString(), 2, {}, false, ids, true), 1);
    // Only the count was ticked, so the department and the greeting switch keep what the first
    // call gave them.
    EXPECT_EQ(value("intNums", ids[3]).toInt(), 2);
    EXPECT_EQ(value("Class", ids[3]).toString(), QStringLiteral("新部门"));
    EXPECT_EQ(value("Duanxin", ids[0]).toString(), QStringLiteral("是"));
}

TEST_F(RowWritersTest, BatchChangeOfRowsDeletedMeanwhileCommitsTheRest)
{
    const int32_t a = add(TestContact(QStringLiteral("甲"))), b = add(TestContact(QStringLiteral("乙")));
    ExecOn(path, QStringLiteral("DELETE FROM birthday WHERE ID = ?"), {b});
    // One of the two rows is gone. The answer is -3, but this is not a failure that undoes the
    // work: the surviving row keeps its change.
    EXPECT_EQ(EditMultiBirthToMdb(false, false, true, false, QString(), QString(), 1, {}, false, {a, b}, true), -3);
    EXPECT_EQ(value("intNums", a).toInt(), 1);
}

TEST_F(RowWritersTest, LongIdListsRunInChunksInOneTransaction)
{
    // In a new database the generated rows have the IDs 1 to 2300, which the loop below relies on.
    ASSERT_TRUE(AddGeneratedContacts(g().gCnLocal, 2300));
    std::vector<int32_t> ids;
    QStringList tels;
    for (int32_t id = 1; id <= 2300; ++id)
        ids.push_back(id);
    // Padding to eight digits after 139 gives 13900000000 to 13900001499, 1500 numbers of 11
    // digits.
    for (int i = 0; i < 1500; ++i)
        tels << QStringLiteral("139%1").arg(i, 8, 10, QLatin1Char('0'));
    ASSERT_EQ(EditMultiBirthToMdb(false, false, true, false, QString(), QString(), 4, {}, false, ids, true), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM birthday WHERE intNums = 4")), 2300);
    // One number is the last of the list and the other the first beyond it, so a chunk that ends
    // too early or matches too much would show.
    ExecOn(path, QStringLiteral("INSERT INTO dxhistory (strTel) VALUES ('13900001499'), ('13900001500')"));
    // The numbers also serve as the list of card numbers, just to make that list long as well.
    ASSERT_EQ(DelBirthFromMdb(ids, tels, tels), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM birthday")), 0);
    // The helper returns the first value of the query, so this compares the remaining phone number
    // itself, not a count of rows.
    EXPECT_EQ(count(QStringLiteral("SELECT strTel FROM dxhistory")), 13900001500);
}

TEST_F(RowWritersTest, DeleteClearsReferencesAndHistoryEvenWhenARowWasGone)
{
    const int32_t a = card("甲", "A", "", "13900000001");
    const int32_t b = card("乙", "B", "", "13900000002");
    const int32_t c = card("丙", "C", "", "13900000003");
    // Three cards that name an introducer: two whose introducer is deleted below, and one whose
    // introducer X is not in the list and must be kept.
    const int32_t byA = card("丁", "D", "A"), byC = card("戊", "E", "C"), other = card("己", "F", "X");
    for (const char* t : {"13900000001", "13900000002", "13900000003", "13900000009"})
        addHistory(QLatin1String(t));
    // One history row that names two recipients. It equals neither number as a whole, so it has to
    // survive the delete.
    ExecOn(path, QStringLiteral("INSERT INTO dxhistory (strTel) VALUES ('13900000001 13900000002')"));
    ExecOn(path, QStringLiteral("DELETE FROM birthday WHERE ID = ?"), {b});  // another station's delete

    // B is already gone, which gives -3, yet A and C are deleted and the clearing of references
    // and history goes ahead for the whole list.
    EXPECT_EQ(DelBirthFromMdb({a, b, c}, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")},
                              {QStringLiteral("13900000001"), QStringLiteral("13900000002"),
                               QStringLiteral("13900000003")}),
              -3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM birthday")), 3);
    EXPECT_EQ(value("jsNo", byA).toString(), QString());
    EXPECT_EQ(value("jsNo", byC).toString(), QString());
    EXPECT_EQ(value("jsNo", other).toString(), QStringLiteral("X"));
    // Five rows less the three that match exactly leave two here; the received history goes from
    // four rows to one.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dxhistory")), 2);  // 09 and the two-number row
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM DxRcvHist")), 1);
}

TEST_F(RowWritersTest, AFailureInTheMiddleOfADeleteChangesNothing)
{
    const int32_t a = card("甲", "A", "", "13900000001");
    const int32_t byA = card("丁", "D", "A");
    addHistory(QStringLiteral("13900000001"));
    // The last statement fails after the others ran.
    ExecOn(path, QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON DxRcvHist BEGIN SELECT RAISE(ABORT, 'no'); END"));
    // The contact, the reference and the sent history have been dealt with when the trigger
    // refuses, so the three checks that follow need a rollback of the whole transaction.
    EXPECT_EQ(DelBirthFromMdb({a}, {QStringLiteral("A")}, {QStringLiteral("13900000001")}), -1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM birthday")), 2);
    EXPECT_EQ(value("jsNo", byA).toString(), QStringLiteral("A"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dxhistory")), 1);
}

TEST_F(RowWritersTest, ALostFileInTheMiddleOfADeleteChangesNothing)
{
    ASSERT_TRUE(AddGeneratedContacts(g().gCnLocal, 400));
    std::vector<int32_t> ids;
    for (int32_t id = 1; id <= 400; ++id)
        ids.push_back(id);
    // A small page cache makes the transaction write to the file before its end.
    ASSERT_TRUE(g().gCnLocal.exec(QStringLiteral("PRAGMA cache_size = 2")));
    DbFault::arm(path, false);
    // A lost file is reported as -2, unlike a refused statement, which gives -1.
    EXPECT_EQ(DelBirthFromMdb(ids, {}, {}), -2);
    EXPECT_EQ(EditMultiBirthToMdb(true, false, false, false, QStringLiteral("朋友"), QString(), 0, {}, false, ids, true),
              -2);
    DbFault::disarm();
    // The connection that went through the failures is closed before the file's contents are
    // counted.
    g().gCnLocal.close();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM birthday")), 400);
    // Had the change of category gone through, all 400 rows would carry it.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM birthday WHERE Type = '朋友'")), 44);
}

TEST_F(RowWritersTest, CardReadOffersOnlyPointsCardsOutsideItsOwnTree)
{
    // The card S is introduced by B, and below it hang C1 and then C2. Neither S nor those two may
    // be offered as its introducer, because that would close a circle.
    const int32_t self = card("本人", "S", "B", "", 5, QStringLiteral("2024-01-01 10:00:00,,,+5"));
    card("乙", "B");
    card("甲", "A");
    card("子", "C1", "S");
    card("孙", "C2", "C1");
    // A stored-value card, which can't be an introducer.
    card("储", "V", "", "", 0, QString(), "储值卡");
    QString no, type, proc, js, jsName, remark;
    int32_t jifen = -1;
    QStringList cands;
    ASSERT_EQ(GetJifenFromMdb(self, no, type, jifen, proc, js, jsName, cands, remark), 1);
    EXPECT_EQ(no, QStringLiteral("S"));
    EXPECT_EQ(type, QStringLiteral("积分卡"));
    EXPECT_EQ(jifen, 5);
    EXPECT_EQ(proc, QStringLiteral("2024-01-01 10:00:00,,,+5"));
    // A comes before B although B was inserted first: the candidates are in order of card number.
    EXPECT_EQ(cands, (QStringList{QStringLiteral("A[甲]"), QStringLiteral("B[乙]")}));
    EXPECT_EQ(js, QStringLiteral("B"));
    EXPECT_EQ(jsName, QStringLiteral("B[乙]"));

    // The introducer became a stored-value card.
    ExecOn(path, QStringLiteral("UPDATE birthday SET NoType = '储值卡' WHERE No = 'B'"));
    // B is no longer a points card, so the read reports no introducer: an empty number, and a
    // single space as the name.
    ASSERT_EQ(GetJifenFromMdb(self, no, type, jifen, proc, js, jsName, cands, remark), 1);
    EXPECT_EQ(js, QString());
    EXPECT_EQ(jsName, QStringLiteral(" "));
    // Reading a missing row gives 0, where the writers give -3.
    EXPECT_EQ(GetJifenFromMdb(self + 100, no, type, jifen, proc, js, jsName, cands, remark), 0);
}

TEST_F(RowWritersTest, CardEditorOpenerTakesTheCardFromTheDatabase)
{
    const int32_t self = card("本人", "S", "B", "", 5, QStringLiteral("2024-01-01 10:00:00,,,+5"));
    card("乙", "B");
    BirthEditRec e;
    // The record carries leftovers of an earlier card, which a successful fill must clear together
    // with loading the new values.
    e.JfChanged = e.XfDx = true;
    e.AddRows = QStringList{QStringLiteral("旧")};
    e.Beizhu = QStringLiteral("旧备注");
    ASSERT_EQ(FillCardForEdit(e, self), 1);
    EXPECT_EQ(e.No, QStringLiteral("S"));
    EXPECT_EQ(e.Jifen, 5);
    EXPECT_EQ(e.jsNoName, QStringLiteral("B[乙]"));
    EXPECT_EQ(e.JsCands, QStringList{QStringLiteral("B[乙]")});
    EXPECT_EQ(e.Beizhu, QString());
    EXPECT_FALSE(e.JfChanged || e.XfDx || e.DhDx);
    EXPECT_TRUE(e.AddRows.isEmpty());
    // A marker value: when the row isn't found, the record must be left exactly as it was.
    e.No = QStringLiteral("不变");
    EXPECT_EQ(FillCardForEdit(e, self + 10), 0);
    EXPECT_EQ(e.No, QStringLiteral("不变"));
}

// Adds what a card save depends on, a commission rate of 10 percent and a clock at 9:05:03, to the
// database of the base fixture.
class CardSaveTest : public RowWritersTest {
protected:
    void SetUp() override
    {
        // The base runs first because it resets the contact state, which would wipe out the rate
        // set next.
        RowWritersTest::SetUp();
        cs().gJfTc = 10;
        fakes().clock.set(QDateTime(QDate(2024, 5, 3), QTime(9, 5, 3)));
    }
    // Reorders the arguments for the common case. base is the amount the commission is worked out
    // from, separate from the new balance jifen; without oldNo the card keeps its number.
    int save(int32_t id, const char* no, const char* js, int jifen, const QString& proc, int base,
             const char* oldNo = nullptr, const char* oldType = "积分卡", const char* newType = "积分卡")
    {
        return EditJifenToMdb(id, QString::fromUtf8(oldNo ? oldNo : no), QString::fromUtf8(no),
                              QString::fromUtf8(oldType), QString::fromUtf8(newType), jifen, proc,
                              QString::fromUtf8(js), base);
    }
    QString proc(int32_t id) const { return value("JifenProc", id).toString(); }
};

TEST_F(CardSaveTest, CommissionClimbsTheChainWithStampsAndSmsEntries)
{
    const int32_t top = card("祖", "T", "", "", 0);
    const int32_t mid = card("父", "M", "T", "13900000002", 7, QStringLiteral("2024-05-03 09:06:03,,,+7"));
    const int32_t intro = card("甲", "I", "M", "13900000001", 0);
    const int32_t self = card("本人", "S", "I");
    // The hour is padded with a space, not a zero, which explains the two spaces before the 9.
    // Histories with a zero, such as the one of M, are accepted too.
    const QString buy = QStringLiteral("2024-05-03  9:05:03,5000,,+500");
    ASSERT_EQ(save(self, "S", "I", 500, buy, 500), 1);
    EXPECT_EQ(value("Jifen", self).toInt(), 500);
    EXPECT_EQ(proc(self), buy);
    EXPECT_EQ(value("Jifen", intro).toInt(), 50);
    EXPECT_EQ(proc(intro), QStringLiteral("2024-05-03  9:05:03,提成,,+50"));
    EXPECT_EQ(value("Jifen", mid).toInt(), 12);
    // Its last row is a minute ahead: the commission follows it by one second.
    EXPECT_EQ(proc(mid), QStringLiteral("2024-05-03 09:06:03,,,+7,2024-05-03  9:06:04,提成,,+5"));
    EXPECT_EQ(value("Jifen", top).toInt(), 0);  // 0.5 rounds to 0
    // One SMS entry for each credited card with a mobile number, ending in the card number, the
    // points added and the new balance. M had 7 and got 5, so its entry ends in 5,12.
    EXPECT_EQ(cs().gTcDx, (QStringList{QStringLiteral("客户,甲,13900000001,,先生,I,50,50"),
                                       QStringLiteral("客户,父,13900000002,,先生,M,5,12")}));
    // The lengthened history must still agree with the balance: 7 + 5 = 12.
    EXPECT_TRUE(JifenProcValid(proc(mid), 12));
}

TEST_F(CardSaveTest, TwoCommissionsWithinASecondAreStampedASecondApart)
{
    const int32_t intro = card("甲", "I");
    const int32_t a = card("乙", "A", "I"), b = card("丙", "B", "I");
    // Both saves happen at the same fixed second and credit the same introducer. The second entry
    // moves on to 9:05:04, which keeps the history in strictly rising order.
    ASSERT_EQ(save(a, "A", "I", 100, QStringLiteral("2024-05-03  9:05:03,1000,,+100"), 100), 1);
    ASSERT_EQ(save(b, "B", "I", 100, QStringLiteral("2024-05-03  9:05:03,1000,,+100"), 100), 1);
    EXPECT_EQ(proc(intro), QStringLiteral("2024-05-03  9:05:03,提成,,+10,2024-05-03  9:05:04,提成,,+10"));
    EXPECT_TRUE(cs().gTcDx.isEmpty());  // no mobile, no SMS
}

TEST_F(CardSaveTest, RoundingHalfToEvenAndTheEndsOfTheChain)
{
    const int32_t intro = card("甲", "I");
    const int32_t self = card("本人", "S", "I");
    // Ten percent of 25 is 2.5, which goes to the even 2. The next save gives 3.5, which goes to
    // 4, so the balance becomes 6.
    ASSERT_EQ(save(self, "S", "I", 25, QString(), 25), 1);
    EXPECT_EQ(value("Jifen", intro).toInt(), 2);
    ASSERT_EQ(save(self, "S", "I", 35, QString(), 35), 1);
    EXPECT_EQ(value("Jifen", intro).toInt(), 6);
    // A number that no card holds ends the chain quietly, and the save itself still succeeds.
    ASSERT_EQ(save(self, "S", "NOBODY", 35, QString(), 1000), 1);  // an introducer nobody holds
    // At a rate of 0 nothing is credited, whatever the base.
    cs().gJfTc = 0;
    ASSERT_EQ(save(self, "S", "I", 35, QString(), 1000), 1);
    EXPECT_EQ(value("Jifen", intro).toInt(), 6);
}

TEST_F(CardSaveTest, CommissionStopsAtTheHighestBalance)
{
    // Ten percent of 1000 would add 100, but only 9 fit below 99999999. The history stays valid
    // only if its new entry records the 9 really added.
    const int32_t intro = card("甲", "I", "U", "", 99999990, QStringLiteral("2024-01-01 10:00:00,,,+99999990"));
    const int32_t up = card("乙", "U", "", "", 99999999, QStringLiteral("2024-01-01 10:00:00,,,+99999999"));
    const int32_t self = card("本人", "S", "I");
    ASSERT_EQ(save(self, "S", "I", 0, QString(), 1000), 1);
    EXPECT_EQ(value("Jifen", intro).toInt(), 99999999);
    EXPECT_TRUE(JifenProcValid(proc(intro), 99999999));
    // This card is already at the limit, so it gets neither points nor an entry for zero.
    EXPECT_EQ(value("Jifen", up).toInt(), 99999999);  // full already: no row
    EXPECT_EQ(proc(up), QStringLiteral("2024-01-01 10:00:00,,,+99999999"));
}

TEST_F(CardSaveTest, ALoopOfIntroducersEnds)
{
    // A and B introduce each other, so following the chain without a stop would never end.
    const int32_t a = card("甲", "A", "B"), b = card("乙", "B", "A");
    const int32_t self = card("本人", "S", "A");
    cs().gJfTc = 90;
    // At 90 percent A gets 9000 and B 8100. A is not paid a second time, or it would have 7290
    // more.
    ASSERT_EQ(save(self, "S", "A", 0, QString(), 10000), 1);
    EXPECT_EQ(value("Jifen", a).toInt(), 9000);
    EXPECT_EQ(value("Jifen", b).toInt(), 8100);
}

TEST_F(CardSaveTest, ReferencesFollowTheCard)
{
    // The introduced card always starts out pointing to P. It follows a points card to a new
    // number, loses the reference when that card is removed or turned into a stored-value card,
    // and is left alone when the saved card was not a points card before.
    const struct {
        const char* oldNo;
        const char* oldType;
        const char* newNo;
        const char* newType;
        const char* reference;  // what the introduced card holds afterwards
    } cases[] = {
        {"", "", "N", "积分卡", "P"},
        {"P", "积分卡", "", "", ""},
        {"P", "积分卡", "N", "积分卡", "N"},
        {"P", "积分卡", "P", "积分卡", "P"},
        {"P", "积分卡", "P", "储值卡", ""},
        {"P", "积分卡", "N", "储值卡", ""},
        {"P", "储值卡", "N", "积分卡", "P"},
    };
    for (const auto& c : cases) {
        // The table is emptied for each case, so rows from the case before can't hold the same
        // numbers.
        ExecOn(path, QStringLiteral("DELETE FROM birthday"));
        const int32_t self = card("本人", c.oldNo, "", "", 0, QString(), c.oldType);
        const int32_t child = card("子", "C", "P");
        ASSERT_EQ(save(self, c.newNo, "", 0, QString(), 0, c.oldNo, c.oldType, c.newType), 1);
        EXPECT_EQ(value("jsNo", child).toString(), QString::fromUtf8(c.reference))
            << c.oldNo << c.oldType << " -> " << c.newNo << c.newType;
        EXPECT_EQ(value("No", self).toString(), QString::fromUtf8(c.newNo));
    }
}

TEST_F(CardSaveTest, ACardThatVanishedWritesNothing)
{
    const int32_t intro = card("甲", "I");
    EXPECT_EQ(save(9999, "S", "I", 100, QString(), 100), -3);
    EXPECT_EQ(value("Jifen", intro).toInt(), 0);
}

TEST_F(CardSaveTest, AFailedCreditUndoesTheWholeSave)
{
    const int32_t up = card("乙", "U");
    const int32_t intro = card("甲", "I", "U");
    const int32_t child = card("子", "C", "S");
    const int32_t self = card("本人", "S", "I");
    refuseUpdateOf(up);
    // The save also renumbers S to S2, so the child's reference is among the changes that must be
    // taken back.
    EXPECT_EQ(save(self, "S2", "I", 1000, QStringLiteral("2024-05-03  9:05:03,,,+1000"), 1000, "S"), -1);
    EXPECT_EQ(value("No", self).toString(), QStringLiteral("S"));
    EXPECT_EQ(value("Jifen", self).toInt(), 0);
    EXPECT_EQ(value("Jifen", intro).toInt(), 0);
    EXPECT_EQ(proc(intro), QString());
    EXPECT_EQ(value("jsNo", child).toString(), QStringLiteral("S"));
}

TEST_F(CardSaveTest, ALostFileAtTheEndOfTheSaveUndoesIt)
{
    const int32_t intro = card("甲", "I");
    const int32_t self = card("本人", "S", "I");
    DbFault::arm(path, false);
    // The loss of the file is reported as -2, and neither the card's own points nor the commission
    // may remain.
    EXPECT_EQ(save(self, "S", "I", 1000, QStringLiteral("2024-05-03  9:05:03,,,+1000"), 1000), -2);
    DbFault::disarm();
    g().gCnLocal.close();
    EXPECT_EQ(value("Jifen", self).toInt(), 0);
    EXPECT_EQ(value("Jifen", intro).toInt(), 0);
}

}  // namespace
