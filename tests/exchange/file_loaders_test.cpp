/*
 * Checks how contact lists saved as text turn into records, settings and messages. Most tests
 * build lines or bytes in code, pass them to LoadContactLines, LoadContactFile or LoadV10Text, and
 * compare what comes back in a LoadedFile: the records in order, the counts, the error, and the
 * notice worded from it. The line loader takes a list already split, so encodings, line ends, file
 * names and sizes are tested through real files. Several tests reuse one LoadedFile, so they also
 * rely on a load replacing what the previous one left there.
 */
#include "exchange/contact_xls_out.h"
#include "exchange/file_loaders.h"
#include "exchange/preview_rows.h"
#include "exchange/section_lines.h"

#include "platform/ansi_codec.h"
#include "core/contact_backup.h"
#include "core/contact_cache.h"
#include "core/station.h"
#include "core/tab_type.h"
#include "support/test_contacts.h"
#include "support/test_db.h"
#include "support/user_text.h"

#include <QFile>
#include <functional>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A fixed moment handed to the loaders as the present, so that no result depends on the day the
// tests are run.
const QDateTime kLoadNow(QDate(2026, 5, 10), QTime(10, 0));

// Builds a settings line with a matching checksum: the tag, a TAB, the checksum, a TAB, then the
// values parted by TABs. The checksum is taken over the values joined with nothing between them,
// so neither the tag nor the TABs count in it. A test that changes a value in the finished line
// therefore leaves the old checksum beside it, which is how the damaged lines below are made.
QString cfgLine(const QString& tag, const QStringList& values)
{
    return tag + QLatin1Char('\t') + GetXorChk(values.join(QString())) + QLatin1Char('\t') +
           values.join(QLatin1Char('\t'));
}

// The values of a version line: eight pairs, sixteen in all, laid out as 类1, t1class, 类2, t2class
// and so on. Index 4 is thus 类3, the value the tests below blank or alter.
QStringList tabValues()
{
    QStringList v;
    for (int i = 1; i <= 8; ++i)
        v << QStringLiteral("类%1").arg(i) << QStringLiteral("t%1class").arg(i);
    return v;
}

// The name cell of each record, in the order the loader listed them, so that one comparison checks
// both which rows were taken and their order. It says nothing of whether a row is ticked; tests
// that need this look at the doubt.
QStringList names(const LoadedFile& f)
{
    QStringList n;
    for (const ImportRecord& r : f.records)
        n << r.columns[0];
    return n;
}

}  // namespace

// Settings lines stand before the contacts and are kept or dropped as one block, while the
// contacts below are read whatever happens to that block. The four loads share f, so the second
// and third also show that cfg is emptied, and the last that cfgDamaged is cleared again.
TEST(LoadContactLines, KeepsCheckedSettingsLinesAndTakesNamedContacts)
{
    // The version line of the file's own version comes first. The loads below show that without
    // it, or with it damaged, no other settings line is kept.
    const QString ver = cfgLine("[ver5.2]", tabValues());
    const QString kh = cfgLine("[khclass]", {QStringLiteral("销售部")});
    // The line is built with the checksum of 先生 and then made to hold 女士, so it has the right
    // shape and tag and fails by its checksum alone.
    QString badChenhu = cfgLine("[chenhu]", {QStringLiteral("先生")});
    badChenhu.replace(QStringLiteral("先生"), QStringLiteral("女士"));
    const QString other = cfgLine("[others16]", {"x"});  // a tag of another version
    // The titles line ends the settings. Of the four lines after it, the one that begins with a
    // TAB has an empty name cell and gives no record, so three records are expected from this list
    // in each load.
    const QStringList contacts{QStringLiteral("[姓名]\t[类别]"), QStringLiteral("甲"), QStringLiteral("\t空"),
                               QStringLiteral("乙"), cfgLine("[khclass]", {"z"})};
    LoadedFile f;
    ASSERT_TRUE(LoadContactLines(FileVersion::V52, QStringList{ver, kh, other} + contacts, true, "p", kLoadNow, f));
    // The [others16] line is left out without being called damage: a tag that does not belong to
    // this version is passed over, whereas a known tag with a wrong checksum spoils the block.
    EXPECT_EQ(f.cfg, (QStringList{ver, kh}));
    EXPECT_FALSE(f.cfgDamaged);
    // After the header a line that looks like a section is a contact line.
    EXPECT_EQ(names(f), (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), "[khclass]"}));

    // One damaged line spoils the whole block, which is kept from no line on;
    // the contacts are read all the same.
    ASSERT_TRUE(LoadContactLines(FileVersion::V52, QStringList{ver, kh, badChenhu, cfgLine("[tsclass]", {"y"})} + contacts,
                                 true, "p", kLoadNow, f));
    // Both ver and kh were good and stood before the bad line, and the [tsclass] line after it is
    // good as well, yet nothing is kept. Settings applied in part would mix with those already in
    // use.
    EXPECT_TRUE(f.cfg.isEmpty());
    EXPECT_TRUE(f.cfgDamaged);
    EXPECT_EQ(f.records.size(), 3u);

    // Now the version line itself is damaged: 类3 becomes 类9 under the old checksum. The undamaged
    // [khclass] line goes with it, and the result is damage, unlike a version line that is merely
    // of another version.
    QString flipped = ver;
    flipped.replace(QStringLiteral("类3"), QStringLiteral("类9"));
    ASSERT_TRUE(LoadContactLines(FileVersion::V52, QStringList{flipped, kh} + contacts, true, "p", kLoadNow, f));
    EXPECT_TRUE(f.cfg.isEmpty());
    EXPECT_TRUE(f.cfgDamaged);
    EXPECT_EQ(f.records.size(), 3u);

    // Sections without the file's own version line belong to another
    // version's file: passed over, no damage.
    ASSERT_TRUE(LoadContactLines(FileVersion::V52, QStringList{cfgLine("[ver5.1]", tabValues()), kh} + contacts, true,
                                 "p", kLoadNow, f));
    // cfgDamaged was true after the load before, so this also shows the flag being set anew by
    // each load.
    EXPECT_TRUE(f.cfg.isEmpty());
    EXPECT_FALSE(f.cfgDamaged);
}

// A version line can fail by what it holds as well as by its checksum. The blank is put in before
// cfgLine computes the checksum, so the two agree and only the empty-looking value is left to
// refuse the block.
TEST(LoadContactLines, VersionLineWithABlankTabValueKeepsNoSection)
{
    // Each version has its own tag, and the rule must hold for all three that are tried here.
    const struct {
        FileVersion v;
        const char* tag;
    } cases[] = {{FileVersion::V52, "[ver5.2]"}, {FileVersion::V51, "[ver5.1]"}, {FileVersion::V50, "[ver5.0]"}};
    for (const auto& c : cases) {
        QStringList values = tabValues();
        // Index 4 is 类3, the name of the third pair. A single space is used rather than an empty
        // string, so the check has to look past blanks.
        values[4] = " ";
        LoadedFile f;
        // No titles line stands between the settings and 甲, so this also shows that a contact may
        // follow the settings directly.
        ASSERT_TRUE(LoadContactLines(c.v, {cfgLine(c.tag, values), cfgLine("[khclass]", {"a"}), QStringLiteral("甲")},
                                     true, "p", kLoadNow, f));
        EXPECT_TRUE(f.cfg.isEmpty()) << c.tag;
        EXPECT_TRUE(f.cfgDamaged) << c.tag;
        EXPECT_EQ(f.records.size(), 1u);
    }
}

// What counts as a successful load when no contact is found. Settings are worth importing by
// themselves, and damaged settings still have something to report, so both return true with no
// records; a list with neither is an error.
TEST(LoadContactLines, SettingsAloneOrNothing)
{
    LoadedFile f;
    // The list holds a version line and the titles and no contact. The load succeeds on the one
    // settings line kept in cfg.
    EXPECT_TRUE(LoadContactLines(FileVersion::V51, {cfgLine("[ver5.1]", tabValues()), QStringLiteral("[姓名]")}, true,
                                 "p", kLoadNow, f));
    EXPECT_TRUE(f.records.empty());
    EXPECT_EQ(f.cfg.size(), 1);
    // A damaged block alone is read, so that the import can say what failed.
    QString bad = cfgLine("[ver5.1]", tabValues());
    // Cutting the last character turns t8class into t8clas while the checksum still covers the
    // whole word, so the line is damaged at its very end.
    bad.chop(1);
    EXPECT_TRUE(LoadContactLines(FileVersion::V51, {bad, QStringLiteral("[姓名]")}, true, "p", kLoadNow, f));
    EXPECT_TRUE(f.records.empty());
    // The caller learns of the failed settings from this flag and not from the return value, which
    // is true here.
    EXPECT_TRUE(f.cfgDamaged);

    // The wording of an empty list differs by version, and the tests hold it to the letter,
    // including its mix of full-width and plain commas. The leading p is the name passed to the
    // loader, which the messages quote.
    const struct {
        FileVersion v;
        const char* error;
    } cases[] = {{FileVersion::V52, "p中的1行都没有姓名,没有可导入的生日记录!"},
                 {FileVersion::V4x, "p为空，导入失败!"},
                 {FileVersion::V31, "p为空，导入失败!"},
                 {FileVersion::V20, "p文件为空,导入失败!"}};
    for (const auto& c : cases) {
        // Neither line gives a name: one is a lone TAB, the other a comma between blanks. Version
        // 5.2 also counts the rows that hold something but no name, and of these two lines it
        // counts one.
        EXPECT_FALSE(LoadContactLines(c.v, {"\t", " , "}, true, "p", kLoadNow, f));
        EXPECT_EQ(f.error, QString::fromUtf8(c.error));
    }
}

// Column 15 of a record says whether a greeting is to be sent. A 是 in the file is kept only where
// it can be acted on, with a mobile that reads as one and a day to send it; otherwise the loader
// stores 否. Which days will do depends on the version.
TEST(LoadContactLines, GreetingNeedsAMobileAndADate)
{
    LoadedFile f;
    // Valid mobile, only a wedding day.
    ASSERT_TRUE(LoadContactLines(FileVersion::V52,
                                 {QStringLiteral("甲\t\t\t13800138000\t\t\t\t2000-1-1\t\t\t\t\t\t\t\t是")}, true, "p",
                                 kLoadNow, f));
    // The cells are the mobile at index 3, the wedding day at 7 and the greeting at 15, with the
    // birthday at 5 left empty. In version 5.2 the wedding day is enough to keep 是.
    EXPECT_EQ(f.records[0].columns[15], QStringLiteral("是"));
    // Here the birthday is given at index 5, but 12345 is no mobile number, so the 是 at index 15
    // is turned into 否.
    ASSERT_TRUE(LoadContactLines(FileVersion::V52, {QStringLiteral("甲\t\t\t12345\t\t2000-1-1\t\t\t\t\t\t\t\t\t\t是")},
                                 true, "p", kLoadNow, f));
    EXPECT_EQ(f.records[0].columns[15], QStringLiteral("否"));
    // Older versions need the birthday.
    ASSERT_TRUE(LoadContactLines(FileVersion::V31, {QStringLiteral("甲\t\t13800138000\t\t\t\t\t是")}, false, "p", kLoadNow, f));
    // Version 3.1 lines are narrower: the mobile is the third cell, the birthday the fifth and the
    // greeting the eighth. The loader moves each to the place the records share, so the greeting
    // is still looked up at column 15.
    EXPECT_EQ(f.records[0].columns[15], QStringLiteral("否"));
    // The same line with 2000-1-1 in its fifth cell. The birthday is the only thing added, so it
    // alone accounts for the change from 否 to 是.
    ASSERT_TRUE(LoadContactLines(FileVersion::V31, {QStringLiteral("甲\t\t13800138000\t\t2000-1-1\t\t\t是")}, false, "p",
                                 kLoadNow, f));
    EXPECT_EQ(f.records[0].columns[15], QStringLiteral("是"));
}

// A version 1.0 record is seven items, either parted by commas on one line or each on a line of
// its own. Both layouts must give the same record, so the loader has to count items and cannot
// take a line end for the end of a record.
TEST(LoadV10Text, ItemsOnOneLineOrOnSeven)
{
    // The items in order: name, category, an empty one, the solar date, the lunar date, the
    // calendar to remind by, and a number. The two dates differ on purpose, so that the stored
    // birthday shows which of them was taken.
    const QString items[] = {"\"客户甲\"", "\"同事\"", "\"\"", "\"公历1980年 05月03日\"", "\"农历1980年 03月18日\"",
                             "\"按公历提醒\"", "7"};
    // The same items are joined in both ways in one loop, so the two texts can differ only in what
    // parts the items.
    QString oneLine, seven;
    for (const QString& i : items) {
        oneLine += (oneLine.isEmpty() ? QString() : QStringLiteral(",")) + i;
        seven += i + QStringLiteral("\r\n");
    }
    for (const QString& text : QStringList{oneLine + QStringLiteral("\r\n"), seven}) {
        LoadedFile f;
        ASSERT_TRUE(LoadV10Text(text, f)) << f.error.toStdString();
        ASSERT_EQ(f.records.size(), 1u);
        // The quotes and the words 公历 and 农历 are stripped and the date is rewritten, so 公历1980年
        // 05月03日 becomes 1980-05-03. The greeting at 15 is 否, since no item of this format
        // supplies it.
        const PreviewCells& c = f.records[0].columns;
        EXPECT_EQ(c[0], QStringLiteral("客户甲"));
        EXPECT_EQ(c[1], QStringLiteral("同事"));
        EXPECT_EQ(c[5], QStringLiteral("1980-05-03"));
        EXPECT_EQ(c[6], QStringLiteral("按公历提醒"));
        EXPECT_EQ(c[14], QStringLiteral("7"));
        EXPECT_EQ(c[15], QStringLiteral("否"));
    }
    // Only the sixth item changes, and the birthday moves from 1980-05-03 to 1980-03-18: the item
    // that names the calendar decides which of the two dates is stored.
    LoadedFile f;
    QString lunar = oneLine;
    lunar.replace(QStringLiteral("按公历提醒"), QStringLiteral("按农历提醒"));
    ASSERT_TRUE(LoadV10Text(lunar, f));
    EXPECT_EQ(f.records[0].columns[5], QStringLiteral("1980-03-18"));
    EXPECT_EQ(f.records[0].columns[6], QStringLiteral("按农历提醒"));

    // A blank between the quotes counts as no name. One such record refuses the whole file, and
    // the message gives its number counted from 0, hence 第0记录 for the first.
    QString noName = oneLine;
    noName.replace(QStringLiteral("客户甲"), QStringLiteral(" "));
    EXPECT_FALSE(LoadV10Text(noName, f));
    EXPECT_EQ(f.error, QStringLiteral("v1.0生日数据库文件格式致命错,第0记录的生日名称为空或者公历生日格式不对,导入失败!"));
    // A good record is followed by one that stops after two items. The leftover items do not make
    // a record, and the load fails as a whole instead of returning the first record alone.
    EXPECT_FALSE(LoadV10Text(oneLine + QStringLiteral("\r\n\"乙\",\"x\""), f));
    EXPECT_EQ(f.error, QStringLiteral("从v1.0生日文件(natus.txt)导入生日记录失败!"));
    // The last item must be within range: 7 is read above, 70000 is refused. The replacement works
    // on a copy, so oneLine keeps its good form.
    EXPECT_FALSE(LoadV10Text(QString(oneLine).replace(QStringLiteral(",7"), QStringLiteral(",70000")), f));
}

