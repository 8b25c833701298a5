/*
 * Runs the SQLite wrapper against real database files, which a temporary folder makes for the test
 * that needs them. Most tests share a fixture that opens one such file and lifts an injected fault
 * afterwards. Statements go through exec() or a Query, which has to be stepped with next() before
 * a column is read. A failure shows first in a return value or in ok(), then in the code and the
 * error list kept by the connection. Tests outside the fixture open files themselves, with a
 * missing path, a wrong key or another page size, or check the date texts with no database.
 */
#include "core/database.h"
#include "platform/db.h"
#include "support/test_db.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class DbTest : public testing::Test {
protected:
    void SetUp() override
    {
        path = folder.newDb();
        // A fatal failure here keeps the test body from running, so the bodies can count on an
        // open connection.
        ASSERT_TRUE(db.open(path, DbDefaultKey()));
    }
    // The fault is static state that outlives a test. GoogleTest calls TearDown even after an
    // ASSERT has ended the body early, so an armed fault does not reach the next test.
    void TearDown() override { DbFault::disarm(); }
    // Members are destroyed in reverse order: db goes first, and the folder holding its file goes
    // last.
    TestFolder folder;
    QString path;
    Db db;
};

TEST_F(DbTest, BoundTextReachesTheTableUnchanged)
{
    // Cut to 20 characters below, this is "O'Brien; DROP TABLE " with its trailing space. Spliced
    // into the SQL, the quote would end the literal; bound, the text must come back whole, the
    // space at its end included.
    const QString name = QStringLiteral("O'Brien; DROP TABLE birthday --");
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO Chenhu (Name) VALUES (?)"), {QStringLiteral("老'师")}));
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO khclass (Class) VALUES (?)"), {name.left(20)}));
    Query q(db, QStringLiteral("SELECT Class FROM khclass WHERE Class = ?"), {name.left(20)});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text("class"), name.left(20));
    Query c(db, QStringLiteral("SELECT count(*) AS n FROM Chenhu WHERE Name = ?"), {QStringLiteral("老'师")});
    ASSERT_TRUE(c.next());
    // The alias is written n in the statement and asked for as N; a count of 1 shows the quoted
    // name was both stored and matched.
    EXPECT_EQ(c.integer("N"), 1);
}

