/*
 * Exercises export and import of notes and work-log entries against a real database file,
 * comparing the exact bytes on disk, the messages handed to the sink and the rows left in the
 * tables. The usual path is to store rows, export them, read the file into a vector of import rows
 * and commit chosen rows by pointer. Reading lists entries and marks duplicates, while storing is
 * left to the commit, so tests can change the table between the two steps to provoke an outcome.
 * Both suites share one fixture with a pinned clock, because the note scopes are relative to
 * today.
 */
#include "notes_db.h"

#include "core/lunar.h"
#include "fakes/fake_services.h"
#include "notes/js_file_io.h"
#include "notes/notes_impl.h"
#include "notes/rz_file_io.h"
#include "notes/rz_store.h"
#include "platform/ansi_codec.h"

#include <QDir>
#include <QFile>

namespace {

class FileIo : public NotesDb {
protected:
    // The base call comes first since it opens the database. The pinned day, 2024-05-03, is the
    // today that scopes 1 and 2 of the note export compare end days with.
    void SetUp() override
    {
        NotesDb::SetUp();
        InitNlInfo();
        fakes().clock.set(QDateTime(D("2024-05-03"), QTime(10, 0)));
    }
    // The returned function captures this and appends to said, so it must not outlive the fixture.
    // Messages pile up over several calls; a test that needs a fresh list clears said itself.
    TextSink sink()
    {
        return [this](const QString& t) { said << t; };
    }
    QString file(const char* name) const { return folder.path(QString::fromUtf8(name)); }
    // A file that cannot be opened yields a marker text instead of empty bytes, so a comparison
    // with an empty QByteArray passes only if the file exists and holds nothing.
    static QByteArray bytesOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // ASSERT_TRUE needs a void function and on failure leaves only put(), so the calling test goes
    // on. The file is not opened in text mode, so CR, LF and invalid sequences reach the reader
    // exactly as given.
    static void put(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QStringList said;
};

using NoteFileIo = FileIo;
using WorkLogFileIo = FileIo;

// The notes are stored out of order and end after, before and on the pinned day. Scope 0 writes
// all three, scope 1 the two ending 2024-05-03 and 2024-12-31, scope 2 just the one ending
// 2024-01-02.
TEST_F(NoteFileIo, ExportByScopeInStartOrderAsGb18030Lines)
{
    addNote(QStringLiteral("晚"), "按天", "2024-06-01", "2024-12-31", 1, 0);
    addNote(QStringLiteral("早"), "单次", "2024-01-02", "2024-01-02", 0, 0);
    addNote(QStringLiteral("今"), "单次", "2024-05-03", "2024-05-03", 0, 0);
    const QString path = file("out.txt");

    ASSERT_TRUE(OutJsToTxt(false, 0, sink(), path));
    // Three lines ended by CR LF split at LF into four pieces, three with a trailing CR and an
    // empty last one, which proves that the final line is terminated too.
    const QList<QByteArray> lines = bytesOf(path).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[3].isEmpty());
    // The first ten fields as addNote fills them: a 单次 note gets 否 for having an end, and 08:00
    // and the last 否 are the defaults for time and recipients.
    EXPECT_TRUE(lines[0].startsWith(ToAnsi(QStringLiteral("早\t是\t2024-01-02\t否\t2024-01-02\t08:00\t单次\t0\t0\t否"))));
    EXPECT_TRUE(lines[0].endsWith("\r"));
    EXPECT_TRUE(lines[1].startsWith(ToAnsi(QStringLiteral("今\t"))));
    EXPECT_TRUE(lines[2].startsWith(ToAnsi(QStringLiteral("晚\t"))));
    EXPECT_EQ(said.last(), QStringLiteral("3条记事提醒已导出到") + path);
    EXPECT_EQ(said.first(), QStringLiteral("记事提醒导出到外部制表符分割的文本文件中...1"));

    // The path is reused, so the count of 2 also shows that an export replaces the earlier content
    // instead of adding to it.
    ASSERT_TRUE(OutJsToTxt(false, 1, sink(), path));  // ending today or later
    EXPECT_EQ(bytesOf(path).count('\n'), 2);
    ASSERT_TRUE(OutJsToTxt(true, 2, sink(), path));  // ended before today
    EXPECT_EQ(bytesOf(path).count('\n'), 1);
    EXPECT_EQ(said.last(), QStringLiteral("1条记事提醒已自动备份到") + path);
    // The progress message carries the running count and comes just before the closing one. It is
    // indexed from the end because said still holds the messages of the two earlier exports.
    EXPECT_EQ(said[said.size() - 2], QStringLiteral("记事提醒自动备份中...1"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".tmp")));
}

