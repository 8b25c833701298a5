// The shared SMS queue and history tables and the per-station notes tables
// hold the values the program writes into them, at their widest.
#include "platform/db.h"
#include "support/test_db.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Checks a freshly created database by writing rows through one connection and reading some of
// them back as text or numbers. Small builders make strings of an exact length, and the fixture
// opens a new database file for each test, so row keys start again at 1 and no test sees another's
// rows. The largest test runs a table of statements in order, some of which depend on rows written
// by earlier ones, and compares whether each was accepted. The other two look at what an insert
// leaves to column defaults and at the rows the database has before anything is written.
QString chars(int n, const char* ch = "王") { return QString(n, QString::fromUtf8(ch).at(0)); }

// Puts the separator only between copies, so the length is count * item + (count - 1) * separator:
// ten 16-character names with commas make 10 * 16 + 9 = 169 characters.
QString joined(const QString& item, int count, const QString& sep)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << item;
    return items.join(sep);
}

// One statement with its bound values. When accepted is false the statement has to fail, so a
// limit is tested from both sides: a value that just fits and one that is a character too long.
struct Case {
    const char* what;
    QString sql;
    QVariantList params;
    bool accepted;
};

// GoogleTest builds a new fixture object for each test, so the database file and connection are
// not shared between tests.
class SmsNotesTables : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on a
        // connection that did not open.
        ASSERT_TRUE(db.open(path, DbDefaultKey()));
    }
    // Returns the first column of the first row. A missing row is recorded as a failure with the
    // SQL but does not stop the test, so the comparison at the caller may then fail as well.
    QVariant value(const QString& sql)
    {
        Query q(db, sql);
        EXPECT_TRUE(q.next()) << sql.toStdString();
        return q.value(0);
    }
    // Declared before db because members are destroyed in reverse order: the connection goes
    // first, then the folder its file is in.
    TestFolder folder;
    QString path;
    Db db;
};