// For version 1.0 the file's name is checked before its text. The three files hold the same bytes,
// so a different result can come only from the name.
TEST(LoadContactFile, VersionOneNameEndingAndFileFixture)
{
    QTemporaryDir dir;
    const QString text = QStringLiteral("\"甲\",\"\",\"\",\"公历1980年 05月03日\",\"\",\"按公历提醒\",3\r\n");
    for (const char* name : {"natus.txt", "oldNATUS.TXT", "natus.txt.bak"}) {
        // The file object lives for one turn of the loop. Its destructor closes it and writes out
        // what is buffered, so the text is on disk before the loads below begin.
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ToAnsi(text));
    }
    LoadedFile f;
    // The name has to end in natus.txt without regard to case, and something may stand before it:
    // oldNATUS.TXT passes, while natus.txt.bak fails because it ends in something else.
    EXPECT_TRUE(LoadContactFile(FileVersion::V10, dir.filePath("natus.txt"), kLoadNow, f));
    EXPECT_TRUE(LoadContactFile(FileVersion::V10, dir.filePath("oldNATUS.TXT"), kLoadNow, f));
    EXPECT_FALSE(LoadContactFile(FileVersion::V10, dir.filePath("natus.txt.bak"), kLoadNow, f));
    EXPECT_EQ(f.error, QStringLiteral("v1.0生日文件应该是natus.txt,导入失败!"));

    // A list kept among the test data, read as version 5.2. The count depends on that file, so
    // adding a contact to it means changing the number here.
    ASSERT_TRUE(LoadContactFile(FileVersion::V52, TestDataFile(QStringLiteral("exchange/contacts_v52.txt")), kLoadNow, f));
    EXPECT_EQ(f.records.size(), 9u);
    // A file that does not exist gives the version's general failure message, not the message for
    // an empty list.
    EXPECT_FALSE(LoadContactFile(FileVersion::V52, dir.filePath("none.txt"), kLoadNow, f));
    EXPECT_EQ(f.error, QStringLiteral("从v5.2导出的制表符分割的文本文件(*.txt)导入生日记录失败!"));
}

// A text backup of the contacts is read one way: the start counts as many
// contacts in it as the import reads, in whatever encoding an editor saved
// it again, lines without a name and all.
TEST(LoadContactFile, ATextBackupHoldsTheContactsTheImportReadsInEveryEncoding)
{
    // The folder comes before the station so that it is destroyed after it: locals are destroyed
    // in reverse order, and the station works on a database inside the folder.
    TestFolder folder;
    const QString db = folder.newDb();
    Station station;
    StationScope scope(station);
    // A fatal assertion inside a helper returns only from the helper. The macro carries it up and
    // ends this test, which could not go on without an open station.
    ASSERT_NO_FATAL_FAILURE(OpenStation(station, db));
    {
        // The contacts are added through a connection of their own, confined to this block, so it
        // is gone before the calls below read the database.
        Db cn;
        ASSERT_TRUE(cn.open(db, DbDefaultKey()));
        ASSERT_TRUE(AddGeneratedContacts(cn, 25));
    }
    // Both calls must report success before the backup is looked for. The test writes no backup
    // itself; the one of turn 1, opened next, is there as a result of the calls above.
    ASSERT_EQ(GetTabTypeFromMdb(), 1);
    ASSERT_EQ(GetBirthFromMdb(), 1);
    const QString written = BirthBackupFileOfTurn(BirthBackupBase(), 1);
    QFile backup(written);
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    // The backup is decoded once, so the loop can save the same text again in each encoding an
    // editor might choose.
    const QString text = FromAnsi(backup.readAll());
    backup.close();
    // A row with a mobile and a category whose name is an ordinary blank and a wide one. Four
    // cells are written and 46 TABs added, which brings the line to 50 cells, the width of a 5.2
    // row.
    const QString noName = QStringLiteral(" 　\t客户\t\t13900000000") + QString(46, QLatin1Char('\t')) + QStringLiteral("\r\n");
    // Each encoding is tried with the text as written and with a longer one: after the backup come
    // the nameless row, a row of empty cells, and the backup's lines again without its first, the
    // titles. The two counts below must then agree across rows that are no contacts.
    for (const QString& encoding : UserTextEncodings())
        for (const QString& saved : QStringList{text, text + noName + QStringLiteral("\t\t\r\n") + text.section(QStringLiteral("\r\n"), 1)}) {
            const QString path = folder.path(QStringLiteral("生日自动备份1.txt"));
            QFile f(path);
            // The path is the same in each turn, so the file is truncated; otherwise the tail of a
            // longer text would stay behind a shorter one.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(InEncoding(saved, encoding));
            f.close();
            LoadedFile loaded;
            ASSERT_TRUE(LoadContactFile(FileVersion::V52, path, kLoadNow, loaded)) << loaded.error.toStdString();
            // The count made at the start and the records of the import come from separate
            // functions. Should they part, the start would judge a backup by a number the import
            // cannot deliver.
            EXPECT_EQ(BirthBackupContacts(path), int(loaded.records.size())) << encoding.toStdString();
            // A floor under the equality above, which two functions that both found nothing would
            // also satisfy. The backup holds the 25 generated contacts, and the longer text holds
            // them twice.
            EXPECT_GE(loaded.records.size(), 25u) << encoding.toStdString();
        }
}

// A version-5.2 list saved as text by a spreadsheet: its caption and titles
// are no contacts, and its quoted cells are read as it wrote them; a row of
// values without a name is counted. The program's own file keeps its values
// as they are, quotes and all.
TEST(LoadContactLines, AListSavedAsTextReadsLikeItsWorkbook)
{
    // The titles in the order the program exports them. A first line like this marks the list as
    // one saved from a sheet, whose quoted cells are to be unquoted.
    const QString titles = BirthXlsColumns().join(QLatin1Char('\t'));
    // Lays out a 50-cell row from pairs of index and text, leaving the other cells empty. An index
    // must be below 50, as the list is not grown here.
    const auto line = [](std::initializer_list<std::pair<int, const char*>> cells) {
        QStringList c(50);
        for (const auto& [at, text] : cells)
            c[at] = QString::fromUtf8(text);
        return c.join(QLatin1Char('\t'));
    };
    // 张三 has an address with a line break in quotes and a remark with doubled quotes, as
    // spreadsheets write them. The company of 李四 begins with a quote that closes before the cell
    // ends, so it is not a quoted cell and stays as it is. The nameless row has only a mobile.
    const QString zhang = line({{0, "张三"}, {21, "\"文三路1号\n2楼\""}, {24, "\"他说\"\"好\"\"\""}}),
                  li = line({{0, "李四"}, {20, "\"甲\"公司"}, {17, "\"小李\""}}), nameless = line({{3, "13900001111"}});
    // The expected rows are one string, with contacts parted by semicolons and fields by bars, so
    // a field that slips into its neighbour shows up at once.
    struct Case {
        const char* what;
        QStringList lines;
        const char* rows;  // name|company|address|remark|nickname of each contact
        int nameless;
    };
    // The address is stored on one line, its break turned into a blank, and the full value is
    // added to the remark with the break as >>, so nothing is lost. The last case starts with the
    // bracketed titles of the program's own files, and there the same kind of quotes are kept as
    // part of the value.
    const Case cases[] = {
        {"titles of a sheet", {titles, zhang, li}, "张三||文三路1号 2楼|他说\"好\">>地址:文三路1号>>2楼|;李四|\"甲\"公司|||小李", 0},
        {"a caption above", {QStringLiteral("2026年客户名单"), titles, zhang, nameless, li},
         "张三||文三路1号 2楼|他说\"好\">>地址:文三路1号>>2楼|;李四|\"甲\"公司|||小李", 1},
        {"no titles", {zhang, li}, "张三||文三路1号 2楼|他说\"好\">>地址:文三路1号>>2楼|;李四|\"甲\"公司|||小李", 0},
        {"the program's own titles",
         {QStringLiteral("[姓名]\t[类别]"), line({{0, "张三"}, {24, "\"老客户\"\"\""}}), li},
         "张三|||\"老客户\"\"\"|;李四|\"甲\"公司|||\"小李\"", 0},
    };
    for (const Case& c : cases) {
        LoadedFile f;
        // The name of the case and the error are printed on failure, since the assertion ends the
        // loop and the later cases are not run.
        ASSERT_TRUE(LoadContactLines(FileVersion::V52, c.lines, true, "p", kLoadNow, f)) << c.what << f.error.toStdString();
        QStringList got;
        for (const ImportRecord& r : f.records)
            got << QStringList{r.columns[0], r.columns[20], r.columns[21], r.beizhu, r.columns[17]}.join('|');
        EXPECT_EQ(got.join(';'), QString::fromUtf8(c.rows)) << c.what;
        // A row with values but no name is neither a contact nor an error. It is counted so that
        // the user can be told of it.
        EXPECT_EQ(f.nameless, c.nameless) << c.what;
    }

    // Titles out of the export's order refuse the list, naming the column.
    LoadedFile f;
    // A 序号 column put in front shifts every value by one, which would store names as categories.
    // The loader refuses the list at the first title that is out of place and tells both the title
    // found and the one expected.
    EXPECT_FALSE(LoadContactLines(FileVersion::V52, {QStringLiteral("序号\t") + titles, QStringLiteral("1\t") + zhang},
                                  true, "p", kLoadNow, f));
    EXPECT_EQ(f.error, QStringLiteral("从v5.2导出的制表符分割的文本文件(*.txt)导入生日记录失败!第1行第1列的标题是\"序号\","
                                      "应为本软件导出的\"姓名\",各列须按导出时的顺序排列!"));
    // The titles line is not counted among the rows without a name: two lines are given and the
    // message speaks of one.
    EXPECT_FALSE(LoadContactLines(FileVersion::V52, {titles, nameless}, true, "p", kLoadNow, f));
    EXPECT_EQ(f.error, QStringLiteral("p中的1行都没有姓名,没有可导入的生日记录!"));

    // A list whose values commas part, named .txt, says so rather than list
    // its lines as the sheet's heading.
    const QString csvTitles = BirthXlsColumns().join(QLatin1Char(','));
    // Two lists whose cells are parted by commas, one with titles and one without. In the second,
    // 王五 has no comma at all, so a single line without one must not hide what the others show.
    for (const QStringList& lines :
         {QStringList{csvTitles, QStringLiteral("张三,客户,,13900001111"), QStringLiteral("李四,客户,,13900002222")},
          QStringList{QStringLiteral("张三,客户,,13900001111"), QStringLiteral("李四,客户,,13900002222"), QStringLiteral("王五")}}) {
        // Read as text with TABs, each line would be one long name. Refusing it with advice on how
        // to save the list again is more use than importing such names.
        EXPECT_FALSE(LoadContactLines(FileVersion::V52, lines, true, "p", kLoadNow, f));
        EXPECT_EQ(f.error, QStringLiteral("从v5.2导出的制表符分割的文本文件(*.txt)导入生日记录失败!文件中各列以逗号分隔,"
                                          "不是制表符分隔的文本文件!请用Excel或LibreOffice打开后,另存为\"文本文件(制表符分隔)\"再导入!"));
    }
    // A note of a list of names that commas part is a note.
    ASSERT_TRUE(LoadContactLines(FileVersion::V52, {QStringLiteral("张三"), QStringLiteral("李四"),
                                                    QStringLiteral("王五"), QStringLiteral("注:张三,李四,王五为新会员")},
                                 true, "p", kLoadNow, f));
    // Three names hold no comma and one line holds two. The note is listed as a fourth record, so
    // the commas in it did not turn the list into a refused one.
    EXPECT_EQ(f.records.size(), 4u);
}