// Matching no note is a success that still empties the target, so old content cannot pass for a
// current result.
TEST_F(NoteFileIo, NothingToExportLeavesAnEmptyFile)
{
    const QString path = file("empty.txt");
    put(path, "old");
    ASSERT_TRUE(OutJsToTxt(false, 2, sink(), path));
    EXPECT_EQ(bytesOf(path), QByteArray());
    EXPECT_EQ(said, QStringList{QStringLiteral("没有任何满足范围的记事提醒导出到外部制表符分割的文本文件")});
    said.clear();
    ASSERT_TRUE(OutJsToTxt(true, 0, sink(), path));  // the backup says nothing
    EXPECT_TRUE(said.isEmpty());
    // An empty path also returns true, and without the message that a manual export otherwise
    // gives when nothing matches.
    EXPECT_TRUE(OutJsToTxt(false, 0, sink(), QString()));
    EXPECT_TRUE(said.isEmpty());
}

// Two failures have their own messages: a target that cannot be used and a query that fails. In
// both, the first argument chooses between the export and the automatic backup wording.
TEST_F(NoteFileIo, FailuresAreToldAndKeepTheEarlierFile)
{
    addNote(QStringLiteral("甲"), "单次", "2024-01-02", "2024-01-02", 0, 0);
    const QString missing = folder.path(QStringLiteral("nofolder/out.txt"));
    EXPECT_FALSE(OutJsToTxt(false, 0, sink(), missing));
    EXPECT_EQ(said.last(), QStringLiteral("目标文件") + missing + QStringLiteral("不可访问,记事提醒导出失败!"));
    // Here path is the fixture's database file, which must be refused as a target. The count below
    // shows that the table can still be read afterwards.
    EXPECT_FALSE(OutJsToTxt(true, 0, sink(), path));  // the database itself
    EXPECT_EQ(said.last(), QStringLiteral("目标文件") + path + QStringLiteral("不可访问,记事提醒自动备份失败!"));
    EXPECT_GT(value(QStringLiteral("SELECT count(*) FROM JsTx")).toInt(), 0);

    const QString kept = file("kept.txt");
    put(kept, "earlier backup\r\n");
    // With the table gone the query fails although the target is usable. The old content must
    // survive byte for byte, which rules out truncating the target before the rows have been read.
    g().gCnLocal.exec(QStringLiteral("DROP TABLE JsTx"));
    EXPECT_FALSE(OutJsToTxt(true, 0, sink(), kept));
    EXPECT_EQ(said.last(), QStringLiteral("共享冲突,记事提醒自动备份到") + kept + QStringLiteral("失败!"));
    EXPECT_EQ(bytesOf(kept), QByteArray("earlier backup\r\n"));
    EXPECT_FALSE(OutJsToTxt(false, 0, sink(), kept));
    EXPECT_EQ(said.last(), QStringLiteral("共享冲突,记事提醒导出到") + kept + QStringLiteral("失败!"));
}