TEST_F(SmsNotesTables, HoldTheValuesTheProgramWrites)
{
    const QString station = chars(64, "A");
    const QString name = chars(16);
    const QString caption = chars(10, "客");
    const QString mobile = QStringLiteral("13912345678");
    const QString sender = QStringLiteral("+8613912345678");
    const QString tenNames = joined(name, 10, QStringLiteral(","));
    const QString tenTels = joined(sender, 10, QStringLiteral(","));
    // Six characters of prefix and 16 of name, 22 in all.
    const QString extraTime = QStringLiteral("附加提醒8:") + chars(16, "节");
    const QString cards = chars(544, "M");
    const QString longText = chars(5000, "文");
    const QDateTime at(QDate(2014, 10, 31), QTime(8, 30));
    // An ordinary valid date, so it is stored as a real value; the read-back of the first queue
    // row expects 2012-01-01.
    const QDate noDate(2012, 1, 1);

    // Order matters. The repeated category is refused only because an earlier case stored it, and
    // the reads after the loop rely on the first queue and history rows having key 1. The rejected
    // lengths are one over the limit: 17 for a queue title, 51 for a note title, 11 for a
    // category. Table names differ in case between statements, which SQLite ignores.
    const Case cases[] = {
        {"queue row of an extra-date SMS",
         QStringLiteral("INSERT INTO SjDxStack (BirthId, CzDxId, strComputer, datSendTime, strType, StartDate, Time, "
                        "strBirthType, strTitle, strTel, strContent, CsId) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
         {2147483647, 8, station, at, QStringLiteral("附加短信"), noDate, extraTime, caption, name, sender,
          chars(500), -1},
         true},
        {"queue row of a note SMS",
         QStringLiteral("INSERT INTO SjDxStack (BirthId, CzDxId, strComputer, datSendTime, strType, StartDate, Time, "
                        "strBirthType, strTitle, strTel, strContent, CsId) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
         {-1, -1, QString(), at, QStringLiteral("记事短信"), QDate(2014, 11, 1), QStringLiteral("09:30"), QString(),
          QString(), mobile, QString(), -1},
         true},
        {"queue title longer than a name",
         QStringLiteral("INSERT INTO SjDxStack (strTitle) VALUES (?)"), {chars(17)}, false},
        {"card count",
         QStringLiteral("UPDATE SjDxHaveSend SET datDay = ?, lngNums = ? WHERE Id = 31"),
         {QDate(2014, 10, 31), 2147483647}, true},
        {"hand-over of a group SMS to ten numbers",
         QStringLiteral("INSERT INTO CS_jsdx (strComputer, datSendTime, strType, strBirthType, strTitle, strTel, "
                        "intTelNum, strContent, strYyDate, JsId, SrId, StartDate, Time, Flag) "
                        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
         {station, at, QStringLiteral("群发短信"), caption, tenNames, tenTels, 10, longText,
          QStringLiteral("2014年10月31日08时30分"), -1, -1, noDate, QString(), QStringLiteral("0")},
         true},
        {"history of ten recipients",
         QStringLiteral("INSERT INTO dxhistory (datSdDate, strComputer, strType, BirthId, CzId, StartDate, Time, "
                        "strBirthType, strTitle, strTel, intTelNum, strContent, intDxNum, strDxUser, strYyDate, "
                        "strStatus, strFor) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
         {at, station, QStringLiteral("储值短信"), -1, 9999, noDate, extraTime, caption, tenNames, tenTels, 10,
          longText, 32767, cards, QStringLiteral("2014/10/31 08:30:00"), QStringLiteral("发送失败"),
          QStringLiteral("手机短信发送时间过期")},
         true},
        {"history without schedule or reason",
         QStringLiteral("INSERT INTO dxhistory (datSdDate, strTitle, strTel, intTelNum, intDxNum, strYyDate, "
                        "strStatus, strFor) VALUES (?,?,?,?,?,?,?,?)"),
         {at, QString(), QString(), 1, 0, QString(), QStringLiteral("取消发送"), QString()}, true},
        {"received SMS",
         QStringLiteral("INSERT INTO DxRcvHist (datRcvDate, strBirthType, strTitle, strTel, strContent, strDxUser) "
                        "VALUES (?,?,?,?,?,?)"),
         {at, caption, name, sender, longText, cards}, true},
        {"note-SMS mark", QStringLiteral("INSERT INTO JsTxFlag VALUES (?,?,?,?,?)"),
         {station, 2147483647, QDate(2014, 10, 31), QStringLiteral("23:30"), 2147483647}, true},
        {"the same mark on another day", QStringLiteral("INSERT INTO JsTxFlag VALUES (?,?,?,?,?)"),
         {station, 2147483647, QDate(2014, 11, 1), QStringLiteral("23:30"), 2147483647}, true},
        {"note with five recipients",
         QStringLiteral("INSERT INTO jstx (strTitle, strIsGl, datStart, strIsEnd, datEnd, strTime, strStyle, intNum1, "
                        "intNum2, strOpt, strCaption, strSrId, strType, strNichen, strChenhu, strTel, strContent, "
                        "strFlag, strBeizhu, strLeiBie, strProcDate, strPic) "
                        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
         {chars(50, "记"), QStringLiteral("否"), QDate(2014, 1, 1), QStringLiteral("是"), QDate(2100, 12, 31),
          QStringLiteral("23:30"), QStringLiteral("按周"), 48, 65, QStringLiteral("是"), joined(name, 5, " "),
          joined(QStringLiteral("2147483647"), 5, " "), joined(caption, 5, " "), joined(name, 5, " "),
          joined(chars(6, "先"), 5, " "), joined(mobile, 5, " "), chars(100, "短"), QStringLiteral("未收清"),
          joined(chars(100, "备"), 50, ">>"), chars(10, "类"), QStringLiteral("公历2014年 10月31日"),
          chars(255, "p")},
         true},
        {"note whose recipients have no nickname",
         QStringLiteral("INSERT INTO JsTx (strTitle, strIsGl, datStart, strIsEnd, datEnd, strTime, strStyle, intNum1, "
                        "intNum2, strOpt, strNichen, strContent) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
         {QString(), QStringLiteral("是"), QDate(2014, 1, 1), QStringLiteral("否"), QDate(2014, 1, 1),
          QStringLiteral("08:00"), QStringLiteral("单次"), 0, 0, QStringLiteral("否"), QStringLiteral("    "),
          QString()},
         true},
        {"note title longer than 50", QStringLiteral("INSERT INTO JsTx (strTitle) VALUES (?)"), {chars(51)}, false},
        {"note category", QStringLiteral("INSERT INTO jsTxLeiBie (Class) VALUES (?)"), {chars(10, "类")}, true},
        {"empty note category", QStringLiteral("INSERT INTO JsTxLeiBie (Class) VALUES (?)"), {QString()}, true},
        {"the same note category again", QStringLiteral("INSERT INTO JsTxLeiBie (Class) VALUES (?)"),
         {chars(10, "类")}, false},
        {"note category of 11 characters", QStringLiteral("INSERT INTO JsTxLeiBie (Class) VALUES (?)"),
         {chars(11, "类")}, false},
        {"work-log entry", QStringLiteral("INSERT INTO GzRz (Start, Content) VALUES (?, ?)"),
         {QDate(2014, 10, 31), joined(longText, 3, ">>")}, true},
    };
    for (const Case& c : cases) {
        // Adds the case's description to a failure message, since all cases fail on the same
        // source line.
        SCOPED_TRACE(c.what);
        // Non-fatal, so one wrong case does not hide the results of those after it.
        EXPECT_EQ(db.exec(c.sql, c.params), c.accepted);
    }
    // The two marks differ only in their date. Two rows show that the second was added beside the
    // first and did not replace it.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM JsTxFlag")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT strYyDate FROM CS_jsdx")).toString(), QStringLiteral("2014年10月31日08时30分"));
    // Acceptance alone would not show a shortened value, so the 169 characters of names and the
    // 149 of numbers are compared in full.
    EXPECT_EQ(value(QStringLiteral("SELECT strTitle FROM dxhistory WHERE ID = 1")).toString(), tenNames);
    EXPECT_EQ(value(QStringLiteral("SELECT strTel FROM dxhistory WHERE ID = 1")).toString(), tenTels);
    EXPECT_EQ(value(QStringLiteral("SELECT StartDate FROM SjDxStack WHERE StackId = 1")).toString(),
              QStringLiteral("2012-01-01"));
    // The date and time are stored as text with a space between them and with seconds, so 8:30
    // reads back as 08:30:00.
    EXPECT_EQ(value(QStringLiteral("SELECT datSendTime FROM SjDxStack WHERE StackId = 1")).toString(),
              QStringLiteral("2014-10-31 08:30:00"));
}

TEST_F(SmsNotesTables, NewRowsStartWithTheirDefaults)
{
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO SjDxStack (BirthId, strTel) VALUES (-1, '13912345678')")));
    EXPECT_EQ(value(QStringLiteral("SELECT intSendFlag FROM SjDxStack")).toInt(), 0);
    // toInt() also gives 0 for NULL or for text that is not a number, so the stored type is
    // checked separately.
    EXPECT_EQ(value(QStringLiteral("SELECT typeof(intSendFlag) FROM SjDxStack")).toString(), QStringLiteral("integer"));

    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO JsTx (strTitle) VALUES ('开会')")));
    // The default is a single space, which a comparison with an empty string would not match.
    EXPECT_EQ(value(QStringLiteral("SELECT strFlag FROM JsTx")).toString(), QStringLiteral(" "));

    // Queue and history keys ascend from 1 and are read back on the same connection.
    EXPECT_EQ(db.lastInsertId(), 1);
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO Gzrz (Start, Content) VALUES ('2014-10-31', '')")));
    EXPECT_EQ(db.lastInsertId(), 1);
}

// Expects Ids 0 to 31 without a gap. If 5 were missing, the sixth row would bring 6 against an
// expected 5, and the final count would be 31.
TEST_F(SmsNotesTables, EveryModemCardHasItsCountRow)
{
    Query q(db, QStringLiteral("SELECT Id, datDay, lngNums FROM SjDxHaveSend ORDER BY Id"));
    int expected = 0;
    while (q.next()) {
        EXPECT_EQ(q.integer("Id"), expected);
        EXPECT_TRUE(q.date("datDay").isValid());
        EXPECT_EQ(q.integer("lngNums"), 0);
        ++expected;
    }
    // next() returning false ends the loop, so this tells a read that failed from one that reached
    // the last row.
    EXPECT_TRUE(q.ok());
    // Without the count, an empty table would pass, because the loop body would not run.
    EXPECT_EQ(expected, 32);
}

}  // namespace