TEST_F(DbTest, ColumnsAreFoundWithoutRegardToCase)
{
    Query q(db, QStringLiteral("SELECT strC_S, intNums FROM tishidata"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.column("STRC_S"), 0);
    EXPECT_EQ(q.column("intnums"), 1);
    // An unknown name gives -1, which no real column can have, since positions start at 0.
    EXPECT_EQ(q.column("nothing"), -1);
    EXPECT_EQ(q.text("strc_s"), QStringLiteral("S"));
}

TEST_F(DbTest, NullFailsAnUnguardedReadAndReadsEmptyWhenGuarded)
{
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tishidata SET strServer = ?, intQipao = ?"), {DbNull(), DbNull()}));
    Query q(db, QStringLiteral("SELECT strServer, intQipao FROM tishidata"));
    ASSERT_TRUE(q.next());
    // The guarded read comes first, so the ok() after it speaks for that read alone.
    EXPECT_EQ(q.textOrEmpty("strServer"), QString());
    EXPECT_TRUE(q.ok());
    // The number returned is dropped on purpose: what counts is that reading NULL this way turns
    // ok() false and leaves code -1 on the connection.
    q.integer("intQipao");
    EXPECT_FALSE(q.ok());
    EXPECT_EQ(AdoErrorCode(db), -1);
}

TEST_F(DbTest, ANullQStringBindsAsEmptyText)
{
    // A null QString is not DbNull(): it is stored as text of length zero. Code that wants NULL in
    // a column has to bind DbNull().
    ASSERT_TRUE(db.exec(QStringLiteral("UPDATE tishidata SET strServer = ?"), {QString()}));
    Query q(db, QStringLiteral("SELECT strServer FROM tishidata"));
    ASSERT_TRUE(q.next());
    EXPECT_FALSE(q.isNull("strServer"));
}

// Every kind of value in one statement, run again with other values: each
// text reaches SQLite as Qt writes it in UTF-8, whatever stands beside it.
TEST_F(DbTest, BoundValuesReachSqliteAsWritten)
{
    // Surrogates without their partners: a high one before a letter, a low one after it, and a
    // high one as the very last unit, where there is nothing left to look at. The next line has a
    // sound pair, two units that make four bytes of UTF-8.
    const QString lone = QString(QChar(0xd83d)) + QStringLiteral("a") + QChar(0xdc00) + QChar(0xd83d);
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80");
    // Both rows have nine values, one for each placeholder in cols, and the lengths differ widely
    // at the same position. The first value goes from nothing to four bytes, the eighth from 5000
    // bytes to 2000 × 6 = 12000.
    const QList<QVariantList> rows{
        {QString(), QStringLiteral(""), QStringLiteral("老师"), 7, QDate(2024, 2, 29),
         QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)), 2.5, QStringLiteral("x").repeated(5000), QChar(u'老')},
        {pair, lone, QStringLiteral("a'b\"c"), qint64(1) << 40, QDate(1, 1, 1), QDateTime(QDate(9999, 12, 31),
         QTime(0, 0)), -0.5, QString::fromUtf8("\xE5\xA4\x87\xE6\xB3\xA8").repeated(2000), QChar(u'a')},
    };
    for (const QVariantList& row : rows) {
        // The expected bytes: dates in the form the database stores, everything else as QVariant
        // turns it into text. 7 is the single byte "7", and 1 << 40 is "1099511627776".
        QList<QByteArray> want;
        for (const QVariant& v : row)
            want << (v.typeId() == QMetaType::QDate       ? DbDateText(v.toDate()).toUtf8()
                     : v.typeId() == QMetaType::QDateTime ? DbDateTimeText(v.toDateTime()).toUtf8()
                                                           : v.toString().toUtf8());
        // SQLite turns a number into text before casting it to a blob, so each column comes back
        // as bytes that can be compared directly, with no text decoding on the way out.
        const QString cols = QStringLiteral("CAST(? AS BLOB), CAST(? AS BLOB), CAST(? AS BLOB), CAST(? AS BLOB), "
                                            "CAST(? AS BLOB), CAST(? AS BLOB), CAST(? AS BLOB), CAST(? AS BLOB), "
                                            "CAST(? AS BLOB)");
        Query q(db, QStringLiteral("SELECT ") + cols, row);
        ASSERT_TRUE(q.next());
        for (int i = 0; i < row.size(); ++i)
            EXPECT_EQ(q.value(i).toByteArray(), want.at(i)) << "column " << i;
        // The second row finds the table left by the first; IF EXISTS lets the first pass through
        // as well.
        ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE IF EXISTS t")));
        // The same values once more, now bound through exec() and stored in a table before they
        // are read.
        ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t AS SELECT ") + cols, row));
        Query t(db, QStringLiteral("SELECT * FROM t"));
        ASSERT_TRUE(t.next());
        for (int i = 0; i < row.size(); ++i)
            EXPECT_EQ(t.value(i).toByteArray(), want.at(i)) << "column " << i;
    }
    // A value written as text with no text beside it to make room for it.
    Query q(db, QStringLiteral("SELECT CAST(? AS BLOB)"), {QVariant(QChar(u'备'))});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toByteArray(), QStringLiteral("备").toUtf8());
}

// A text read back is what Qt decodes from its bytes: the one-character and
// empty texts shared from row to row as much as any other, bytes that form no
// character included.
TEST_F(DbTest, TextsReadBackAsQtDecodesTheirBytes)
{
    // The three bytes of "是" stand twice with another character between, so it is read again after
    // a different one. In the broken forms the low six bits match: 0x98 and 0x18 both leave 0x18,
    // so a decoder that masks without checking the top bits would wrongly give "是". The texts with
    // a zero byte need their length given, as a C string would stop there.
    const QByteArray cases[] = {
        "", "a", "\x7f", "ab", "\xC3\xA9", "\xE6\x98\xAF", "\xE4\xA4\x80", "\xE6\x98\xAF", "\xE7\x94\xB7",
        "\xEF\xBB\xBF", "\xEF\xBF\xBF", "\xE0\xA0\x80", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80",
        "\xED\xA0\x80", "\xED\xBF\xBF", "\x80", "\xE6\x98", "\xE6\x98\xAF\xE5", "\xF0\x9F\x98\x80",
        // Bytes that are no continuation, with the low bits of "是" and "é".
        "\xE6\x18\xAF", "\xE6\x98\x2F", "\xC3\x29", "\xC3\xE9",
        // A zero byte alone, and beside another.
        QByteArray("\0", 1), QByteArray("a\0", 2),
    };
    // The second pass reads each text again after all the others have been read.
    for (int pass = 0; pass < 2; ++pass)
        for (const QByteArray& bytes : cases) {
            // The bytes go in as a hex literal, such as x'e698af', and the cast relabels them as
            // text without changing them. Binding a QString could not carry the malformed ones.
            Query q(db, QStringLiteral("SELECT CAST(x'%1' AS TEXT)").arg(QString::fromLatin1(bytes.toHex())));
            ASSERT_TRUE(q.next());
            const QString want = QString::fromUtf8(bytes);
            EXPECT_EQ(q.text(0), want) << bytes.toHex().constData();
            EXPECT_EQ(q.textOrEmpty(0), want) << bytes.toHex().constData();
            // Checked by itself because a null QString compares equal to an empty one, so the
            // comparisons above would not notice the difference.
            EXPECT_FALSE(q.text(0).isNull());
            EXPECT_TRUE(q.ok());
        }
}