// A text file holds as many contacts as a workbook, of every version; one
// more refuses it, with the cause. Lines of one value above titles that
// never come are such contacts too, however many; above titles they are
// their caption, counted.
TEST(LoadContactLines, ATextFileHoldsAsManyContactsAsAWorkbook)
{
    // The limit is tried with lines of several cells, lines of a single name, and a word that
    // reads as a subtotal, and in five versions. It must hold whichever path through the loader
    // the lines take.
    const struct {
        FileVersion v;
        const char* line;  // %1 the contact's number
    } cases[] = {
        {FileVersion::V52, "客%1\t客户"},
        {FileVersion::V52, "客%1"},
        {FileVersion::V52, "小计"},
        {FileVersion::V51, "客%1"},
        {FileVersion::V50, "客%1"},
        {FileVersion::V31, "客%1"},
        {FileVersion::V20, "客%1"},
    };
    for (const auto& c : cases) {
        QStringList lines;
        // Lines are made up to exactly the limit. 小计 has no %1 to replace, so that case is the
        // same line throughout, and repeated lines count as separate rows.
        for (int i = 0; i < kWorkbookMaxContacts; ++i)
            lines << QString::fromUtf8(c.line).replace(QStringLiteral("%1"), QString::number(i));
        LoadedFile f;
        // The limit itself is still accepted; the refusal begins beyond it.
        ASSERT_TRUE(LoadContactLines(c.v, lines, true, "p", kLoadNow, f)) << c.line << f.error.toStdString();
        EXPECT_EQ(f.records.size(), size_t(kWorkbookMaxContacts)) << c.line;
        // The last line is repeated twice more, which takes the list past the limit in every case.
        lines << lines.back() << lines.back();
        EXPECT_FALSE(LoadContactLines(c.v, lines, true, "p", kLoadNow, f)) << c.line;
        // A refused list leaves no records behind, not even those that would have fitted, so a
        // caller cannot import a part by mistake.
        EXPECT_TRUE(f.records.empty());
        EXPECT_EQ(f.error, LoaderTitle(c.v) + QStringLiteral("失败!文件过大,超出可导入的范围(最多65535条生日记录)!"))
            << c.line;
    }

    // Version 1.0 goes through its own loader, so its limit is tested apart. One record more than
    // allowed is enough here.
    QString many;
    for (int i = 0; i < kWorkbookMaxContacts + 1; ++i)
        many += QStringLiteral("\"客%1\",\"\",\"\",\"公历1980年 05月03日\",\"\",\"按公历提醒\",3\r\n").arg(i);
    LoadedFile f;
    EXPECT_FALSE(LoadV10Text(many, f));
    EXPECT_EQ(f.error, QStringLiteral("从v1.0生日文件(natus.txt)导入生日记录失败!文件过大,超出可导入的范围(最多65535条生日记录)!"));

    // 70000 lines of one value are more than the limit, yet they are captions once the titles turn
    // up. The loader cannot refuse the list on its count of lines; it has to know first whether
    // titles follow.
    QStringList titled;
    for (int i = 0; i < 70000; ++i)
        titled << QStringLiteral("说明%1").arg(i);
    titled << BirthXlsColumns().join(QLatin1Char('\t')) << QStringLiteral("甲\t客户");
    ASSERT_TRUE(LoadContactLines(FileVersion::V52, titled, true, "p", kLoadNow, f)) << f.error.toStdString();
    // Only the row under the titles is a contact. The 70000 above it are told as a number in
    // captions.
    EXPECT_EQ(names(f), QStringList{QStringLiteral("甲")});
    EXPECT_EQ(f.captions, 70000);
}