// Round trip: snapshot the columns, export, empty the table, read, commit and compare. One note is
// lunar and monthly with two recipients, the other solar and weekly, so both calendars and the
// recipient lists are covered.
TEST_F(NoteFileIo, AnExportedFileImportsBackIntoTheSameNotes)
{
    // The recipients go in as one text and are kept in parallel columns such as strSrId and
    // strTel. The second one has nothing between 同事 and 女士, and that gap must still be there when
    // col[6] is put together below.
    AddJsToMdb(QStringLiteral("农历会"), QStringLiteral("否"), D("2024-02-10"), QStringLiteral("是"), D("2025-02-09"),
               QStringLiteral("07:05"), QStringLiteral("按月"), 1, 32,
               QStringLiteral("张三[ 12 客户 小张 先生 13800000000] 李四[ 7 同事  女士 13900000000]"),
               QStringLiteral("短信"), QStringLiteral(" "), QStringLiteral("一>>二"), QStringLiteral("工作"),
               QStringLiteral("公历2024年 05月03日"), QStringLiteral("/p/a.jpg"));
    addNote(QStringLiteral("周会"), "按周", "2024-01-01", "2024-12-31", 2, 0x2A);
    // strFlag is left out because both notes store a single blank there, which reads back empty
    // and would make the snapshots differ.
    const char* cols = "strTitle,strIsGl,datStart,strIsEnd,datEnd,strTime,strStyle,intNum1,intNum2,strOpt,strCaption,"
                       "strSrId,strType,strNichen,strChenhu,strTel,strContent,strBeizhu,strLeiBie,strProcDate,strPic";
    // Each comma closes one group_concat and opens the next, so a,b becomes
    // group_concat(a,'|')||group_concat(b,'|'). The inner ORDER BY feeds the rows by start day, so
    // the order of insertion does not affect the comparison.
    const QString select = QStringLiteral("SELECT group_concat(") + QString::fromLatin1(cols).replace(
                               QLatin1Char(','), QStringLiteral(",'|')||group_concat(")) +
                           QStringLiteral(") FROM (SELECT * FROM JsTx ORDER BY datStart)");
    const QString before = value(select).toString();
    const QString path = file("notes.txt");
    ASSERT_TRUE(OutJsToTxt(false, 0, sink(), path));
    g().gCnLocal.exec(QStringLiteral("DELETE FROM JsTx"));

    std::vector<JsImportRow> rows;
    ASSERT_EQ(ReadJsFile(path, rows), JsFileRead::Listed);
    ASSERT_EQ(rows.size(), 2u);
    // Rows follow the file, so the weekly note starting 2024-01-01 is rows[0] and the lunar one
    // starting 2024-02-10 is rows[1]. Neither is a duplicate because the table was emptied before
    // reading.
    EXPECT_FALSE(rows[0].dup || rows[1].dup);
    EXPECT_EQ(rows[0].icon, 3);
    EXPECT_EQ(rows[1].col[2], GlToNl(D("2024-02-10")) + QStringLiteral("(星期六) 07:05"));
    EXPECT_EQ(rows[1].col[5], GlToNl(D("2025-02-09")) + QStringLiteral("(星期日)"));
    EXPECT_EQ(rows[0].col[5], QStringLiteral("公历2024年 12月31日(星期二)"));
    EXPECT_EQ(rows[1].col[6], QStringLiteral("张三[ 12 客户 小张 先生 13800000000] 李四[ 7 同事  女士 13900000000]"));
    ASSERT_EQ(JsImportCommit({&rows[0], &rows[1]}), 2);
    EXPECT_EQ(value(select).toString(), before);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM JsTx WHERE strFlag=''")).toInt(), 2);  // " " came back empty
}

TEST_F(NoteFileIo, DuplicatesOfTheTableAndOfTheFileAreMarked)
{
    addNote(QStringLiteral("会议"), "单次", "2024-05-03", "2024-05-03", 0, 0, "08:30");
    // These lines have 17 fields, the fewest a note may have. l1 equals the stored note, l2 is
    // new, and l3 is l2 with its dates spelled differently, so the comparison has to work on days
    // and not on text.
    const QString l1 = QStringLiteral("会议\t是\t2024-05-03\t否\t2024-05-03\t08:30\t单次\t0\t0\t否\t\t\t\t\t\t\t\r\n");
    const QString l2 = QStringLiteral("讲座\t是\t2024-05-03\t否\t2024-05-03\t08:30\t单次\t0\t0\t否\t\t\t\t\t\t\t\r\n");
    const QString l3 = QStringLiteral("讲座\t是\t2024/5/3\t否\t2024/5/3\t08:30\t单次\t0\t0\t否\t\t\t\t\t\t\t\r\n");
    const QString path = file("dups.txt");
    put(path, ToAnsi(l1 + l2 + QStringLiteral("not a note\r\n") + l3));
    std::vector<JsImportRow> rows;
    std::vector<int> progress;
    ASSERT_EQ(ReadJsFile(path, rows, [&](int n) { progress.push_back(n); }), JsFileRead::Listed);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].dup);
    EXPECT_FALSE(rows[1].dup);
    EXPECT_TRUE(rows[2].dup);  // the same day written another way
    // The line that is not a note gets no row and does not advance the count, so four lines give
    // three calls.
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3}));
    // Ticked by hand, both copies import.
    EXPECT_EQ(JsImportCommit({&rows[1], &rows[2]}), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM JsTx WHERE strTitle='讲座'")).toInt(), 2);
}