TEST_F(DbTest, OverlongValuesAreRefused)
{
    // Seven characters are refused and six pass, which pins the limit of this column from both
    // sides. The refusal must also leave the connection fit for the next insert.
    EXPECT_FALSE(db.exec(QStringLiteral("INSERT INTO Chenhu (Name) VALUES (?)"), {QStringLiteral("一二三四五六七")}));
    EXPECT_EQ(AdoErrorCode(db), -1);
    EXPECT_TRUE(db.exec(QStringLiteral("INSERT INTO Chenhu (Name) VALUES (?)"), {QStringLiteral("一二三四五六")}));
}

TEST_F(DbTest, NewKeyIsReadBackOnTheSameConnection)
{
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (?, ?)"), {30, QStringLiteral("a")}));
    // Taken before the second insert, because lastInsertId() follows the latest one.
    const qint64 first = db.lastInsertId();
    ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO CzDx (CzDxDay, CzDxContent) VALUES (?, ?)"), {60, QStringLiteral("b")}));
    EXPECT_EQ(db.lastInsertId(), first + 1);
}

TEST_F(DbTest, TransactionRollsBackEverythingAtTheFirstError)
{
    {
        // Nothing commits, so leaving the block must undo the first insert too, though it
        // succeeded. The count has to wait until t is gone.
        Transaction t(db);
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO Chenhu (Name) VALUES ('老师')")));
        EXPECT_FALSE(db.exec(QStringLiteral("INSERT INTO Chenhu (Name) VALUES ('先生')")));  // unique
    }
    Query q(db, QStringLiteral("SELECT count(*) FROM Chenhu"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);  // the two seed rows only
}

TEST_F(DbTest, ReadFaultReportsTheNetworkCode)
{
    Db other;
    // Opened before the fault is armed, so the fault meets the query and not the opening.
    ASSERT_TRUE(other.open(path, DbDefaultKey()));
    DbFault::arm(path);
    Query q(other, QStringLiteral("SELECT * FROM birthday"));
    // The result is not looked at; ok() is what tells a failed read from a result that simply has
    // no more rows.
    q.next();
    EXPECT_FALSE(q.ok());
    EXPECT_EQ(AdoErrorCode(other), -2);
    // Only the two ends of the message are checked; the SQLite number between them is left open.
    EXPECT_TRUE(AdoErrorList(other).startsWith(QStringLiteral("SQLite reported ")));
    EXPECT_TRUE(AdoErrorList(other).endsWith(QStringLiteral(" - disk I/O error\r\n")));
}

TEST_F(DbTest, WriteFaultListsTheExtendedCode)
{
    DbFault::arm(path, false);
    EXPECT_FALSE(db.exec(QStringLiteral("INSERT INTO Chenhu (Name) VALUES ('老师')")));
    EXPECT_EQ(AdoErrorCode(db), -2);
    // An extended code keeps the primary one in its low byte: 778 = 3 × 256 + 10, where 10 is
    // SQLITE_IOERR and the whole is SQLITE_IOERR_WRITE.
    EXPECT_EQ(AdoErrorList(db), QStringLiteral("SQLite reported 778 - disk I/O error\r\n"));
    // Lifted before the count, so that the check itself cannot run into the fault.
    DbFault::disarm();
    // The failed statement left the table as it was.
    Query q(db, QStringLiteral("SELECT count(*) FROM Chenhu"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

// A write on a full disk fails as SQLite reports it: SQLITE_FULL.
TEST_F(DbTest, AFullDiskFailsTheWriteWithItsOwnCode)
{
    DbFault::armFull(path);
    EXPECT_FALSE(db.exec(QStringLiteral("INSERT INTO Chenhu (Name) VALUES ('老师')")));
    EXPECT_EQ(AdoErrorList(db), QStringLiteral("SQLite reported 13 - database or disk is full\r\n"));
}

// A short wait inside another gives back the wait before it, not the usual
// one; once a hold was met, the rest of the outermost short wait does not
// wait at all, and the usual wait is back after it.
TEST_F(DbTest, AShortWaitGivesBackTheWaitBeforeItAndWaitsOnceForAHold)
{
    // A second connection to the same file, needed to hold the lock that db runs into.
    Db other;
    ASSERT_TRUE(other.open(path, DbDefaultKey()));
    EXPECT_EQ(db.busyTimeout(), kDbBusyTimeoutMs);
    {
        ShortBusyWait outer(db);
        EXPECT_EQ(db.busyTimeout(), kDbShortBusyTimeoutMs);
        {
            ShortBusyWait inner(db);
            EXPECT_EQ(db.busyTimeout(), kDbShortBusyTimeoutMs);
        }
        EXPECT_EQ(db.busyTimeout(), kDbShortBusyTimeoutMs);
        const qint64 held = db.heldCount();
        // BEGIN IMMEDIATE takes the write lock at once, without writing anything, so the insert on
        // db finds the file held.
        ASSERT_TRUE(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
        {
            ShortBusyWait inner(db);
            EXPECT_FALSE(db.exec(QStringLiteral("INSERT INTO Chenhu (Name) VALUES ('老师')")));
            EXPECT_TRUE(DbIsHeld(db.errors()));
            EXPECT_EQ(db.heldCount(), held + 1);
            EXPECT_EQ(db.busyTimeout(), 0);
        }
        // The inner wait has ended but the outer has not, so the value stays 0 instead of going
        // back to the short wait. Over the whole block it runs usual, short, 0, usual.
        EXPECT_EQ(db.busyTimeout(), 0);
        other.rollback();
    }
    EXPECT_EQ(db.busyTimeout(), kDbBusyTimeoutMs);
    // Starting from no wait at all: the short wait must not raise it, and must give back 0 at its
    // end, not the usual time.
    db.setBusyTimeout(0);
    {
        ShortBusyWait quick(db);
        EXPECT_EQ(db.busyTimeout(), 0);  // never longer than before
    }
    EXPECT_EQ(db.busyTimeout(), 0);
}

TEST_F(DbTest, TheFaultTouchesOnlyItsFile)
{
    const QString otherPath = folder.newDb(QStringLiteral("other"));
    Db other;
    ASSERT_TRUE(other.open(otherPath, DbDefaultKey()));
    // The fault is armed for the fixture's file, while the query runs on a different one.
    DbFault::arm(path);
    Query q(other, QStringLiteral("SELECT count(*) FROM tishidata"));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.ok());
}

TEST(DbOpen, FailsWithoutCreatingAFile)
{
    TestFolder folder;
    const QString missing = folder.path(QStringLiteral("missing.db"));
    Db db;
    // Opened without the third argument that a later test passes as true to make a new file.
    EXPECT_FALSE(db.open(missing, DbDefaultKey()));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(db.isOpen());
}

TEST(DbOpen, AWrongKeyIsTheNetworkCode)
{
    TestFolder folder;
    const QString path = folder.newDb();
    Db db;
    EXPECT_FALSE(db.open(path, QStringLiteral("000000")));
    // The same code as the disk faults above, so -2 alone does not tell a wrong key from a failing
    // disk.
    EXPECT_EQ(AdoErrorCode(db), -2);  // not a database
}

// New files get the large pages; a file of an earlier version, with 1 KB
// pages, still opens, reads and takes changes, and a wrong key still fails
// on either.
TEST(DbOpen, NewFilesHaveLargePagesAndEarlierOnesStillOpen)
{
    TestFolder folder;
    struct Case {
        const char* name;
        int createdWith;  // 0: as a new file gets it
        int pages;
    };
    for (const Case& c : {Case{"new", 0, kDbPageSize}, Case{"earlier", kDbEarlierPageSize, kDbEarlierPageSize}}) {
        SCOPED_TRACE(c.name);
        const QString path = folder.path(QString::fromLatin1(c.name) + QStringLiteral(".db"));
        {
            // The block closes the creating connection, so the file is opened afresh below.
            Db db;
            ASSERT_TRUE(db.open(path, DbDefaultKey(), true, c.createdWith));
            ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE t (x TEXT)")));
            // 100 characters of three bytes each make 300 bytes a row and about 60,000 in all, so
            // the table fills many pages at either size.
            for (int i = 0; i < 200; ++i)
                ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES (?)"), {QString(100, QChar(u'字'))}));
        }
        Db db;
        ASSERT_TRUE(db.open(path, DbDefaultKey())) << AdoErrorList(db).toStdString();
        EXPECT_EQ(ValueOn(path, QStringLiteral("PRAGMA page_size")).toInt(), c.pages);
        EXPECT_TRUE(db.exec(QStringLiteral("INSERT INTO t VALUES ('末')")));
        db.close();
        // The 200 rows of the first connection and the one added after reopening.
        EXPECT_EQ(ValueOn(path, QStringLiteral("SELECT count(*) FROM t")).toInt(), 201);
        EXPECT_EQ(ValueOn(path, QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

        EXPECT_FALSE(db.open(path, QStringLiteral("000000")));
        EXPECT_EQ(AdoErrorCode(db), -2);
        // The same Db object is used again after close(); its list holds this one failure and
        // nothing from before.
        EXPECT_EQ(db.errors().size(), 1);
    }
}

TEST(DbDates, ReadersAcceptTheLooserForms)
{
    // A time after the date is ignored, and a day that does not exist gives an invalid date
    // instead of rolling over into March.
    struct Case {
        const char* text;
        QDate want;
    } cases[] = {
        {"2024-05-03", QDate(2024, 5, 3)}, {"2024/5/3", QDate(2024, 5, 3)},
        {"2024.05.3", QDate(2024, 5, 3)},  {"2024-05-03 10:20:30", QDate(2024, 5, 3)},
        {"2024-02-30", QDate()},           {"", QDate()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DbParseDate(QString::fromUtf8(c.text)), c.want) << c.text;
    // Missing seconds or a missing time count as zero, and spaces around the text are allowed.
    // 24:00:00 is refused, not taken as midnight of the next day, and 2013 was no leap year.
    struct TimeCase {
        const char* text;
        QDateTime want;
    } times[] = {
        {"2013-05-15 10:00:00", QDateTime(QDate(2013, 5, 15), QTime(10, 0))},
        {" 2013-05-15 23:59:59 ", QDateTime(QDate(2013, 5, 15), QTime(23, 59, 59))},
        {"2013-5-15 9:05:07", QDateTime(QDate(2013, 5, 15), QTime(9, 5, 7))},
        {"2013/05/15 9:05", QDateTime(QDate(2013, 5, 15), QTime(9, 5))},
        {"2013-05-15", QDateTime(QDate(2013, 5, 15), QTime(0, 0))},
        {"2013-05-15 24:00:00", QDateTime()},
        {"2013-02-29 10:00:00", QDateTime()},
        {"2013-05-15 1x:00:00", QDateTime()},
    };
    for (const TimeCase& c : times)
        EXPECT_EQ(DbParseDateTime(QString::fromUtf8(c.text)), c.want) << c.text;
}

// The writers give what Qt's format strings of the stored forms give.
TEST(DbDates, WritersGiveTheStoredForms)
{
    // Years 999 and 1000 lie on either side of the point where the year needs a leading zero; a
    // negative year and an invalid date are there too.
    const QDate dates[] = {QDate(2024, 2, 29), QDate(1000, 1, 1), QDate(9999, 12, 31), QDate(999, 12, 31),
                           QDate(1, 1, 1),      QDate(-44, 3, 15), QDate()};
    // The 999 milliseconds must be dropped, not rounded up to the next second.
    const QTime times[] = {QTime(0, 0), QTime(9, 5, 7, 999), QTime(23, 59, 59)};
    for (const QDate& d : dates) {
        EXPECT_EQ(DbDateText(d), d.toString(QStringLiteral("yyyy-MM-dd"))) << d.toString().toStdString();
        for (const QTime& t : times) {
            const QDateTime dt(d, t);
            EXPECT_EQ(DbDateTimeText(dt), dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) << dt.toString().toStdString();
        }
    }
    // Fixed texts, so the check does not rest on Qt's formatting alone.
    EXPECT_EQ(DbDateText(QDate(2024, 5, 3)), QStringLiteral("2024-05-03"));
    EXPECT_EQ(DbDateTimeText(QDateTime(QDate(2024, 5, 3), QTime(7, 8, 9))), QStringLiteral("2024-05-03 07:08:09"));
    EXPECT_TRUE(DbDateTimeText(QDateTime()).isEmpty());
}

}  // namespace