// A file that is UTF-8 but for a stray byte is read as UTF-8, and the preview
// names the byte's line; every text file's preview says its encoding.
TEST(LoadContactFile, AFileOfUtf8ButForAByteIsUtf8AndThePreviewSaysSo)
{
    // How the encoding is chosen and told. The same two rows are saved as UTF-8, as the program's
    // code page, and as UTF-8 with one byte that does not belong there.
    QTemporaryDir dir;
    const struct {
        QByteArray bytes;
        const char* notice;
    } cases[] = {
        {QStringLiteral("张三\t客户\r\n李四\t同事\r\n").toUtf8() + "Ren\xE9\t\xE5\xAE\xA2\r\n",
         "文件按UTF-8编码读入,其中有1个字节不是UTF-8编码的字符(第3行),已读作\"\uFFFD\",请核对!"},
        {QStringLiteral("张三\t客户\r\n李四\t同事\r\n").toUtf8(), "文件按UTF-8编码读入。"},
        {ToAnsi(QStringLiteral("张三\t客户\r\n李四\t同事\r\n")), "文件按GB18030编码读入。"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("list.txt");
        // One path serves all the cases, so the file is emptied on opening and closed before it is
        // loaded.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        LoadedFile f;
        ASSERT_TRUE(LoadContactFile(FileVersion::V52, path, kLoadNow, f)) << f.error.toStdString();
        // Only the first two names are compared, because the first case has a third row whose name
        // contains the replacement character.
        EXPECT_EQ(names(f).mid(0, 2), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")})) << c.notice;
        // RowsNotices gives the notices as a list, and the text must equal one whole entry. A
        // notice with more words in it, such as the one on the bad byte, does not pass for the
        // plain one.
        EXPECT_TRUE(RowsNotices(f).contains(QString::fromUtf8(c.notice))) << RowsNotice(f).toStdString();
    }
}

namespace {

// A text file's bytes, loaded as version 5.2.
bool loadBytes(const QByteArray& bytes, LoadedFile& f, FileVersion v = FileVersion::V52)
{
    // The folder is removed when the function returns, by which time the load has finished with
    // the file.
    QTemporaryDir dir;
    const QString path = dir.filePath("list.txt");
    QFile file(path);
    // A file that cannot be written gives false just as a refused list does. Tests that expect a
    // refusal therefore compare f.error as well, which tells the two apart.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    // Closing writes out the buffer, so the loader finds the whole content.
    file.close();
    return LoadContactFile(v, path, kLoadNow, f);
}

// Lines of contacts "王<i>" with a mobile, each ended by `end(i)`.
QByteArray contactLines(int from, int to, const std::function<const char*(int)>& end)
{
    // The number fills both places: i = 49 gives 王49 with the mobile 13900000049. It is padded to
    // four digits, so the mobile has eleven as long as i stays below 10000. The range leaves out
    // `to`, which lets two calls join without a gap or a repeat.
    QByteArray b;
    for (int i = from; i < to; ++i)
        b += QStringLiteral("王%1\t客户\t\t1390000%2").arg(i).arg(i, 4, 10, QLatin1Char('0')).toUtf8() + end(i);
    return b;
}

}  // namespace

// The line ends a text file holds, as written: every line a person or a
// program wrote is a row (LibreOffice reads each of these files so), a line
// break a spreadsheet quoted within a cell is the cell's, and a file whose
// lines ended in more than one way says so, naming how many of each.
TEST(LoadContactFile, EachLineEndAsWrittenIsARow)
{
    // The ends used by most cases. A case that mixes them passes a function that looks at the
    // index and returns another end for one line.
    const auto lf = [](int) { return "\n"; };
    const auto crlf = [](int) { return "\r\n"; };
    // Both kinds of titles are tried, because a list under the export's titles has quoted cells
    // and one under the program's own titles does not, and the ends must be told the same way in
    // both.
    const QByteArray exportTitles = BirthXlsColumns().join(QLatin1Char('\t')).toUtf8();
    const QByteArray ownTitles = BirthBackupTitles().join(QLatin1Char('\t')).toUtf8();
    const struct {
        const char* what;
        QByteArray bytes;
        int rows;               // contacts read, named 王0 and on in order
        // Part of the notice is enough, so the cases can leave out the sentence around the counts.
        // A file whose lines all end alike, even in a bare CR, must not mention line ends at all.
        const char* said;       // in the notice; empty: nothing of line ends
        // The quoted cell follows the mobile at index 3 by 21 TABs, which puts it at 24, the
        // remark. Its break is kept as >>, and it is counted neither as a row nor as an end unlike
        // the others, so these cases expect a silent notice.
        QStringList values;     // of a quoted cell: the first row's remark
    } cases[] = {
        {"LF lines, one of CR LF", contactLines(0, 100, [](int i) { return i == 49 ? "\r\n" : "\n"; }), 100,
         "文件中各行的换行符不一致(99行以LF结尾;1行以CR LF结尾,如第50行),每个换行符都已读作一行的结束", {}},
        {"two lists joined, LF then CR LF", contactLines(0, 50, lf) + contactLines(50, 100, crlf), 100,
         "(50行以LF结尾;50行以CR LF结尾,如第51行)", {}},
        {"the first of 1,000 lines CR LF", contactLines(0, 1000, [](int i) { return i == 0 ? "\r\n" : "\n"; }), 1000,
         "(999行以LF结尾;1行以CR LF结尾,如第1行)", {}},
        {"a bare CR in a file of LF lines", contactLines(0, 10, [](int i) { return i == 4 ? "\r" : "\n"; }), 10,
         "(9行以LF结尾;1行以CR结尾,如第5行)", {}},
        {"a lone LF in a file of CR LF lines", contactLines(0, 10, [](int i) { return i == 4 ? "\n" : "\r\n"; }), 10,
         "(9行以CR LF结尾;1行以LF结尾,如第5行)", {}},
        {"the export's titles, LF and one CR LF",
         exportTitles + "\n" + contactLines(0, 100, [](int i) { return i == 49 ? "\r\n" : "\n"; }), 100,
         "(100行以LF结尾;1行以CR LF结尾,如第51行)", {}},
        {"the program's own titles, CR LF and LF",
         ownTitles + "\r\n" + contactLines(0, 20, [](int i) { return i < 10 ? "\r\n" : "\n"; }), 20,
         "(11行以CR LF结尾;10行以LF结尾,如第12行)", {}},
        {"CR LF lines", contactLines(0, 10, crlf), 10, "", {}},
        {"LF lines", contactLines(0, 10, lf), 10, "", {}},
        {"CR lines", contactLines(0, 10, [](int) { return "\r"; }), 10, "", {}},
        // A value's line break as a spreadsheet writes it: within quotes.
        {"Excel's text: CR LF lines, an LF within a quoted cell",
         exportTitles + "\r\n" + QStringLiteral("王0\t客户\t\t13900000000").toUtf8() + QByteArray(21, '\t') +
             "\"第一行\n第二行\"\r\n" + contactLines(1, 3, crlf),
         3, "", {QStringLiteral("第一行>>第二行")}},
        {"LF lines, a CR LF within a quoted cell",
         exportTitles + "\n" + QStringLiteral("王0\t客户\t\t13900000000").toUtf8() + QByteArray(21, '\t') +
             "\"第一行\r\n第二行\"\n" + contactLines(1, 3, lf),
         3, "", {QStringLiteral("第一行>>第二行")}},
    };
    for (const auto& c : cases) {
        LoadedFile f;
        ASSERT_TRUE(loadBytes(c.bytes, f)) << c.what << " " << f.error.toStdString();
        QStringList expected;
        // Names 王0, 王1 and so on up to the count. Two lines run together or one split in two would
        // break this sequence, so the comparison catches both.
        for (int i = 0; i < c.rows; ++i)
            expected << QStringLiteral("王%1").arg(i);
        EXPECT_EQ(names(f), expected) << c.what;
        // In the cases without a quoted cell every remark must be empty; text found there would
        // mean that a following line was drawn into the row.
        for (const ImportRecord& r : f.records)
            EXPECT_TRUE(r.beizhu.isEmpty() || !c.values.isEmpty()) << c.what << " " << r.beizhu.toStdString();
        // An EXPECT does not stop the test, so the records are checked for being empty before the
        // first one is read.
        if (!c.values.isEmpty() && !f.records.empty()) {
            EXPECT_TRUE(f.records[0].beizhu.contains(c.values[0])) << c.what << " " << f.records[0].beizhu.toStdString();
        }
        // The ends are told in the notice and not in the error: a file of mixed ends is still
        // imported in full.
        const QString notice = RowsNotice(f);
        if (*c.said) {
            EXPECT_TRUE(notice.contains(QString::fromUtf8(c.said))) << c.what << " " << notice.toStdString();
        } else {
            EXPECT_FALSE(notice.contains(QStringLiteral("换行符"))) << c.what << " " << notice.toStdString();
        }
    }
}

// A list whose values commas part is refused, saying so, whatever TABs its
// quoted cells or a few of its lines hold; a list of TABs whose values
// hold commas is read.
TEST(LoadContactFile, CommaSeparatedTextIsRefusedSayingSo)
{
    // The whole message is compared. The way out it offers, saving the list as text parted by
    // TABs, is the part the user needs.
    const QString refused = QStringLiteral("从v5.2导出的制表符分割的文本文件(*.txt)导入生日记录失败!文件中各列以逗号分隔,"
                                           "不是制表符分隔的文本文件!请用Excel或LibreOffice打开后,另存为\"文本文件(制表符分隔)\"再导入!");
    // Three lists parted by commas that test the decision from different sides: TABs inside quoted
    // cells, TABs on a few lines only, and no TAB at all.
    QByteArray quotedTabs = "姓名,备注,手机\r\n", tabOnATenth = "姓名,手机\r\n", nameAndMobile = "姓名,手机\r\n";
    for (int i = 0; i < 50; ++i) {
        // Each line has one TAB, but it stands between quotes within 备注 and so parts no cells.
        // Counting TABs without regard to quotes would take this for a list the loader can read.
        quotedTabs += QStringLiteral("王%1,\"秀\t客户\",1390000%2\r\n").arg(i).arg(i, 4, 10, QLatin1Char('0')).toUtf8();
        // A TAB is added where i is divisible by 10, so 5 of the 50 lines have one. That is too
        // few to make the list one of TABs.
        tabOnATenth += QStringLiteral("王%1%2,1390000%3\r\n").arg(i).arg(i % 10 == 0 ? "\t" : "").arg(i, 4, 10, QLatin1Char('0')).toUtf8();
        nameAndMobile += QStringLiteral("王%1,1390000%2\n").arg(i).arg(i, 4, 10, QLatin1Char('0')).toUtf8();
    }
    // The opposite case: the cells are parted by TABs, and one value is an entry with four commas
    // of its own. The list must be read although every line has commas in it.
    QByteArray tabsWithCommas;
    for (int i = 0; i < 10; ++i)
        tabsWithCommas += QStringLiteral("王%1\t客户\t\t13900000000\t\t\t\t\t\t\t\t\t2024-01-05,购物,,+100,\r\n").arg(i).toUtf8();
    // The list of name and mobile is also given in the code page, so the decision is shown not to
    // depend on the encoding. The last case has commas in a note only and is read.
    const struct {
        const char* what;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"quoted cells holding a TAB", quotedTabs, false},
        {"a TAB on one line in ten", tabOnATenth, false},
        {"姓名,手机", nameAndMobile, false},
        {"姓名,手机 in the code page", ToAnsi(QString::fromUtf8(nameAndMobile)), false},
        {"a list of TABs whose values hold commas", tabsWithCommas, true},
        {"names and a note of commas", QStringLiteral("张三\n李四\n王五\n注:张三,李四,王五为新会员\n").toUtf8(), true},
    };
    for (const auto& c : cases) {
        LoadedFile f;
        EXPECT_EQ(loadBytes(c.bytes, f), c.read) << c.what;
        // For the lists that are read, the error must be empty, so a success leaves no message
        // behind to be shown.
        EXPECT_EQ(f.error, c.read ? QString() : refused) << c.what;
        // Every version of text files says the same.
        if (!c.read) {
            // The same bytes are refused as version 3.1 with the same words. Only the version in
            // the title differs, which the replacement below accounts for.
            EXPECT_FALSE(loadBytes(c.bytes, f, FileVersion::V31)) << c.what;
            EXPECT_EQ(f.error, QString(refused).replace(QStringLiteral("v5.2"), QStringLiteral("v3.1"))) << c.what;
        }
    }
}

// What a text file is before its lines are read: UTF-16 without its mark
// read as UTF-16; a workbook named .txt refused, naming it and what to do;
// a file larger than any list an import holds refused by its size, unread.
TEST(LoadContactFile, WhatAFileIsIsToldBeforeItsLinesAreRead)
{
    // A short list with Chinese names, TABs and CR LF, to be written as UTF-16 without the mark
    // that usually announces it.
    const QString list = QStringLiteral("张三\t客户\t\t13900000000\r\n李四\t同事\r\n");
    QByteArray le;
    // The low byte of each unit is written before the high one. With no mark in front, the loader
    // has to tell the encoding from the bytes themselves.
    for (const QChar c : list)
        le += char(c.unicode() & 0xFF), le += char(c.unicode() >> 8);
    LoadedFile f;
    ASSERT_TRUE(loadBytes(le, f)) << f.error.toStdString();
    EXPECT_EQ(names(f), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    // The encoding is kept in the result, from where the preview can tell it.
    EXPECT_EQ(f.encoding, QStringLiteral("UTF-16"));

    const QString title = QStringLiteral("从v5.2导出的制表符分割的文本文件(*.txt)导入生日记录失败!");
    // The length is given because the literal contains a zero byte, at which the array would
    // otherwise end. The message tells the user to rename the file, as a workbook exported by the
    // program can then be imported as it is.
    EXPECT_FALSE(loadBytes(QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + "[Content_Types].xml", f));
    EXPECT_EQ(f.error, title + QStringLiteral("文件不是文本文件,而是Excel工作簿(.xlsx)或其他压缩文件!如果是本软件导出的Excel工作簿,"
                                              "请把文件名末尾的.txt改为.xlsx,在文件类型中选\"Excel文件\"后再导入!"));
    // This kind of workbook gets different advice: to be saved again as text. It is loaded as
    // version 4.x, so the test also shows the check being made outside 5.2, under that version's
    // own title.
    EXPECT_FALSE(loadBytes(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10), f, FileVersion::V4x));
    EXPECT_EQ(f.error, QStringLiteral("从v4.x导出的制表符分割的文本文件(*.txt)导入生日记录失败!文件不是文本文件,而是Excel工作簿(.xls)!"
                                      "请用Excel或LibreOffice打开后,另存为\"文本文件(制表符分隔)\"再导入!"));

    // A file of holes takes no room: its size alone refuses it.
    QTemporaryDir dir;
    const QString path = dir.filePath("large.txt");
    // The file is given its size without any content being written, and is closed before the load.
    QFile large(path);
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest file to be refused. The message calls it 257MB
    // beside a limit of 256MB, so the size is rounded up; otherwise both numbers would read the
    // same and the refusal would make no sense.
    ASSERT_TRUE(large.resize(kImportTextFileBytes + 1));
    large.close();
    EXPECT_FALSE(LoadContactFile(FileVersion::V52, path, kLoadNow, f));
    EXPECT_EQ(f.error, title + QStringLiteral("文件有257MB,超出了可导入的文本文件的上限256MB(65536行、每行256列的表格所能容纳的大小),未读入!"));
}

// A text line's cells past the 256 read are counted and told, as a
// workbook's are; a line of very many is split no further than that. Bad
// bytes are named by the lines the rows are named by.
TEST(LoadContactFile, CellsPastTheColumnsReadAndBadBytesAreToldByTheirRows)
{
    // The row has 300 cells, from index 0 to 299. After the first two, the odd ones hold an x and
    // the even ones are empty.
    QByteArray wide = QStringLiteral("张三\t客户").toUtf8();
    for (int c = 2; c < 300; ++c)
        wide += c % 2 ? "\tx" : "\t";
    LoadedFile f;
    // The second line is 100000 TABs and nothing else. It gives neither a contact nor a cell to
    // report, and 李四 below it is still read.
    ASSERT_TRUE(loadBytes(wide + "\n" + QByteArray(100000, '\t') + "\n李四\n", f)) << f.error.toStdString();
    EXPECT_EQ(names(f), (QStringList{QStringLiteral("张三"), QStringLiteral("李四")}));
    // Only filled cells count as left out. Past index 255 they are the odd ones from 257 to 299,
    // which makes 22, though 44 cells stand there.
    EXPECT_EQ(f.outside, 22);
    EXPECT_TRUE(RowsNotice(f).contains(QStringLiteral("另有22个单元格在第256列之后,本软件只读入前256列,未能导入!")))
        << RowsNotice(f).toStdString();

    // The row of 王五 is the third: the line break in the quoted cell above
    // it is its value's.
    const QByteArray quoted = QStringLiteral("张三\t\"甲\n乙\"\n李四\n王五\t").toUtf8() + "\xFF\n" +
                              QStringLiteral("赵六\n").toUtf8().repeated(30);
    // The quoted break spreads 张三 over two lines of the file, so the bad byte after 王五 is on the
    // fourth line but in the third row.
    ASSERT_TRUE(loadBytes(quoted, f)) << f.error.toStdString();
    // The record and the bad byte must bear the same number. If one counted lines and the other
    // rows, the notice would send the user to the wrong person.
    EXPECT_EQ(f.records[2].row, 3);
    EXPECT_EQ(f.badLines, QList<qint64>{3});
}

// The same list as LibreOffice and Python's csv module save it as text.
TEST(LoadContactFile, ListsSavedAsTextByOtherPrograms)
{
    // The three files hold one list in different encodings and from different programs. A single
    // expected result for all of them shows that neither makes a difference.
    for (const char* file : {"libreoffice-7.4/contacts_tab_utf8.txt", "libreoffice-7.4/contacts_tab_gbk.txt",
                             "python-3.11/contacts_excel_tab_utf16.txt"}) {
        LoadedFile f;
        ASSERT_TRUE(LoadContactFile(FileVersion::V52, TestDataFile(QStringLiteral("workbooks/") + file), kLoadNow, f))
            << file << f.error.toStdString();
        QStringList got;
        // The fields picked are those most easily harmed by a conversion: the mobile, the
        // birthday, the card, the values with quotes or line breaks, and the entries kept in
        // jifenProc.
        for (const ImportRecord& r : f.records)
            got << QStringList{r.columns[0], r.columns[3], r.columns[5], r.columns[9], r.columns[11], r.columns[20],
                               r.columns[21], r.beizhu, r.jifenProc}
                       .join('|');
        // 张三 has the quoted address and remark, read as in a list from a sheet. For 李四 the 150
        // agrees with the two entries of +100 and +50, which are joined into one line. 王五 has a
        // company that begins with a quote and keeps it.
        EXPECT_EQ(got, (QStringList{QStringLiteral("张三|13812345678|1980-03-05||0||文三路1号 2楼|他说\"好\">>地址:文三路1号>>2楼|"),
                                    QStringLiteral("李四|||C1|150||||2024-01-05 10:00:00,购物,,+100,"
                                                   "2024-02-01 11:00:00,购物,,+50"),
                                    QStringLiteral("王五||||0|\"甲\"公司|||")}))
            << file;
        // Each file also has one row without a name, which is counted and not listed.
        EXPECT_EQ(f.nameless, 1) << file;
    }
}

// The loader reports its progress through a callback, with the number of contacts taken so far at
// the end of the text. A window that shows it can use the text as it is.
TEST(LoadContactLines, ProgressCountsTheContactsTaken)
{
    struct Case {
        FileVersion v;
        QString words;
        const char* last;
    };
    // With no words given, the text names the source by its version; version 5.2 is given words of
    // its own, which take that place. The 2 at the end is the count.
    const Case cases[] = {
        {FileVersion::V31, {}, "对v3.1导出的制表符分割的文本文件数据提取中,请稍候...2"},
        {FileVersion::V4x, {}, "对v4.x导出的制表符分割的文本文件数据分析提取中,请稍候...2"},
        {FileVersion::V52, QStringLiteral("v5.2导出的Excel文件"), "对v5.2导出的Excel文件数据提取中,请稍候...2"},
    };
    for (const Case& c : cases) {
        QStringList texts;
        LoadedFile f;
        // The empty line between the two names is no contact, so it neither calls the callback nor
        // raises the count.
        ASSERT_TRUE(LoadContactLines(c.v, {QStringLiteral("甲"), QString(), QStringLiteral("乙")}, false, "p", kLoadNow, f,
                                     [&](const QString& t) { texts << t; }, c.words));
        EXPECT_EQ(texts.size(), 2);
        // value(1) gives an empty string if the list is too short, so a failed count above does
        // not lead to a read past the end.
        EXPECT_EQ(texts.value(1), QString::fromUtf8(c.last));
    }
}

// Every row of a list that holds a value is taken or told: contacts typed
// above the titles are contacts; a caption of one value right above them is
// passed over and counted; a note under the list or a heading between its
// groups is listed unticked; a list of names alone stays a list of
// contacts; the columns after the fiftieth are kept under their titles.
TEST(LoadContactLines, EveryRowFilledIsTakenOrTold)
{
    const QString titles = BirthXlsColumns().join(QLatin1Char('\t'));
    // Unlike the helpers elsewhere in these tests, this one lengthens the row for an index past
    // 49, which the columns a shop adds at the end need.
    const auto line = [](std::initializer_list<std::pair<int, const char*>> cells) {
        QStringList c(50);
        for (const auto& [at, text] : cells) {
            if (at >= c.size())
                c.resize(at + 1);
            c[at] = QString::fromUtf8(text);
        }
        return c.join(QLatin1Char('\t'));
    };
    // The plainest row that is surely a person: a name and a mobile. Most cases put doubtful rows
    // among such rows, because a row is judged partly by what the others hold.
    const auto contact = [&](const char* name) { return line({{0, name}, {3, "13900001111"}}); };
    // A case gives a whole list and expects every row of it back in one of two forms: listed by
    // name, or counted as a caption. A row that vanished without either would fail.
    struct Case {
        const char* what;
        // An empty string is an empty row and has a meaning of its own. A name after one, with no
        // contact following, is listed unticked, as 王五 and 赵六 are; if a contact follows, as 乙 does
        // in the next case, the same name is ticked.
        QStringList lines;
        // The names appear as they are stored, not as typed: a comma within a name is dropped, and
        // so is a blank between Chinese words, while a blank beside Latin letters stays.
        // 注:以上为2024年会员,共16人 is therefore expected without its comma.
        const char* rows;  // the names listed, "?" after those listed unticked
        // Only rows of a single value above the titles are counted here. 2026年客户名单 is one; a row
        // of 会员名单 and 2024年 is listed unticked instead, since passing it over might lose a
        // contact.
        int captions;
        const char* captionTexts;
    };
    // Full contacts above the titles are listed but left unticked. Names alone stay contacts when
    // the list has nothing else, even if they end like a group or a firm. A footer is known by
    // lacking what the people hold, whatever its width, and words under the birthday do not count
    // as a date. A thin person, such as 黄磊 with only 女, stays ticked: one value that only a person
    // has is enough.
    const Case cases[] = {
        {"contacts typed above the titles", {contact("甲"), contact("乙"), titles, contact("丙")}, "甲?|乙?|丙", 0, ""},
        {"a caption above the titles", {"2026年客户名单", titles, contact("甲")}, "甲", 1, "2026年客户名单"},
        {"a caption above contacts typed above the titles",
         {"2026年客户名单", contact("甲"), "制表人:王", titles, contact("乙")}, "甲?|乙", 2, "2026年客户名单|制表人:王"},
        {"a caption of two values without a contact's values",
         {line({{0, "会员名单"}, {24, "2024年"}}), titles, contact("甲")}, "会员名单?|甲", 0, ""},
        {"a note under the list after an empty row",
         {titles, contact("甲"), contact("乙"), "", "注:以上为2024年会员,共16人"}, "甲|乙|注:以上为2024年会员共16人?", 0, ""},
        {"headings between groups", {titles, "一、VIP客户", contact("甲"), "(二)普通客户", contact("乙")},
         "一、VIP客户?|甲|(二)普通客户?|乙", 0, ""},
        {"a name alone after an empty row below the last contact", {titles, contact("甲"), "", "王五", "赵六"},
         "甲|王五?|赵六?", 0, ""},
        {"a name alone after an empty row, contacts after it", {titles, contact("甲"), "", "王五", contact("乙")},
         "甲|王五|乙", 0, ""},
        {"a list of names alone", {titles, "甲", "", "乙", "丙"}, "甲|乙|丙", 0, ""},
        {"a list of names alone that a group's or a title's words end",
         {titles, "张同学", "小王同学", "杭州华信科技有限公司", "宁波海天贸易有限公司", "工商银行", "浙江省人民医院", "陈金卡",
          "王建部", "林小组", "周国店", "黄一班", "共11人"},
         "张同学|小王同学|杭州华信科技有限公司|宁波海天贸易有限公司|工商银行|浙江省人民医院|陈金卡|王建部|林小组|周国店|黄一班|"
         "共11人?",
         0, ""},
        {"a heading row of a list without titles",
         {line({{0, "丽人坊"}, {1, "会员生日表"}}), contact("甲"), contact("乙"), contact("丙"),
          line({{0, "生日礼品"}, {1, "到店领取"}})},
         "丽人坊?|甲|乙|丙|生日礼品?", 0, ""},
        {"a heading row under the titles", {titles, line({{0, "西湖店"}, {1, "2024年5月"}}), contact("甲"), contact("乙")},
         "西湖店?|甲|乙", 0, ""},
        {"a thin first contact of a kind", {titles, line({{0, "王五"}, {1, "客户"}}), contact("甲"), contact("乙")},
         "王五|甲|乙", 0, ""},
        {"a list of names alone under a heading row", {line({{0, "丽人坊"}, {5, "2024-05-01"}}), titles, "陈金卡", "王建部"},
         "丽人坊?|陈金卡|王建部", 0, ""},
        {"a list of names alone counted by its title", {titles, "甲", "乙", "本月寿星共2位"}, "甲|乙|本月寿星共2位?", 0, ""},
        {"a note under a list without titles", {contact("甲"), "", "王五", "注:共1人"}, "甲|王五?|注:共1人?", 0, ""},
        // A footer is a block under the last person, whatever the width of
        // each of its lines: none of it holds what the people hold.
        {"a footer of three cells right under the list",
         {titles, contact("王芳"), contact("李娜"), contact("张伟"), "本店地址\t杭州市西湖区文三路1号\t地铁2号线B口"},
         "王芳|李娜|张伟|本店地址?", 0, ""},
        {"a footer of three cells after an empty row",
         {titles, contact("王芳"), contact("李娜"), contact("张伟"), "", "扫码关注\t领取生日礼\t到店出示"},
         "王芳|李娜|张伟|扫码关注?", 0, ""},
        {"a footer of three cells after three empty rows",
         {titles, contact("王芳"), contact("李娜"), contact("张伟"), "", "", "", "会员权益\t生日当月8折\t积分双倍"},
         "王芳|李娜|张伟|会员权益?", 0, ""},
        {"a footer block whose last line has three cells",
         {titles, contact("王芳"), contact("李娜"), contact("张伟"), "", "微信号\tlirenfang888", "QQ群\t123456789",
          "生日礼品\t到店领取", "会员权益\t生日当月8折\t积分双倍"},
         "王芳|李娜|张伟|微信号?|QQ群?|生日礼品?|会员权益?", 0, ""},
        {"a heading of three cells right under the titles",
         {titles, "丽人坊\t西湖店\t2024年5月寿星", contact("王芳"), contact("李娜"), contact("张伟")},
         "丽人坊?|王芳|李娜|张伟", 0, ""},
        // Words that reach the columns of the dates and the card number are
        // no date and no card.
        {"a footer of six cells, its last under the birthday",
         {titles, contact("王芳"), contact("李娜"), contact("张伟"),
          "本店地址\t杭州市西湖区文三路1号\t地铁2号线B口\t营业时间\t周一至周日\t欢迎光临"},
         "王芳|李娜|张伟|本店地址?", 0, ""},
        {"a footer of ten cells after an empty row, its last under the card number",
         {titles, contact("王芳"), contact("李娜"), contact("张伟"), "",
          "会员权益\t生日当月特惠\t积分双倍\t推荐有礼\t生日蛋糕\t免费护理\t详询前台\t谢谢惠顾\t欢迎再来\t下次光临"},
         "王芳|李娜|张伟|会员权益?", 0, ""},
        {"a heading of eight cells right under the titles",
         {titles, "扫码关注\t领取生日礼\t到店出示\t会员权益\t生日当月特惠\t积分双倍\t充值送礼\t详询前台", contact("王芳"),
          contact("李娜"), contact("张伟")},
         "扫码关注?|王芳|李娜|张伟", 0, ""},
        // A printed list repeats its heading above the titles of each page.
        {"a printed list's page headings",
         {"丽人坊会员生日一览", "丽人坊\t会员生日一览\t第1页", titles, contact("王芳"), contact("李娜"), contact("张伟"),
          "丽人坊\t会员生日一览\t第2页", titles, contact("刘洋"), contact("陈静"), "丽人坊美容院\t打印人：王丽\t第3页",
          titles, contact("杨帆"), "Member list\tPrinted 2024-05-01\tPage 4", titles, contact("赵敏")},
         "丽人坊?|王芳|李娜|张伟|丽人坊?|刘洋|陈静|丽人坊美容院?|杨帆|Member list?|赵敏", 1, "丽人坊会员生日一览"},
        {"a printed list's page headings that hold the day it was printed and the shop's phone",
         {line({{0, "丽人坊"}, {1, "第1页"}, {5, "2024-05-01"}}), line({{0, "西湖店"}, {4, "0571-88886666"}}), titles,
          contact("王芳"), contact("李娜"), line({{0, "丽人坊"}, {1, "第2页"}, {5, "2024-05-01"}}),
          line({{0, "西湖店"}, {4, "0571-88886666"}}), titles, contact("张伟"), contact("刘洋"),
          line({{0, "丽人坊"}, {1, "第3页"}, {5, "2024-05-01"}}), line({{0, "西湖店"}, {4, "0571-88886666"}}), titles,
          contact("陈静")},
         "丽人坊?|西湖店?|王芳|李娜|丽人坊?|西湖店?|张伟|刘洋|丽人坊?|西湖店?|陈静", 0, ""},
        // People with a name and one value at either end of a list are
        // people: a value only a person has, or a name that reads as one.
        {"thin people at the end of a list sorted by mobile",
         {titles, contact("王芳"), contact("李娜"), contact("张伟"), contact("王磊"), contact("刘洋"), contact("陈静"),
          contact("杨帆"), contact("赵敏"), line({{0, "黄磊"}, {16, "女"}}), line({{0, "周杰"}, {19, "12345678"}}),
          line({{0, "吴刚"}, {22, "330106198001011234"}}), line({{0, "徐静"}, {20, "杭州华信科技有限公司"}}),
          line({{0, "孙丽"}, {21, "文三路1号"}}), line({{0, "马超"}, {17, "小马"}})},
         "王芳|李娜|张伟|王磊|刘洋|陈静|杨帆|赵敏|黄磊|周杰|吴刚|徐静|孙丽|马超", 0, ""},
        {"thin people at the top of a list",
         {titles, line({{0, "黄磊"}, {18, "先生"}}), line({{0, "周杰"}, {2, "财务部"}}), line({{0, "吴刚"}, {1, "批发"}}),
          line({{0, "徐静"}, {9, "8800"}}), contact("王芳"), contact("李娜"), contact("张伟"), contact("王磊"),
          contact("刘洋")},
         "黄磊|周杰|吴刚|徐静|王芳|李娜|张伟|王磊|刘洋", 0, ""},
        // Dates and notes are no people, wherever they stand.
        {"dates in the name cell",
         {titles, contact("王芳"), "2024-05-01\t星期三", contact("李娜"), "20240501\t五一", contact("张伟"),
          "2024-05-01\t2024-05-31"},
         "王芳|2024-05-01?|李娜|20240501?|张伟|2024-05-01?", 0, ""},
        {"notes between members",
         {titles, contact("王芳"), "活动\t五一特惠", contact("李娜"), "新品推荐\t玻尿酸补水", contact("张伟"),
          "VIP专区\t8折", contact("刘洋"), "会员须知", contact("陈静")},
         "王芳|活动?|李娜|新品推荐?|张伟|VIP专区?|刘洋|会员须知?|陈静", 0, ""},
        {"group titles over rows that leave the category empty",
         {titles, "美甲", contact("王芳"), contact("李娜"), "纹绣", contact("张伟"), "足疗", contact("刘洋"), "第一批",
          contact("陈静")},
         "美甲?|王芳|李娜|纹绣?|张伟|足疗?|刘洋|第一批?|陈静", 0, ""},
        {"lines of one cell under the list",
         {titles, contact("王芳"), contact("李娜"), contact("张伟"), "小结", "Σ=8", "微信 lirenfang888", "高德地图搜 丽人坊",
          "店长 王丽 13900001111"},
         "王芳|李娜|张伟|小结?|Σ=8?|微信 lirenfang888?|高德地图搜丽人坊?|店长王丽 13900001111?", 0, ""},
        // Where the people hold no phone, date or card, a line typed across
        // the first three cells is a footer where the names are persons',
        // and a firm where they are firms'.
        {"a staff list of departments and its footer",
         {titles, line({{0, "张三"}, {2, "销售部"}}), line({{0, "李四"}, {2, "技术部"}}), line({{0, "王五"}, {2, "财务部"}}),
          line({{0, "赵六"}, {2, "销售部"}}), "本店地址\t杭州市文三路1号\t地铁2号线B口"},
         "张三|李四|王五|赵六|本店地址?", 0, ""},
        {"a list of firms and their trades",
         {titles, "华信科技\t电子", "宏达仪表\t仪表", "博雅文化\t图书", "东方五金\t五金"},
         "华信科技|宏达仪表|博雅文化|东方五金", 0, ""},
        {"names as people tell two apart and write them small",
         {titles, contact("王芳"), contact("李娜"), contact("张伟"), contact("刘洋"), line({{0, "王芳2"}, {1, "批发"}}),
          line({{0, "lily chen"}, {20, "华信"}})},
         "王芳|李娜|张伟|刘洋|王芳2|lily chen", 0, ""},
        {"the program's export of contacts without a phone, with a shop's lines added",
         {titles, line({{0, "王芳"}, {1, "客户"}, {11, "0"}, {14, "7"}, {15, "否"}}),
          line({{0, "李娜"}, {1, "同事"}, {11, "0"}, {14, "7"}, {15, "否"}}),
          line({{0, "张伟"}, {1, "朋友"}, {11, "0"}, {14, "3"}, {15, "否"}}), "生日礼品\t到店领取", "丽人坊美容会所"},
         "王芳|李娜|张伟|生日礼品?|丽人坊美容会所?", 0, ""},
        {"a list of names alone with firms and a name like a subtotal",
         {titles, "王芳", "亨得利钟表", "宏达仪表", "博雅信息", "王小计", "李娜"},
         "王芳|亨得利钟表|宏达仪表|博雅信息|王小计|李娜", 0, ""},
    };
    for (const Case& c : cases) {
        LoadedFile f;
        ASSERT_TRUE(LoadContactLines(FileVersion::V52, c.lines, true, "p", kLoadNow, f)) << c.what << f.error.toStdString();
        // The question mark stands for a doubt of any kind, which is what leaves a row unticked.
        // Which kind it is does not matter here.
        QStringList got;
        for (const ImportRecord& r : f.records)
            got << r.columns[0] + (r.doubt != RowDoubt::None ? QStringLiteral("?") : QString());
        // The joined names fix the order too, so rows have to be listed as they stand in the sheet
        // and not grouped by their doubt.
        EXPECT_EQ(got.join('|'), QString::fromUtf8(c.rows)) << c.what;
        EXPECT_EQ(f.captions, c.captions) << c.what;
        // The words of the captions are kept beside their number, so that the preview can quote
        // what was passed over.
        EXPECT_EQ(f.captionTexts.join('|'), QString::fromUtf8(c.captionTexts)) << c.what;
    }

    // Columns a shop added after the fiftieth.
    LoadedFile f;
    // The titles go on with 微信 at index 50, an empty one at 51 and 生日礼品 at 52. The records have no
    // place for these values, so they are added to the remark under their titles.
    ASSERT_TRUE(LoadContactLines(FileVersion::V52,
                                 {titles + QStringLiteral("\t微信\t\t生日礼品"),
                                  line({{0, "甲"}, {24, "老客户"}, {50, "wx_jia"}, {52, "鲜花"}}),
                                  line({{0, "乙"}, {51, "无标题"}})},
                                 true, "p", kLoadNow, f));
    // Both records are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ(f.records.size(), 2u);
    // The remark from the list stays in front, and the added values follow in the order of their
    // columns, parted by >>.
    EXPECT_EQ(f.records[0].beizhu, QStringLiteral("老客户>>微信:wx_jia>>生日礼品:鲜花"));
    // A column without a title is named by its position counted from 1, so index 51 becomes 第52列.
    EXPECT_EQ(f.records[1].beizhu, QStringLiteral("第52列:无标题"));
    // The three are wx_jia, 鲜花 and 无标题. The count is of values and not of rows.
    EXPECT_EQ(f.keptValues, 3);
}

// The rows of a list as shops write them, each where it stands in the sheet
// (above the titles, between two contacts, right under the last, or after
// an empty row under it), and what the import makes of it: a contact listed
// ticked with the fields it stores; a row listed unticked as what it reads
// as; or a caption passed over and counted. The contacts around it stay
// ticked.
TEST(LoadContactLines, EachRowIsReadAsWhatItHolds)
{
    using Cells = std::vector<std::pair<int, const char*>>;
    // Makes a row of 50 cells. An index has to stay below 50, and a line break in a text stays
    // within the one entry of the list.
    const auto line = [](const Cells& cells) {
        QStringList c(50);
        for (const auto& [at, text] : cells)
            c[at] = QString::fromUtf8(text);
        return c.join(QLatin1Char('\t'));
    };
    const QString titles = BirthXlsColumns().join(QLatin1Char('\t'));
    // The two contacts around the row under test. They are the measure it is judged by: both are
    // 客户 with a mobile, and 李乙 also has the department 华东. So 华东 alone between them reads as a
    // group, while 孙七 with 华东 as a department reads as a contact.
    const QString first = line({{0, "张甲"}, {1, "客户"}, {3, "13900001111"}}),
                  second = line({{0, "李乙"}, {1, "客户"}, {2, "华东"}, {3, "13900002222"}});
    // The place matters as much as the words. A label beside a name is a heading above the titles
    // and a note under the list, and a kind of member with its count is a group between contacts
    // but a total after them.
    enum Where { Above, First, Between, Under, AfterEmpty };
    // One row is tried at a time in an otherwise good list, so a failure points to that row alone.
    struct Row {
        const char* what;
        Where where;
        Cells cells;
        // "caption"; "none" for a row that is none of the list, neither
        // listed nor counted; the doubt of a row listed unticked; or the
        // name, category, department, mobile, other phone and birthday
        // stored, and where given the birthday's mode, the greeting and the
        // sex after them; after a "#", the remark.
        const char* listed;
    };
    // The same word can be a label or a name, and the cells beside it decide: 收银员 with 王丽 and a
    // date is a note, with 同事 and a mobile a contact. Above the titles, 丙 with a mobile is a
    // heading, while 钱七 is a contact because its row has the 0, 7 and 否 the export writes. A value
    // its field cannot take is kept: 已婚 for a wedding day goes to the remark under the column's
    // title, and 微信 for a mobile becomes the other phone.
    const Row rows[] = {
        {"a sheet's title and the day it was made", Above,
         {{0, "XX美容院会员生日表"}, {4, "制表日期:"}, {5, "2024-05-01"}}, "Heading"},
        {"who counted it and when", Above, {{0, "统计人"}, {1, "王小丽"}, {4, "打印时间"}, {5, "2024-05-02"}}, "Heading"},
        {"who made it, a date under the wedding day", Above, {{0, "制表人：王会计"}, {7, "2024-05-01"}}, "Heading"},
        {"a print date beside its label", Above, {{0, "打印日期"}, {1, "2024-05-01"}}, "Heading"},
        {"the shop and its phone", Above, {{0, "单位:xx店"}, {4, "电话: 0571-888"}}, "Heading"},
        {"labels and values laid across", Above, {{0, "门店"}, {1, "西湖店"}, {2, "店长"}, {3, "13900001111"}}, "Heading"},
        {"a caption of one value", Above, {{0, "会员资料"}}, "caption"},
        {"what the colours say", Above, {{0, "说明"}, {1, "红色为VIP"}}, "Heading"},
        {"a department and its head", Above, {{0, "部门"}, {1, "销售部"}, {2, "负责人:张经理"}, {3, "13912345678"}},
         "Heading"},
        {"the shop's contact person", Above, {{0, "联系人"}, {3, "13900001234"}}, "Heading"},
        {"who filled it", Above, {{0, "填表人："}, {1, "李四"}}, "Heading"},
        {"a row grouping the titles", Above, {{0, "基本信息"}, {5, "生日"}, {7, "婚日"}, {9, "会员卡"}, {25, "附加提醒"}},
         "Heading"},
        {"a caption of two cells, the second in B", Above, {{0, "客户生日一览"}, {1, "2024年"}}, "Heading"},
        {"a caption of two cells, the second in C", Above, {{0, "客户生日一览"}, {2, "2024年"}}, "Heading"},
        {"a caption of two cells, the second in U", Above, {{0, "客户生日一览"}, {20, "2024年"}}, "Heading"},
        {"the shop and the sheet's title", Above, {{0, "XX美容院"}, {1, "会员生日表"}}, "Heading"},
        {"the shop's web site", Above, {{0, "网址"}, {1, "www.xx.com"}}, "Heading"},
        {"the shop's name beside its label", Above, {{0, "店铺名称"}, {1, "XX美容院"}}, "Heading"},
        {"the shop's manager and her mobile", Above, {{0, "客户经理"}, {1, "张三"}, {3, "13900001111"}}, "Heading"},
        {"a contact typed above the titles", Above, {{0, "丙"}, {1, "客户"}, {3, "13900003333"}}, "Heading"},
        {"a note under the list", Under, {{0, "注:"}, {1, "生日按农历的请在提醒方式选农历"}}, "Note"},
        {"a signature line", Under, {{0, "制表:"}, {1, "李会计"}, {2, "审核:"}, {3, "王经理"}}, "Note"},
        {"who handled it, and the day", Under, {{0, "经手人"}, {1, "王丽"}, {5, "2024-05-01"}}, "Note"},
        {"who keyed it in, and the day", Under, {{0, "操作员"}, {1, "王丽"}, {5, "2024-05-01"}}, "Note"},
        {"who made out the list and who checked it", Under,
         {{0, "制单人"}, {1, "王丽"}, {2, "复核人"}, {3, "李娜"}, {5, "2024-05-01"}}, "Note"},
        {"the cashier who signed it, and the day", Under, {{0, "收银员"}, {1, "王丽"}, {5, "2024-05-01"}}, "Note"},
        {"a contact of the category of staff named by a role", Between, {{0, "收银员"}, {1, "同事"}, {3, "13900001313"}},
         "收银员|同事||13900001313||"},
        {"a signature in one cell", Under, {{0, "制表人 李四"}}, "Note"},
        {"what to check, after an empty row", AfterEmpty, {{0, "说明"}, {1, "以上信息请核对"}}, "Note"},
        {"the day it was printed", Under, {{0, "2024年5月1日"}}, "Note"},
        {"the shop and the month", Under, {{0, "XX美容院 2024年5月"}}, "Note"},
        {"a line to sign", Under, {{0, "店长签字"}}, "Note"},
        {"thanks", Under, {{0, "谢谢！"}}, "Note"},
        {"a page's number", Under, {{0, "第1页"}}, "Note"},
        {"a subtotal counting the mobiles", Under, {{0, "小计"}, {3, "2"}}, "Total"},
        {"a total of people", Under, {{0, "合计"}, {1, "5人"}}, "Total"},
        {"a total in one cell", Under, {{0, "合计 16人"}}, "Total"},
        {"a count of people", AfterEmpty, {{0, "共7人"}}, "Total"},
        {"a count of members", Under, {{0, "共16位会员"}}, "Total"},
        {"a group's subtotal between groups", Between, {{0, "销售部小计"}, {3, "1"}}, "Total"},
        {"a department", Between, {{0, "销售部"}}, "Group"},
        {"a kind of customer", Between, {{0, "VIP客户"}}, "Group"},
        {"a numbered group", Between, {{0, "(二)普通客户"}}, "Group"},
        {"a month of birthdays", Between, {{0, "1月"}}, "Group"},
        {"an index letter", Between, {{0, "A"}}, "Group"},
        {"a group with its count", Between, {{0, "技术部（3人）"}}, "Group"},
        {"a group in brackets", Between, {{0, "【VIP客户】"}}, "Group"},
        {"a kind of card", Between, {{0, "金卡"}}, "Group"},
        {"the department of the contacts below it", Between, {{0, "华东"}}, "Group"},
        {"a name alone between contacts", Between, {{0, "王五"}}, "王五|其他||||"},
        {"a name with a title", Between, {{0, "王女士"}}, "王女士|其他||||"},
        {"a name in Latin letters", Between, {{0, "Tom"}}, "Tom|其他||||"},
        {"a name in capitals", Between, {{0, "JOHN"}}, "JOHN|其他||||"},
        {"a name alone right under the list", Under, {{0, "赵六"}}, "赵六|其他||||"},
        {"a contact of every kind of value", Between,
         {{0, "王芳"}, {1, "客户"}, {2, "财务部"}, {3, "13900001111"}, {4, "0571-88888888转8021"}, {5, "1980-03-05"}},
         "王芳|客户|财务部|13900001111|0571-88888888转8021|1980-03-05"},
        {"a contact called by a title", Between, {{0, "刘处"}, {1, "同事"}, {3, "13900004444"}}, "刘处|同事||13900004444||"},
        {"a contact of the category of companies", Between, {{0, "赵总"}, {1, "公司"}, {3, "13900006666"}},
         "赵总|公司||13900006666||"},
        {"a contact whose other phone says none", Between, {{0, "张伟"}, {1, "客户"}, {4, "无"}}, "张伟|客户|||无|"},
        {"a contact whose other phone is the mobile", Between, {{0, "陈静"}, {3, "13900005555"}, {4, "微信同号"}},
         "陈静|其他||13900005555|微信同号|"},
        {"a contact whose birthday is kept to herself", Between, {{0, "林娜"}, {1, "客户"}, {5, "保密"}}, "林娜|客户||||"},
        {"a contact whose birthday is not known, not married", Between,
         {{0, "周强"}, {1, "客户"}, {5, "不知道"}, {7, "未婚"}, {49, "已回访"}}, "周强|客户||||"},
        {"a row of the export named like a label", Between,
         {{0, "门店"}, {1, "客户"}, {11, "0"}, {14, "7"}, {15, "否"}}, "门店|客户||||"},
        // Values as the fields read them: blanks of any width copied with
        // the text, a date naming its calendar, the words people write for
        // a mode, a sex and the greeting.
        {"a name and category among blanks copied from the web, a date naming its calendar", Between,
         {{0, "\u00A0王芳\u3000"}, {1, "客户\u200B"}, {3, "13900005555"}, {5, "农历1980年八月十五"}, {15, "需要"},
          {16, "女士"}},
         "王芳|客户||13900005555||1980-08-15|按农历提醒|是|女"},
        {"a birthday whose mode is a word naming the calendar", Between,
         {{0, "李娜"}, {1, "VIP"}, {3, "13900006666"}, {5, "1985-3-5"}, {6, "农历生日"}, {16, "女性"}},
         "李娜|VIP||13900006666||1985-03-05|按农历提醒|否|女"},
        {"who made it, a blank of no width before it", Above, {{0, "\u2060制表人"}, {1, "王会计"}}, "Heading"},
        {"a name of blanks of no width alone", Between, {{0, "\u200B\u2060"}}, "none"},
        // Names as people write them, and what they save contacts by.
        {"a name with who introduced him in brackets", Between,
         {{0, "张三（介绍人：李四）"}, {1, "客户"}, {3, "13900007777"}}, "张三（介绍人：李四）|客户||13900007777||"},
        {"a name with a line of remark under it, alone", Between, {{0, "王芳\n老客户"}}, "王芳|其他||||"},
        {"a note whose label is on a line of its own", Under, {{0, "注\n生日按农历的请在提醒方式选农历"}}, "Note"},
        {"a representative", Between, {{0, "刘代表"}, {1, "客户代表"}, {3, "13900008888"}}, "刘代表|客户代表||13900008888||"},
        {"a name that begins like a note's word", Between, {{0, "温馨"}, {1, "客户"}, {3, "13900009999"}},
         "温馨|客户||13900009999||"},
        {"a role saved as a contact of a kind", Between, {{0, "老板"}, {1, "同事"}, {3, "13900001212"}},
         "老板|同事||13900001212||"},
        {"a role beside who has it", Between, {{0, "老板"}, {1, "王丽"}, {3, "13900001212"}}, "Note"},
        {"the sheet's pages counted and numbered", Under, {{0, "本表共1页 第1页"}}, "Note"},
        {"a company named by a word of a sheet's title", Between,
         {{0, "华信信息科技"}, {1, "供应商"}, {4, "0571-88880001"}}, "华信信息科技|供应商|||0571-88880001|"},
        {"an office named so", Between, {{0, "杭州市档案馆"}, {1, "其他"}, {4, "0571-88880002"}},
         "杭州市档案馆|其他|||0571-88880002|"},
        {"a sheet's title with its year after it", Above, {{0, "会员通讯录(2024)"}, {20, "西湖店"}}, "Heading"},
        {"a sheet's title that says it is for signing up", Above, {{0, "会员信息登记"}, {1, "2024年"}}, "Heading"},
        // Above the titles only a row as the export writes it is a contact,
        // whatever the words of the others.
        {"a group row over two-level titles", Above, {{0, "总序"}, {19, "护照信息"}, {22, "出入境信息"}}, "Heading"},
        {"a wage sheet's mail heading", Above, {{0, "邮件标题"}, {1, "5月工资"}}, "Heading"},
        {"a wage sheet's table heading", Above, {{0, "表格头"}, {1, "工资条"}, {2, "2024年5月"}}, "Heading"},
        {"the shop and the print date under the birthday", Above, {{0, "丽人坊"}, {5, "2024-05-01"}}, "Heading"},
        {"the day it was updated", Above, {{0, "更新日期"}, {1, "2024-05-01"}}, "Heading"},
        {"the shop's service line", Above, {{0, "服务热线"}, {3, "400-820-8820"}}, "Heading"},
        {"who keyed it in", Above, {{0, "操作员"}, {1, "王丽"}}, "Heading"},
        {"who entered it", Above, {{0, "录入人"}, {1, "李会计"}}, "Heading"},
        {"a shop, its manager and her mobile", Above, {{0, "西湖店"}, {1, "店长 王丽"}, {3, "13900001111"}}, "Heading"},
        {"what members are offered", Above, {{0, "VIP会员专享"}, {1, "生日当月8折"}}, "Heading"},
        {"a row of the export above the titles", Above, {{0, "钱七"}, {1, "客户"}, {11, "0"}, {14, "7"}, {15, "否"}},
         "钱七|客户||||"},
        // Under the list: a label and a value where the contacts hold a
        // phone, and lines of one value that close or count it.
        {"the shop's booking phone", Under, {{0, "预约电话"}, {4, "0571-88880000"}}, "Note"},
        {"the shop, its manager and her mobile, under the list", Under,
         {{0, "门店"}, {1, "西湖店"}, {2, "店长"}, {3, "13900001111"}}, "Note"},
        {"the shop's service line, after an empty row", AfterEmpty, {{0, "客服热线"}, {1, "400-820-8820"}}, "Note"},
        {"the day it was updated, under the list", Under, {{0, "更新日期"}, {5, "2024-05-01"}}, "Note"},
        {"a birthday gift", Under, {{0, "生日礼品"}, {1, "到店领取"}}, "Note"},
        {"the month's birthdays and their days", AfterEmpty, {{0, "5月寿星"}, {1, "5月1日-5月31日"}}, "Note"},
        {"the shop's address, in words no list holds", Under, {{0, "店址"}, {21, "文三路1号"}}, "Note"},
        {"who made it, in words no list holds", Under, {{0, "制单人"}, {1, "张三"}}, "Note"},
        {"a thin contact under the list, of a category another has", Under, {{0, "王五"}, {1, "客户"}}, "王五|客户||||"},
        {"a thin contact under the list, with a birthday", Under, {{0, "赵六"}, {5, "1990-01-02"}},
         "赵六|其他||||1990-01-02"},
        {"a thin contact under the list, of a department another has", AfterEmpty, {{0, "孙七"}, {2, "华东"}},
         "孙七|其他|华东|||"},
        {"a thin contact under the list, of a kind of contacts", Under, {{0, "张三"}, {1, "VIP"}}, "张三|VIP||||"},
        {"a thin contact under the list, with a remark", Under, {{0, "王五"}, {24, "老客户"}}, "王五|其他||||#老客户"},
        {"a group and its count under the list", Under, {{0, "VIP会员"}, {2, "2人"}}, "Total"},
        {"until when the data holds", Under, {{0, "数据截止2024-05-31"}}, "Note"},
        {"a greeting to the members", Under, {{0, "祝所有会员生日快乐"}}, "Note"},
        {"blank below", Under, {{0, "以下空白"}}, "Note"},
        {"the rest of the page blank", Under, {{0, "此页以下空白"}}, "Note"},
        {"blank below in brackets", Under, {{0, "（以下空白）"}}, "Note"},
        {"no data below", Under, {{0, "----以下无数据----"}}, "Note"},
        {"empty below", AfterEmpty, {{0, "以下为空"}}, "Note"},
        {"the end", Under, {{0, "完"}}, "Note"},
        {"the end between dashes", Under, {{0, "-- 完 --"}}, "Note"},
        {"the end in brackets", Under, {{0, "(结束)"}}, "Note"},
        {"the end in English", Under, {{0, "END"}}, "Note"},
        {"thanks for the help", AfterEmpty, {{0, "谢谢合作"}}, "Note"},
        {"for use inside only", Under, {{0, "本表仅供内部使用"}}, "Note"},
        {"the page in English", Under, {{0, "Page 1 of 1"}}, "Note"},
        {"a count, all told", Under, {{0, "总共6人"}}, "Total"},
        {"a count, in all", Under, {{0, "一共6人"}}, "Total"},
        {"a count, added up", Under, {{0, "累计6人"}}, "Total"},
        {"a count of members", AfterEmpty, {{0, "共有会员6人"}}, "Total"},
        {"a count, counted", Under, {{0, "计6人"}}, "Total"},
        {"the number of members", Under, {{0, "会员总数 6"}}, "Total"},
        {"the month's birthdays counted", Under, {{0, "本月寿星共6位"}}, "Total"},
        {"a total in English", Under, {{0, "Total 6"}}, "Total"},
        // Between members: the title of the group after it.
        {"a kind of member and its count", Between, {{0, "金卡会员 12人"}}, "Group"},
        {"a kind of member and its count told", Between, {{0, "金卡会员 共12人"}}, "Group"},
        {"ordinary customers", Between, {{0, "普通顾客"}}, "Group"},
        {"VIP customers", Between, {{0, "VIP顾客"}}, "Group"},
        {"honoured guests", Between, {{0, "贵宾"}}, "Group"},
        {"walk-in customers", Between, {{0, "散客"}}, "Group"},
        {"a year's card", Between, {{0, "年卡"}}, "Group"},
        {"a month of members' birthdays", Between, {{0, "5月会员生日"}}, "Group"},
        {"a month of members' birthdays, 份", Between, {{0, "5月份会员生日"}}, "Group"},
        {"what the rows below keep to", Between, {{0, "下列客户生日按农历"}}, "Note"},
        {"a group with its count in column C", Between, {{0, "金卡会员"}, {2, "6人"}}, "Group"},
        {"a group with its count in column O", Between, {{0, "金卡会员"}, {14, "6人"}}, "Group"},
        {"a month with its number in column O", Between, {{0, "3月"}, {14, "5"}}, "Group"},
        {"friends and their count", Between, {{0, "朋友 15人"}}, "Group"},
        // A person is a person whatever one cell says: the value its field
        // cannot take goes whole to the remark.
        {"married, for a wedding day", Between, {{0, "王一"}, {1, "客户"}, {3, "13900001111"}, {7, "已婚"}},
         "王一|客户||13900001111||#公历/农历婚日:已婚"},
        {"WeChat for a mobile", Between, {{0, "王二"}, {1, "客户"}, {3, "微信"}, {5, "1980-03-05"}},
         "王二|客户|||微信|1980-03-05#"},
        {"add WeChat for a mobile", Between, {{0, "王三"}, {3, "加微信"}, {5, "1980-03-05"}}, "王三|其他|||加微信|1980-03-05#"},
        {"by WeChat for a mobile", Between, {{0, "王四"}, {3, "微信联系"}}, "王四|其他|||微信联系|#"},
        {"see the remark for a mobile", Between, {{0, "王五"}, {3, "见备注"}, {24, "老客户"}}, "王五|其他|||见备注|#老客户"},
        {"a WeChat id for a mobile", Between, {{0, "王六"}, {3, "wxid_abc123"}}, "王六|其他|||wxid_abc123|#"},
        {"a number out of use for a mobile", Between, {{0, "王七"}, {3, "空号"}}, "王七|其他|||空号|#"},
        {"a number stopped for a mobile", Between, {{0, "王八"}, {3, "停机"}}, "王八|其他|||停机|#"},
        {"nought for a mobile", Between, {{0, "王九"}, {1, "客户"}, {3, "0"}}, "王九|客户|||0|#"},
        {"a star sign for a birthday", Between, {{0, "李一"}, {1, "客户"}, {5, "狮子座"}}, "李一|客户||||#公历/农历生日:狮子座"},
        {"a year's animal for a birthday", Between, {{0, "李二"}, {5, "属羊"}}, "李二|其他||||#公历/农历生日:属羊"},
        {"a birthday not known", Between, {{0, "李三"}, {5, "生日不详"}}, "李三|其他||||#公历/农历生日:生日不详"},
        {"a feast for a birthday", Between, {{0, "李四"}, {5, "中秋节"}}, "李四|其他||||#公历/农历生日:中秋节"},
        {"a category of a number", Between, {{0, "赵一"}, {1, "1"}, {3, "13900001111"}}, "赵一|1||13900001111||#"},
        {"a category of a year", Between, {{0, "赵二"}, {1, "2024"}}, "赵二|2024||||#"},
        {"a kind of card for the card's number", Between, {{0, "赵三"}, {1, "客户"}, {9, "金卡"}}, "赵三|客户||||#卡号:金卡"},
        {"who introduced her for a department", Between, {{0, "赵四"}, {1, "客户"}, {2, "介绍人:李四"}}, "赵四|客户|介绍人:李四|||#"},
        {"a remark ending with a colon", Between, {{0, "赵五"}, {1, "客户"}, {24, "待补充:"}}, "赵五|客户||||#待补充:"},
        {"an address ending with a colon", Between, {{0, "赵六"}, {21, "文三路1号:"}, {3, "13900001111"}},
         "赵六|其他||13900001111||#"},
        {"a company ending with a colon", Between, {{0, "赵七"}, {20, "华信公司:"}}, "赵七|其他||||#"},
        // Names the README promises are contacts.
        {"a row of the export named as a subtotal", Between,
         {{0, "王小计"}, {1, "客户"}, {11, "0"}, {14, "7"}, {15, "否"}}, "王小计|客户||||"},
        {"a row of the export named as an average", Between,
         {{0, "刘平均"}, {1, "客户"}, {11, "0"}, {14, "7"}, {15, "否"}}, "刘平均|客户||||"},
        {"a watch shop with its phone", Between, {{0, "亨得利钟表"}, {4, "0571-87001234"}}, "亨得利钟表|其他|||0571-87001234|#"},
        {"a meter maker with its mobile", Between, {{0, "宏达仪表"}, {3, "13900001234"}}, "宏达仪表|其他||13900001234||#"},
        {"a firm named by a title's word", Between, {{0, "博雅信息"}, {3, "13900001235"}}, "博雅信息|其他||13900001235||#"},
        {"a person named as a subtotal, with a mobile", Between, {{0, "王小计"}, {3, "13900001236"}},
         "王小计|其他||13900001236||#"},
        {"a nickname for a name", Between, {{0, "Let it Go。"}, {3, "13900001237"}},
         "Let it Go。|其他||13900001237||#"},
        {"a title for a name", Between, {{0, "先生"}, {1, "客户"}, {3, "13900001238"}}, "先生|客户||13900001238||#"},
        {"a mobile for a name", Between, {{0, "13802828820"}, {1, "客户"}, {5, "1980-03-05"}},
         "13802828820|客户||||1980-03-05#"},
        {"a Korean name", Between, {{0, "김민준"}, {3, "13900001239"}, {5, "1990-01-02"}},
         "김민준|其他||13900001239||1990-01-02#"},
        {"a Korean name alone", Between, {{0, "김민준"}}, "김민준|其他||||#"},
        {"a Japanese name in kana", Between, {{0, "やまだ はなこ"}, {3, "13900001240"}},
         "やまだ はなこ|其他||13900001240||#"},
        {"a Russian name", Between, {{0, "Иван Петров"}, {5, "1990-01-02"}},
         "Иван Петров|其他||||1990-01-02#"},
        {"a Uyghur name", Between, {{0, "ئەخمەت"}, {3, "13900001241"}}, "ئەخمەت|其他||13900001241||#"},
        {"a Tibetan name", Between, {{0, "བཀྲ་ཤིས"}, {1, "客户"}}, "བཀྲ་ཤིས|客户||||#"},
        {"a name of a rarer Han block", Between, {{0, "𠀀𠀁"}, {1, "客户"}}, "𠀀𠀁|客户||||#"},
        {"a name of a rarer Han block alone", Under, {{0, "㐀㐁"}}, "㐀㐁|其他||||#"},
        // A person with a name and one value, first or last: by a value
        // only a person has, or by a name that reads as a person's.
        {"a person with a sex, last", Under, {{0, "刘洋"}, {16, "女"}}, "刘洋|其他||||"},
        {"a person with a QQ number, last", Under, {{0, "陈静"}, {19, "12345678"}}, "陈静|其他||||"},
        {"a person with an ID number, last", Under, {{0, "杨帆"}, {22, "330106198001011234"}}, "杨帆|其他||||"},
        {"a person with a company, last", Under, {{0, "赵敏"}, {20, "杭州华信科技有限公司"}}, "赵敏|其他||||"},
        {"a person with an address, last", Under, {{0, "黄磊"}, {21, "文三路1号"}}, "黄磊|其他||||"},
        {"a person with a form of address, last", Under, {{0, "周杰"}, {18, "先生"}}, "周杰|其他||||"},
        {"a person with a nickname, last", Under, {{0, "吴刚"}, {17, "小吴"}}, "吴刚|其他||||"},
        {"a person with a department, last", Under, {{0, "徐静"}, {2, "财务部"}}, "徐静|其他|财务部|||"},
        {"a person with a category no other row has, last", Under, {{0, "孙丽"}, {1, "批发"}}, "孙丽|批发||||"},
        {"a person with a card, last", Under, {{0, "马超"}, {9, "8800"}}, "马超|其他||||#卡号:8800"},
        {"a person with a WeChat id for a mobile, last", Under, {{0, "Coco"}, {3, "coco_88"}}, "Coco|其他|||coco_88|"},
        {"a person with a company, first", First, {{0, "赵敏"}, {20, "杭州华信科技有限公司"}}, "赵敏|其他||||"},
        {"a person with a category no other row has, first", First, {{0, "孙丽"}, {1, "批发"}}, "孙丽|批发||||"},
        {"a person with a QQ number, first", First, {{0, "陈静"}, {19, "12345678"}}, "陈静|其他||||"},
        {"a person named with a title, first", First, {{0, "王女士"}, {1, "批发"}}, "王女士|批发||||"},
        {"a person with an English name, last", Under, {{0, "Kim Minsu"}, {20, "Samsung"}}, "Kim Minsu|其他||||"},
        // A line a shop added, first or last: a heading or a footer,
        // however many cells it fills.
        {"the shop's address in three cells, last", Under, {{0, "本店地址"}, {1, "杭州市文三路1号"}, {2, "地铁2号线B口"}},
         "Note"},
        {"what members are offered in three cells, after an empty row", AfterEmpty,
         {{0, "会员权益"}, {1, "生日当月8折"}, {2, "积分双倍"}}, "Note"},
        {"the shop's WeChat, last", Under, {{0, "微信号"}, {1, "lirenfang888"}}, "Note"},
        {"the shop's QQ group, last", Under, {{0, "QQ群"}, {1, "123456789"}}, "Note"},
        {"the shop's public account, last", Under, {{0, "公众号"}, {1, "丽人坊美容"}}, "Note"},
        {"the shop, its branch and the month, first", First, {{0, "丽人坊"}, {1, "西湖店"}, {2, "2024年5月寿星"}},
         "Heading"},
        {"a day in the name cell, between", Between, {{0, "2024-05-01"}, {1, "星期三"}}, "Note"},
        {"a day in digits in the name cell, between", Between, {{0, "20240501"}, {1, "五一"}}, "Note"},
        {"two days, last", Under, {{0, "2024-05-01"}, {1, "2024-05-31"}}, "Note"},
        {"an offer between members", Between, {{0, "活动"}, {1, "五一特惠"}}, "Note"},
        {"a member's zone between members", Between, {{0, "VIP专区"}, {1, "8折"}}, "Note"},
        {"what members should know, between", Between, {{0, "会员须知"}}, "Note"},
        {"a group title over rows of no category", Between, {{0, "美甲"}}, "Group"},
        {"a batch's title", Between, {{0, "第一批"}}, "Group"},
        {"a summary under the list", Under, {{0, "小结"}}, "Total"},
        {"a sum under the list", Under, {{0, "Σ=8"}}, "Total"},
        {"the shop's WeChat in one cell", Under, {{0, "微信 lirenfang888"}}, "Note"},
        {"how to find the shop", Under, {{0, "高德地图搜 丽人坊"}}, "Note"},
        {"the manager and her mobile in one cell", Under, {{0, "店长 王丽 13900001111"}}, "Note"},
        {"a name of bytes no encoding reads", Between, {{0, "\uFFFD\uFFFD"}, {3, "13900001111"}}, "Note"},
        {"a name of such bytes alone", Under, {{0, "\uFFFD\uFFFD\uFFFD"}}, "Note"},
    };
    // The four words that stand for a doubt. Anything else in the table is a caption, none, or the
    // fields of a contact, so a contact's expectation must never be one of these words alone.
    const QMap<QString, RowDoubt> doubts{{"Heading", RowDoubt::Heading}, {"Note", RowDoubt::Note},
                                         {"Total", RowDoubt::Total}, {"Group", RowDoubt::Group}};
    for (const Row& r : rows) {
        // Names the row in every failure inside the turn. Without it, one of many rows would fail
        // with nothing to say which.
        SCOPED_TRACE(r.what);
        const QString written = line(r.cells);
        QStringList lines;
        // Each place gives the list in full, with the titles before both contacts. First and Above
        // differ only in the side of the titles the row is on.
        switch (r.where) {
        case Above: lines = {written, titles, first, second}; break;
        case First: lines = {titles, written, first, second}; break;
        case Between: lines = {titles, first, written, second}; break;
        case Under: lines = {titles, first, second, written}; break;
        case AfterEmpty: lines = {titles, first, second, QString(), written}; break;
        }
        // Rows are numbered from 1 and the titles count as one, so a row Above is 1 and one
        // Between is 3. After the empty row it is 5, which shows that empty rows are counted too.
        // The row is found by its text, which must not equal another line of the list.
        const qint64 at = lines.indexOf(written) + 1;
        LoadedFile f;
        ASSERT_TRUE(LoadContactLines(FileVersion::V52, lines, true, "p", kLoadNow, f)) << f.error.toStdString();
        // Points into the records of f. That holds because f belongs to this turn and is not
        // loaded again.
        const ImportRecord* listed = nullptr;
        // The row is picked out by its number and not its name, since the name may have been
        // trimmed or cut. The other rows are checked at the same time: a doubtful neighbour must
        // not make 张甲 or 李乙 doubtful.
        for (const ImportRecord& rec : f.records) {
            if (rec.row == at)
                listed = &rec;
            else
                EXPECT_EQ(rec.doubt, RowDoubt::None) << rec.columns[0].toStdString();
        }
        const QString expected = QString::fromUtf8(r.listed);
        // These two kinds give no record. A caption raises the count by one and a row of invisible
        // blanks does not; neither may turn up among the rows without a name.
        if (expected == QStringLiteral("caption") || expected == QStringLiteral("none")) {
            EXPECT_EQ(listed, nullptr);
            EXPECT_EQ(f.captions, expected == QStringLiteral("caption") ? 1 : 0);
            EXPECT_EQ(f.nameless, 0);
            continue;
        }
        // Ends the test where the row is missing, as the lines below read through the pointer.
        ASSERT_NE(listed, nullptr);
        // For a doubtful row the kind is all that is compared. Its fields are not checked here,
        // since the row is not imported unless the user ticks it.
        if (doubts.contains(expected)) {
            EXPECT_EQ(listed->doubt, doubts[expected]);
            continue;
        }
        EXPECT_EQ(listed->doubt, RowDoubt::None);
        QStringList fields;
        // The first six columns are the name, category, department, mobile, other phone and
        // birthday. A contact without a category is given 其他, so 王五 alone is expected as
        // 王五|其他||||.
        for (int c = 0; c < 6; ++c)
            fields << listed->columns[c];
        // Six fields have five bars between them, so more than five means that the reminder mode,
        // greeting and sex are expected as well. Only the part before the # is counted, as a
        // remark could contain a bar of its own.
        if (expected.section('#', 0, 0).count('|') > 5)
            fields << listed->columns[6] << listed->columns[15] << listed->columns[16];
        QString got = fields.join('|');
        // The remark is compared only where the table has a #. An expectation that ends in #
        // demands an empty remark, while one without # leaves the remark open.
        if (expected.contains(QLatin1Char('#')))
            got += '#' + listed->beizhu;
        EXPECT_EQ(got, expected);
    }
}

// A name of nothing but bytes the file's encoding does not read is listed
// unticked, with its reason, in the file of every version.
TEST(LoadContactLines, ANameOfBytesNoEncodingReadsIsListedUnticked)
{
    // The versions listed differ in their columns, but a line with a name alone is valid in each
    // of them, so the same three lines serve for all.
    for (const FileVersion v : {FileVersion::V52, FileVersion::V51, FileVersion::V50, FileVersion::V31, FileVersion::V20}) {
        LoadedFile f;
        ASSERT_TRUE(LoadContactLines(v, {QStringLiteral("张三"), QStringLiteral("\uFFFD\uFFFD"), QStringLiteral("王\uFFFD")},
                                     true, "p", kLoadNow, f));
        // All three lines stay in the list. A name that cannot be read is no reason to drop the
        // row, since its other cells may show whose it is.
        ASSERT_EQ(f.records.size(), 3u);
        EXPECT_EQ(f.records[0].doubt, RowDoubt::None);
        EXPECT_EQ(f.records[1].doubt, RowDoubt::Note);
        // The reason is kept apart from the doubt. Note is also given to footers and signatures,
        // and only the reason tells the user that this row's bytes were at fault.
        EXPECT_EQ(f.records[1].why, RowWhy::Unreadable);
        EXPECT_EQ(f.records[2].doubt, RowDoubt::None) << "a name with a character read is a name";
    }
}

// A row named by a name cut to its field ends in "…": the preview quotes
// no cut text as if it were whole.
TEST(LoadContactLines, ARowNamedByACutNameEndsInAnEllipsis)
{
    // Eighteen characters, two more than the sixteen that are kept. It begins like a label, and
    // with the date beside it the row above the titles is listed as a heading, so the notice has
    // to quote it.
    const QString heading = QStringLiteral("统计人市场部客户服务中心华东区第一组");
    QStringList first(50);
    first[0] = heading;
    first[1] = QStringLiteral("王小丽");
    first[4] = QStringLiteral("打印时间");
    first[5] = QStringLiteral("2024-05-02");
    // An ordinary contact under the titles, so that the list has something to import and the first
    // row is judged as a heading.
    QStringList contact(50);
    contact[0] = QStringLiteral("甲");
    contact[3] = QStringLiteral("13900001111");
    LoadedFile f;
    ASSERT_TRUE(LoadContactLines(FileVersion::V52,
                                 {first.join(QLatin1Char('\t')), BirthXlsColumns().join('\t'), contact.join(QLatin1Char('\t'))},
                                 true, "p", kLoadNow, f));
    // The notice is expected to hold the first sixteen characters, which end in 第, with the
    // ellipsis inside the quotes. The exact text around it ties the name to row 1.
    const QString notice = RowsNotice(f);
    EXPECT_TRUE(notice.contains(QStringLiteral("第1行\"") + heading.left(16) + QStringLiteral("…\"")))
        << notice.toStdString();
}

// The preview names each row it lists unticked by its row, under what the
// row reads as; a heading met before the titles is theirs.
TEST(LoadContactLines, RowsListedUntickedAreNamedByTheirRows)
{
    // Makes a row of 50 cells from pairs of index and text; the index must be below 50.
    const auto line = [](std::initializer_list<std::pair<int, const char*>> cells) {
        QStringList c(50);
        for (const auto& [at, text] : cells)
            c[at] = QString::fromUtf8(text);
        return c.join(QLatin1Char('\t'));
    };
    LoadedFile f;
    // Counted from 1, the rows are the heading, the titles, 销售部, 甲, 技术部, 乙, the total, an empty
    // row and the signature as number 9. The numbers in the notice are these, with the titles and
    // the empty row included.
    ASSERT_TRUE(LoadContactLines(
        FileVersion::V52,
        {line({{0, "统计人"}, {1, "王小丽"}, {4, "打印时间"}, {5, "2024-05-02"}}), BirthXlsColumns().join('\t'),
         QStringLiteral("销售部"), line({{0, "甲"}, {3, "13900001111"}}), QStringLiteral("技术部"),
         line({{0, "乙"}, {3, "13900002222"}}), line({{0, "合计"}, {1, "2人"}}), QString(),
         line({{0, "制表:"}, {1, "李会计"}})},
        true, "p", kLoadNow, f));
    // The notice goes by kind and not by row: headings, notes, totals and then groups, so row 9 is
    // named before rows 3, 5 and 7. Rows of one kind share a sentence and are listed in order
    // within it. 甲 and 乙 are not mentioned.
    EXPECT_EQ(RowsNotice(f),
              QStringLiteral("有1行像是表头的标题或说明(在栏目标题行上方:第1行\"统计人\"),已列出但未选中,如果是生日记录,"
                             "请选中后再导入!"
                             "有1行像是说明文字或签名(是标签、说明文字或签名:第9行\"制表:\"),已列出但未选中,"
                             "如果是生日记录,请选中后再导入!"
                             "有1行像是小计或合计(是小计、合计或人数:第7行\"合计\"),已列出但未选中,如果是生日记录,请选中后再导入!"
                             "有2行像是分组标题(是其下记录的分组标题:第3行\"销售部\"、第5行\"技术部\"),已列出但未选中,"
                             "如果是生日记录,请选中后再导入!"));

    // Every page's heading of a printed list, each row under its own
    // reason, however many; a row listed ticked that holds nothing of what
    // the others hold is named too, and the list tells each row's reason
    // where it shows the row.
    QStringList printed{line({{0, "丽人坊"}, {1, "会员生日一览"}, {2, "第1页"}}), BirthXlsColumns().join('\t')};
    // Each turn adds four rows: two people, the heading of the next page and its titles. Starting
    // after row 2, the headings come to stand in rows 5, 9, 13 and 17.
    for (int page = 2; page <= 5; ++page)
        printed << line({{0, "王芳"}, {3, "13900001111"}}) << line({{0, "李娜"}, {5, "1990-01-02"}})
                << QStringLiteral("丽人坊\t会员生日一览\t第%1页").arg(page) << BirthXlsColumns().join('\t');
    // The last page begins at row 19, so 刘洋, with a company and no phone or date, is row 20 and
    // the footer is row 22.
    printed << line({{0, "张伟"}, {3, "13900002222"}}) << line({{0, "刘洋"}, {20, "华信公司"}})
            << line({{0, "陈静"}, {3, "13900003333"}}) << line({{0, "扫码关注"}, {1, "领取生日礼"}, {2, "到店出示"}});
    ASSERT_TRUE(LoadContactLines(FileVersion::V52, printed, true, "p", kLoadNow, f));
    // The five headings share one sentence but have two reasons: the first stands above the
    // titles, the other four above titles that are repeated. 刘洋 is different from the rest, as the
    // row stays ticked and the user is asked to check it.
    EXPECT_EQ(RowsNotice(f),
              QStringLiteral("有5行像是表头的标题或说明(在栏目标题行上方:第1行\"丽人坊\";在重复的栏目标题行上方,是该页的表头:"
                             "第5行\"丽人坊\"、第9行\"丽人坊\"、第13行\"丽人坊\"、第17行\"丽人坊\"),已列出但未选中,"
                             "如果是生日记录,请选中后再导入!"
                             "有1行像是说明文字或签名(在最后一条记录下方,没有电话、日期或卡号,姓名也不像人名:第22行\"扫码关注\"),"
                             "已列出但未选中,如果是生日记录,请选中后再导入!"
                             "有1行没有电话、日期或卡号(本表多数记录都有),已列出并选中,请核对是否是生日记录,如果不是,"
                             "请取消选择(第20行\"刘洋\")!"));
    // A database and a main window that hold none of the rows.
    struct : DuplicateProbes {
        // The answers for nothing found: -1 from the two that return a number and false from the
        // third. No row can then be taken for a duplicate, so a tip can only come from how the row
        // was read.
        int MyNoHave(const QString&) override { return -1; }
        int MyTelHave(const QString&) override { return -1; }
        bool MyAboutHave(const QString&, const QString&, const QString&) override { return false; }
    } none;
    PreviewRows rows;
    QString error;
    // The rows are filled from the records loaded above, which carries each row's reason from the
    // loader into the preview.
    ASSERT_TRUE(rows.fill(f, FileVersion::V52, none, QString(), error));
    // Rows with an empty tip are left out, so the comparison below also shows that ordinary
    // contacts such as 王芳 have none.
    QStringList tips;
    for (const PreviewRow& r : rows.rows())
        if (!RowTip(r).isEmpty())
            tips << r.columns.at(0) + QLatin1Char('=') + RowTip(r);
    // The tips follow the order of the sheet, unlike the notice, which groups by kind. A tip
    // starts with 未选中 where the row is unticked; the one for 刘洋 lacks it, as that row is ticked
    // and only to be checked.
    EXPECT_EQ(tips, (QStringList{QStringLiteral("丽人坊=未选中:在栏目标题行上方"),
                                 QStringLiteral("丽人坊=未选中:在重复的栏目标题行上方,是该页的表头"),
                                 QStringLiteral("丽人坊=未选中:在重复的栏目标题行上方,是该页的表头"),
                                 QStringLiteral("丽人坊=未选中:在重复的栏目标题行上方,是该页的表头"),
                                 QStringLiteral("丽人坊=未选中:在重复的栏目标题行上方,是该页的表头"),
                                 QStringLiteral("刘洋=没有电话、日期或卡号(本表多数记录都有),请核对是否是生日记录"),
                                 QStringLiteral("扫码关注=未选中:在最后一条记录下方,没有电话、日期或卡号,姓名也不像人名")}));
}