// Failed means the file could not be read or holds a bad number; Empty means it was read but no
// line in it is a note.
TEST_F(NoteFileIo, FilesThatListNothingOrFail)
{
    std::vector<JsImportRow> rows;
    EXPECT_EQ(ReadJsFile(file("none.txt"), rows), JsFileRead::Failed);
    const QString other = file("contacts.txt");
    put(other, ToAnsi(QStringLiteral("[姓名]\t[类别]\r\n张三\t客户\r\n2024-05-03\t日志\r\n")));
    EXPECT_EQ(ReadJsFile(other, rows), JsFileRead::Empty);
    const QString bad = file("bad.txt");
    put(bad, ToAnsi(QStringLiteral("会议\t是\t2024-05-03\t否\t2024-05-03\t08:30\t单次\t0\t0\t否\t\t\t\t\t\t\t\r\n"
                                   "讲座\t是\t2024-05-03\t否\t2024-05-03\t08:30\t单次\tx\t0\t否\t\t\t\t\t\t\t\r\n")));
    // The first line is a good note, but the interval x in the second is not a number. That fails
    // the whole file and leaves no rows, unlike a line of another kind, which is merely passed
    // over.
    EXPECT_EQ(ReadJsFile(bad, rows), JsFileRead::Failed);
    EXPECT_TRUE(rows.empty());
}

// A line holding bytes of no GB18030 character is as malformed as any other:
// passed over, the lines around it read.
TEST_F(NoteFileIo, ALineWithBytesOfNoCharacterIsPassedOver)
{
    const QString good = QStringLiteral("会议\t是\t2024-05-03\t否\t2024-05-03\t08:30\t单次\t0\t0\t否\t\t\t\t\t\t\t"
                                        "\t标志\t备注");
    QByteArray bytes = ToAnsi(good);
    EXPECT_EQ(bytes.left(4), QByteArray("\xBB\xE1\xD2\xE9"));  // 会议 in GBK
    // 0xFF cannot begin a GB18030 character, so the first copy is spoiled at the end of its last
    // field. The second copy gets another title by a replacement in the encoded bytes and stays
    // readable.
    bytes += "\xFF\r\n" + ToAnsi(good).replace(ToAnsi(QStringLiteral("会议")), ToAnsi(QStringLiteral("讲座"))) +
             "\r\n";
    const QString path = file("gbk.txt");
    put(path, bytes);
    std::vector<JsImportRow> rows;
    ASSERT_EQ(ReadJsFile(path, rows), JsFileRead::Listed);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].f.strTitle, QStringLiteral("讲座"));
    EXPECT_EQ(rows[0].f.strBeizhu, QStringLiteral("备注"));

    // With the spoiled line alone the result is Empty, not Failed: undecodable bytes cost the
    // line, not the file.
    put(path, ToAnsi(good) + "\xFF\r\n");
    EXPECT_EQ(ReadJsFile(path, rows), JsFileRead::Empty);
}

// Files from other programs may end their lines in a lone CR or a lone LF:
// every note is its own, with its own fields.
TEST_F(NoteFileIo, LoneCrAndLfEndLinesAsCrLfDoes)
{
    // The explicit return type forces a QString even where + yields a QStringBuilder expression,
    // which would refer to temporaries that are gone by then. All 22 fields are present, so a
    // missed line end would show up in strPic, the last one.
    const auto line = [](const char* title, const char* remark) -> QString {
        return QString::fromUtf8(title) +
               QStringLiteral("\t是\t2024-05-03\t否\t2024-05-03\t08:30\t单次\t0\t0\t否\t\t\t\t\t\t\t\t标志\t") +
               QString::fromUtf8(remark) + QStringLiteral("\t工作\t\t/p/a.jpg");
    };
    const QString path = file("cr.txt");
    // The breaks are, in turn, CR, LF, CR LF followed by a CR that makes a blank line, and the end
    // of the file with no break. The blank line must not become a row.
    put(path, ToAnsi(line("甲", "一") + QStringLiteral("\r") + line("乙", "二") + QStringLiteral("\n") +
                     line("丙", "三") + QStringLiteral("\r\n\r") + line("丁", "四")));
    std::vector<JsImportRow> rows;
    ASSERT_EQ(ReadJsFile(path, rows), JsFileRead::Listed);
    ASSERT_EQ(rows.size(), 4u);
    const char* const titles[] = {"甲", "乙", "丙", "丁"};
    const char* const remarks[] = {"一", "二", "三", "四"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].f.strTitle, QString::fromUtf8(titles[i]));
        EXPECT_EQ(rows[i].f.strBeizhu, QString::fromUtf8(remarks[i]));
        EXPECT_EQ(rows[i].f.strFlag, QStringLiteral("标志"));
        EXPECT_EQ(rows[i].f.strLeiBie, QStringLiteral("工作"));
        EXPECT_EQ(rows[i].f.strPic, QStringLiteral("/p/a.jpg"));
    }
}

// Reading lists the 51-character title without complaint; the commit refuses it and returns -1.
// The count of 0 shows that the ordinary first row was undone along with it.
TEST_F(NoteFileIo, ATooLongValueRollsBackTheWholeImport)
{
    const QString path = file("long.txt");
    put(path, ToAnsi(QStringLiteral("甲\t是\t2024-05-03\t否\t2024-05-03\t08:30\t单次\t0\t0\t否\t\t\t\t\t\t\t\r\n") +
                     QString(51, QChar(u'长')) +
                     QStringLiteral("\t是\t2024-05-03\t否\t2024-05-03\t08:30\t单次\t0\t0\t否\t\t\t\t\t\t\t\r\n")));
    std::vector<JsImportRow> rows;
    ASSERT_EQ(ReadJsFile(path, rows), JsFileRead::Listed);
    EXPECT_EQ(JsImportCommit({&rows[0], &rows[1]}), -1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM JsTx")).toInt(), 0);
}

TEST_F(NoteFileIo, TheSubsystemsExportsAreTheRealOnes)
{
    addNote(QStringLiteral("甲"), "单次", "2024-01-02", "2024-01-02", 0, 0);
    AddRzToMdb(D("2024-05-03"), QStringLiteral("日志"));
    NotesServicesImpl impl;
    const QString js = file("记事自动备份.txt"), rz = file("日志自动备份.txt");
    EXPECT_TRUE(impl.OutJsToTxt(true, 0, sink(), js));
    // The empty dates do not matter here because the range flag before them is false.
    EXPECT_TRUE(impl.OutRzToTxt(true, false, false, false, QDate(), QDate(), sink(), rz));
    EXPECT_EQ(bytesOf(js).count('\n'), 1);
    EXPECT_EQ(bytesOf(rz), ToAnsi(QStringLiteral("2024-05-03\t日志\r\n")));
}

// ---- the work-log file ------------------------------------------------------------

TEST_F(WorkLogFileIo, ExportFormsRangesAndTexts)
{
    // The four flags of OutRzToTxt are backup, plain form, delete what was written, and limit to
    // the day range. The days are stored unsorted, and the first export expects them in the order
    // they were added.
    AddRzToMdb(D("2024-05-03"), QStringLiteral("开会>>签约"));
    AddRzToMdb(D("2024-04-30"), QStringLiteral("出差"));
    AddRzToMdb(D("2024-05-31"), QStringLiteral("总结"));
    const QString path = file("rz.txt");
    ASSERT_TRUE(OutRzToTxt(false, false, false, false, {}, {}, sink(), path));
    EXPECT_EQ(bytesOf(path), ToAnsi(QStringLiteral("2024-05-03\t开会>>签约\r\n2024-04-30\t出差\r\n2024-05-31\t总结\r\n")));
    EXPECT_EQ(said.last(), QStringLiteral("3条工作日志已导出到外部制表符分割的文本文件") + path);
    EXPECT_EQ(said.first(), QStringLiteral("工作日志导出到外部制表符分割的文本文件进行中...1"));

    // The plain form puts a blank in place of the tab and drops the >> mark. Both bounds belong to
    // the range, so 2024-05-31 is written while 2024-04-30 is not.
    ASSERT_TRUE(OutRzToTxt(false, true, false, true, D("2024-05-01"), D("2024-05-31"), sink(), path));
    EXPECT_EQ(bytesOf(path), ToAnsi(QStringLiteral("2024-05-03 开会签约\r\n2024-05-31 总结\r\n")));
    EXPECT_EQ(said.last(), QStringLiteral("2条工作日志成功已导出到外部文本文件") + path);

    ASSERT_TRUE(OutRzToTxt(false, false, false, true, D("2024-05-03"), D("2024-05-03"), sink(), path));
    EXPECT_EQ(bytesOf(path).count('\n'), 1);

    // An empty range still succeeds and empties the file. The message names the form that was
    // asked for, and a backup stays silent.
    ASSERT_TRUE(OutRzToTxt(false, true, false, true, D("2024-06-01"), D("2024-06-30"), sink(), path));
    EXPECT_EQ(bytesOf(path), QByteArray());
    EXPECT_EQ(said.last(), QStringLiteral("没有任何满足范围的工作日志可以导出到外部文本文件"));
    ASSERT_TRUE(OutRzToTxt(false, false, false, true, D("2024-06-01"), D("2024-06-30"), sink(), path));
    EXPECT_EQ(said.last(), QStringLiteral("没有任何满足范围的工作日志可以导出到外部制表符分割的文本文件"));
    said.clear();
    ASSERT_TRUE(OutRzToTxt(true, false, false, true, D("2024-06-01"), D("2024-06-30"), sink(), path));
    EXPECT_TRUE(said.isEmpty());
    ASSERT_TRUE(OutRzToTxt(true, false, false, false, {}, {}, sink(), path));
    EXPECT_EQ(said.last(), QStringLiteral("3条工作日志已自动备份到") + path);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Gzrz")).toInt(), 3);
}

TEST_F(WorkLogFileIo, AnArchiveDeletesExactlyWhatItWrote)
{
    AddRzToMdb(D("2024-05-03"), QStringLiteral("甲"));
    AddRzToMdb(D("2024-04-30"), QStringLiteral("乙"));
    AddRzToMdb(D("2024-05-31"), QStringLiteral("丙"));
    const QString missing = folder.path(QStringLiteral("nofolder/a.txt"));
    // The delete flag is set but the target cannot be written, so all 3 entries must remain;
    // losing them here would leave no copy at all.
    EXPECT_FALSE(OutRzToTxt(false, false, true, false, {}, {}, sink(), missing));
    EXPECT_EQ(said.last(), QStringLiteral("目标文件") + missing + QStringLiteral("不可访问,工作日志导出失败!"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Gzrz")).toInt(), 3);

    const QString path = file("archive.txt");
    // Only the two May entries are written, and only they are deleted; 乙 of 2024-04-30 stays in
    // the table. The next call has no range and takes the rest.
    ASSERT_TRUE(OutRzToTxt(false, false, true, true, D("2024-05-01"), D("2024-05-31"), sink(), path));
    EXPECT_EQ(bytesOf(path), ToAnsi(QStringLiteral("2024-05-03\t甲\r\n2024-05-31\t丙\r\n")));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(Content) FROM Gzrz")).toString(), QStringLiteral("乙"));
    ASSERT_TRUE(OutRzToTxt(false, true, true, false, {}, {}, sink(), path));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Gzrz")).toInt(), 0);
}

TEST_F(WorkLogFileIo, ADatabaseErrorKeepsTheEarlierFile)
{
    const QString path = file("kept.txt");
    put(path, "old");
    g().gCnLocal.exec(QStringLiteral("DROP TABLE Gzrz"));
    EXPECT_FALSE(OutRzToTxt(true, false, false, false, {}, {}, sink(), path));
    EXPECT_EQ(said.last(), QStringLiteral("共享冲突,工作日志自动备份到") + path + QStringLiteral("失败!"));
    EXPECT_EQ(bytesOf(path), QByteArray("old"));
    EXPECT_FALSE(OutRzToTxt(false, false, false, false, {}, {}, sink(), path));
    EXPECT_EQ(said.last(), QStringLiteral("共享冲突,工作日志导出到") + path + QStringLiteral("失败!"));
    // path is a file, so nothing can be created below it. The table is still missing as well, yet
    // the target is what gets reported, so its check takes precedence over the query failure.
    EXPECT_FALSE(OutRzToTxt(true, false, false, false, {}, {}, sink(), path + QStringLiteral("/x")));
    EXPECT_EQ(said.last(), QStringLiteral("目标文件") + path + QStringLiteral("/x不可访问,工作日志自动备份失败!"));
}

TEST_F(WorkLogFileIo, AnExportedFileImportsBackWithDuplicateDaysMarked)
{
    AddRzToMdb(D("2024-05-03"), QStringLiteral("  开会>>签约"));
    AddRzToMdb(D("2024-05-04"), QString(120, QChar(u'长')));
    const QString path = file("rz.txt");
    ASSERT_TRUE(OutRzToTxt(false, false, false, false, {}, {}, sink(), path));
    std::vector<RzImportRow> rows;
    ASSERT_EQ(ReadRzFile(path, rows), RzFileRead::Listed);
    ASSERT_EQ(rows.size(), 2u);
    // Work-log duplicates go by day alone, whereas notes are compared by their content.
    EXPECT_TRUE(rows[0].dup && rows[1].dup);  // both days are stored
    g().gCnLocal.exec(QStringLiteral("DELETE FROM Gzrz"));

    QByteArray bytes = bytesOf(path);
    // Adds a second entry for 2024-05-03 in another spelling, a line without a tab and a blank
    // line. Only the first of these can become a row.
    bytes += ToAnsi(QStringLiteral("2024/5/3\t又一条\r\n2024-05-03 plain\r\n\r\n"));
    put(path, bytes);
    ASSERT_EQ(ReadRzFile(path, rows), RzFileRead::Listed);
    // Three rows and not five, since a new read replaces what the vector held. rows[2] is a
    // duplicate of rows[0] by day although its text differs.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FALSE(rows[0].dup || rows[1].dup);
    EXPECT_TRUE(rows[2].dup);
    EXPECT_EQ(rows[0].text, QStringLiteral("开会>>签约"));
    ASSERT_EQ(RzImportCommit({&rows[0], &rows[1]}), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT Content FROM Gzrz WHERE Start='2024-05-04'")).toString(),
              QString(120, QChar(u'长')));
}

TEST_F(WorkLogFileIo, FilesThatListNothingOrFail)
{
    AddRzToMdb(D("2024-05-03"), QStringLiteral("甲"));
    const QString plain = file("plain.txt");
    ASSERT_TRUE(OutRzToTxt(false, true, false, false, {}, {}, sink(), plain));
    std::vector<RzImportRow> rows;
    // A plain export has no tab between day and text, so none of its lines is recognised as an
    // entry.
    EXPECT_EQ(ReadRzFile(plain, rows), RzFileRead::Empty);
    EXPECT_EQ(ReadRzFile(file("none.txt"), rows), RzFileRead::Failed);
    const QString tab = file("tab.txt");
    put(tab, ToAnsi(QStringLiteral("2024-05-05\t乙\r\n")));
    // The file itself is fine, but the stored days can no longer be looked up. This has its own
    // result, DupError, and gives no rows rather than unmarked ones.
    g().gCnLocal.exec(QStringLiteral("DROP TABLE Gzrz"));
    EXPECT_EQ(ReadRzFile(tab, rows), RzFileRead::DupError);
    EXPECT_TRUE(rows.empty());
}

TEST_F(WorkLogFileIo, LoneCrLinesAndUndecodableLines)
{
    const QString tab = file("tab.txt");
    // The 0xFF bytes are appended as a raw literal because they must not pass through ToAnsi. Of
    // the four lines, the third is dropped and the last counts although no break follows it.
    put(tab, ToAnsi(QStringLiteral("2024-05-05\t乙\r2024-05-06\t丙\r")) + "2024-05-07\t\xFF\xFF\r" +
                 ToAnsi(QStringLiteral("2024-05-08\t丁")));
    std::vector<RzImportRow> rows;
    ASSERT_EQ(ReadRzFile(tab, rows), RzFileRead::Listed);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].text, QStringLiteral("乙"));
    EXPECT_EQ(rows[1].text, QStringLiteral("丙"));
    EXPECT_EQ(rows[2].day, D("2024-05-08"));
}

TEST_F(WorkLogFileIo, AFailedInsertRollsBackTheImport)
{
    const QString tab = file("tab.txt");
    put(tab, ToAnsi(QStringLiteral("2024-05-05\t乙\r\n2024-05-06\t丙\r\n")));
    std::vector<RzImportRow> rows;
    ASSERT_EQ(ReadRzFile(tab, rows), RzFileRead::Listed);
    // The trigger lets 乙 in and aborts on 丙, so the failure comes after one successful insert. The
    // count of 0 then proves a rollback and not merely an early stop.
    g().gCnLocal.exec(QStringLiteral("CREATE TRIGGER no6 BEFORE INSERT ON Gzrz WHEN NEW.Content='丙' "
                                     "BEGIN SELECT RAISE(ABORT, 'no'); END"));
    EXPECT_EQ(RzImportCommit({&rows[0], &rows[1]}), -1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM Gzrz")).toInt(), 0);
}

}  // namespace
