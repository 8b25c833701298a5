#include "exchange/import_record.h"

#include "core/date_text.h"
#include "core/lunar.h"
#include "platform/ansi_codec.h"
#include "support/sheet_rows.h"
#include "support/test_db.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QDateTime kParseNow(QDate(2026, 5, 10), QTime(10, 0));

using Parser = void (*)(const QString&, ImportLine&, const QDateTime&);

// Every field that is not empty or 0, "name=value", in a fixed order.
QStringList describe(const ImportLine& l)
{
    const BirthRec& r = l.rec;
    QStringList out;
    auto add = [&out](const char* k, const QString& v) {
        if (!v.isEmpty())
            out << QString::fromLatin1(k) + QLatin1Char('=') + v;
    };
    add("About", r.About);
    add("Nichen", r.Nichen);
    add("Type", r.Type);
    add("Tel", r.Tel);
    add("gdTel", r.gdTel);
    add("strSr", r.strSr);
    add("strHr", r.strHr);
    if (r.intNums)
        add("intNums", QString::number(r.intNums));
    add("Duanxin", r.Duanxin);
    add("Sex", r.Sex);
    add("Chenhu", r.Chenhu);
    add("Class", r.Class);
    add("QQ_MSN", r.QQ_MSN);
    add("Company", r.Company);
    add("Address", r.Address);
    add("SfzNo", r.SfzNo);
    add("strPic", r.strPic);
    add("No", r.No);
    add("NoType", r.NoType);
    if (r.Jifen)
        add("Jifen", QString::number(r.Jifen));
    add("jsNo", r.jsNo);
    for (int k = 0; k < 8; ++k) {
        add(qPrintable(QStringLiteral("AboutFj%1").arg(k)), r.AboutFj[k]);
        add(qPrintable(QStringLiteral("strSrFj%1").arg(k)), r.strSrFj[k]);
    }
    add("strHfr", r.strHfr);
    add("Beizhu", r.Beizhu);
    add("remark", l.beizhu);
    add("history", l.jifenProc);
    return out;
}

QStringList fixtureLines(const char* name)
{
    QFile f(TestDataFile(QStringLiteral("exchange/") + QLatin1String(name)));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = FromAnsi(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList fields(const char* text) { return QString::fromUtf8(text).split(QLatin1Char('|'), Qt::SkipEmptyParts); }

struct FileCase {
    const char* file;
    Parser parse;
    std::vector<const char*> expected;  // per line, fields joined by "|"
};
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.file; }

const char* kOnlyName = "About=李四|Type=其他|intNums=7|Duanxin=否";

}  // namespace

class ParseFixture : public ::testing::TestWithParam<FileCase> {};

TEST_P(ParseFixture, EveryLineGivesItsRecord)
{
    const FileCase& c = GetParam();
    const QStringList lines = fixtureLines(c.file);
    ASSERT_EQ(lines.size(), qsizetype(c.expected.size())) << c.file;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        ImportLine l;
        l.rec.Id = 42;
        l.rec.DxSend = "1";
        l.beizhu = "old";
        c.parse(lines[i], l, kParseNow);
        EXPECT_EQ(describe(l), fields(c.expected[i])) << c.file << " line " << i + 1;
        EXPECT_EQ(l.rec.Id, 42);
        EXPECT_EQ(l.rec.DxSend, "1");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ParseFixture,
    ::testing::Values(
        FileCase{"contacts_v52.txt",
                 ParseBirthLineV52,
                 {"About=张三|Nichen=小张|Type=客户|Tel=13800138000|gdTel=010-12345678|strSr=公历1980-3-5|"
                  "strHr=农历1984-闰10-01|intNums=3|Duanxin=是|Sex=男|Chenhu=先生|Class=销售部|QQ_MSN=12345|"
                  "Company=公司|Address=地址|SfzNo=110101198003050011|strPic=pic.jpg|No=C001|NoType=积分卡|Jifen=150|"
                  "jsNo=C000|AboutFj0=妈妈|strSrFj0=公历2024-3-5|AboutFj3=老师|strSrFj3=农历2024-08-15|"
                  "strHfr=公历2025-6-1|remark= 备注>>第二行>>姓名:张 三>>附加提醒1公/农历日期:3-5>>附加提醒2名称:爸爸>>"
                  "附加提醒3公/农历日期:2000-1-1>>附加提醒3提醒方式:按公历提醒>>附加提醒4公/农历日期:8-15|"
                  "history=2020-01-01 10:00:00,a,b,+200,2020-02-01,,,-50",
                  "About=李四|Type=其他|intNums=7|Duanxin=否",
                  "",
                  "",
                  "About=A B C|Type=其他|gdTel=88888888|strSr=公历2024-2-29|intNums=3|Duanxin=否|No=C2|NoType=储值卡|"
                  "Jifen=100|remark=类别:客户客户客户客户客户客户>>公历/农历生日:2-29>>介绍卡号:J1>>提醒天数:3.7|"
                  "history=2026-05-10 10:00:00,,,+100",
                  "About=赵六|Type=其他|intNums=7|Duanxin=否|No=C3|NoType=储值卡|remark=介绍卡号:J2>>提醒天数:15",
                  "About=钱七|Type=其他|intNums=7|Duanxin=否|remark=卡号:C4>>卡型:积分卡>>积分/金额:0100",
                  "About=孙八|Type=其他|intNums=7|Duanxin=否|remark=卡号:C5>>卡型:积分卡>>积分/金额:50>>"
                  "积分/储值记录:2020-01-01,,,-10,2020-01-02,,,+60",
                  "About=周九|Type=其他|strHr=公历2100-12-31|intNums=7|Duanxin=否|No=C6|NoType=积分卡|Jifen=50|"
                  "jsNo=J3|remark=公历/农历生日:1901-02-28>>生日提醒方式:按公历提醒>>提醒天数:x|"
                  "history=2020-03-01,,,+60,2020-01-02,,,-10",
                  "About=吴十|Type=其他|strSr=公历2100-12-31|strHr=公历1901-03-01|intNums=7|Duanxin=否|remark=卡号:C7>>卡型:金卡",
                  "About=郑一|Type=其他|intNums=7|Duanxin=否|AboutFj1=好友|strSrFj1=公历1990-1-1|"
                  "remark=附加提醒1名称:名字>>附加提醒1公/农历日期:2001-2-29>>附加提醒1提醒方式:按公历提醒"}},
        FileCase{"contacts_v51.txt",
                 ParseBirthLineV51,
                 {"About=王五|Type=家人|Tel=13900001111|strSr=公历1975-12-1|Duanxin=否|Sex=女|QQ_MSN=qq|No=C8|"
                  "NoType=积分卡|Jifen=20|AboutFj0=生日|strSrFj0=农历2024-03-05|remark=很长的备注>>附加提醒1公/农历日期:3-5|"
                  "history=2021-5-6 8:00,x,y,+20",
                  "About=马二|Type=其他|intNums=7|Duanxin=否"}},
        FileCase{"contacts_v50.txt",
                 ParseBirthLineV50,
                 {"About=刘一|Nichen=刘小|Type=同事|Tel=13712345678|strSr=公历1988-8-8|intNums=5|Duanxin=是|Sex=男|"
                  "Chenhu=女士|Class=技术部|QQ_MSN=msn|Company=公司B|Address=地址B|No=K1|NoType=积分卡|Jifen=250|"
                  "AboutFj0=入职|strSrFj0=公历2010-9-1|remark=备注五零|history=2026-05-10 10:00:00,,,+250",
                  "About=陈二|Type=其他|intNums=7|Duanxin=否|remark=卡号:K2>>积分/金额:abc"}},
        FileCase{"contacts_v31.txt",
                 ParseBirthLineV31,
                 {"About=林三|Type=朋友|Tel=13912345678|strSr=农历1980-03-05|intNums=2|Duanxin=是|Sex=男|Class=部门|"
                  "QQ_MSN=qq3|Company=公司3|Address=地址3|No=K9|NoType=积分卡|remark=备注三一",
                  "About=黄四|Type=其他|gdTel=0755-1234567|intNums=7|Duanxin=否|remark=公历/农历生日:3-5>>生日提醒方式:按公历提醒"}},
        FileCase{"contacts_v20.txt",
                 ParseBirthLineV20,
                 {"About=何五|Type=其他|Tel=13800000000|strSr=农历1980-01-19|intNums=1|Duanxin=否|Sex=女|Class=类型",
                  "About=罗六|Type=其他|strSr=公历1980-3-5|intNums=7|Duanxin=否",
                  "About=梁七|Type=其他|intNums=7|Duanxin=否|remark=公历/农历生日:1980-3-5"}}));

TEST(ParseBirthLine, NameOnlyGivesDefaults)
{
    ImportLine l;
    ParseBirthLineV52(QStringLiteral("李四"), l, kParseNow);
    EXPECT_EQ(describe(l), fields(kOnlyName));
}

TEST(ParseBirthLine, YearLessSolarDateTakesALeapYearOfTheFourTried)
{
    const struct {
        int year;
        const char* text;
        const char* expected;
    } cases[] = {{2026, "2-29", "公历2024-2-29"}, {2025, "2-29", "公历2020-2-29"}, {2026, "3-5", "公历2024-3-5"}};
    for (const auto& c : cases) {
        ImportLine l;
        ParseBirthLineV52(QStringLiteral("甲\t\t\t\t\t") + QString::fromUtf8(c.text) + QStringLiteral("\t按公历提醒"), l,
                          QDateTime(QDate(c.year, 6, 1), QTime(0, 0)));
        EXPECT_EQ(l.rec.strSr.str(), QString::fromUtf8(c.expected)) << c.year << c.text;
    }
}

// The newest of the 80 years before last that has the lunar month and day,
// as ChkNlDateStr tells year by year; whatever the text, the parser finds the
// same year (it passes over the years that cannot have the date).
TEST(ParseBirthLine, YearLessLunarDateTakesTheNewestOfThe80YearsThatHasIt)
{
    QStringList texts{"闰", "-", "3-", "-5", " 3-5", "3- 5", "3-5 ", "03-05", "a-1", "1-1-1", "闰 4-1",
                      "闰4-1", "闰04-01", "1-01", "12-30"};
    for (const char* leap : {"", "闰"})
        for (int m = 0; m <= 13; ++m)
            for (int d = 0; d <= 31; d += (d < 28 ? 9 : 1))
                texts << QString::fromUtf8(leap) + QString::number(m) + QLatin1Char('-') + QString::number(d);
    for (const int year : {2026, 1990}) {
        for (const QString& t : texts) {
            QString expected, norm;
            for (int y = year - 2; y >= year - 81 && expected.isEmpty(); --y)
                if (ChkNlDateStr(QString::number(y) + QLatin1Char('-') + t, norm))
                    expected = QStringLiteral("农历") + norm;
            ImportLine l;
            ParseBirthLineV52(QStringLiteral("甲\t\t\t\t\t") + t + QStringLiteral("\t按农历提醒"), l,
                              QDateTime(QDate(year, 6, 1), QTime(0, 0)));
            EXPECT_EQ(l.rec.strSr.str(), expected) << year << " " << t.toStdString();
        }
    }
}

// Every version reads a mode word and a date that names its calendar alike.
// Versions 3.0 and 2.0 write a solar birthday under either mode, and remind
// by the lunar date of that day under the lunar one: there a solar date is
// converted, one written as lunar taken as it is.
TEST(ParseBirthLine, EveryVersionReadsTheCalendarAModeOrADateNames)
{
    const struct {
        Parser parse;
        int date;  // its column, 0-based; the mode follows it, the QQ/MSN column after both
        int qq;
    } versions[] = {{ParseBirthLineV51, 5, 19}, {ParseBirthLineV50, 5, 14}, {ParseBirthLineV31, 4, 10},
                    {ParseBirthLineV20, 4, 10}};
    const struct {
        const char* date;
        const char* mode;
        const char* strSr;
        const char* strSrV20;
    } cases[] = {
        {"农历1980年八月十五", "", "农历1980-08-15", "农历1980-08-15"},
        {"1980-08-15(阴历)", "", "农历1980-08-15", "农历1980-08-15"},
        {"1980-3-5", "过农历", "农历1980-03-05", "农历1980-01-19"},
        {"农历1980-3-5", "农历生日", "农历1980-03-05", "农历1980-03-05"},
        {"1980-3-5", "阳历生日", "公历1980-3-5", "公历1980-3-5"},
        {"公历1980-3-5", "阴历", "", "农历1980-01-19"},
        {"1980-3-5", "公历农历", "", ""},
    };
    for (const auto& v : versions) {
        for (const auto& c : cases) {
            QStringList cells(v.qq + 1);
            cells[0] = QStringLiteral("甲");
            cells[v.date] = QString::fromUtf8(c.date);
            cells[v.date + 1] = QString::fromUtf8(c.mode);
            cells[v.qq] = QStringLiteral("x");
            ImportLine l;
            v.parse(cells.join(QLatin1Char('\t')), l, kParseNow);
            EXPECT_EQ(l.rec.strSr.str(), QString::fromUtf8(v.parse == ParseBirthLineV20 ? c.strSrV20 : c.strSr))
                << v.date << " " << c.date << " " << c.mode;
            EXPECT_EQ(l.beizhu.isEmpty(), !l.rec.strSr.str().isEmpty()) << l.beizhu.toStdString();
        }
    }
}

TEST(ChkJifenProc, SoundHistoriesOnly)
{
    const struct {
        const char* history;
        int balance;
        bool ok;
    } cases[] = {
        {"2020-1-1,,,+10", 10, true},
        {"2020-1-1 8:00:00,a,b,+10,2019-1-1,,,-3", 7, true},
        {"2020-1-1,,,-10", -10, false},
        {"2020-1-1,,,+10,", 10, false},
        {"2020-1-1,,+10", 10, false},
        {"2020-1-1,,,+10,2020-1-1", 10, false},
        {"2020-1-1,,,+10,2020-1-1,,,+5,,,", 15, false},
        {",,,+10", 10, false},
        {"", 0, false},
        {"2020-1-1,,,+10", 11, false},
        {"2020-1-1,,,+010", 10, false},
        {"2020-1-1,,,10", 10, false},
        {"2020-1-1,,,+0", 0, false},
        {"2020-2-30,,,+10", 10, false},
        {"2020-1-1,,,+123456789", 123456789, false},
        {"2020-1-1,,,+99999999,2020-1-1,,,+99999999,2020-1-1,,,+99999999,2020-1-1,,,+99999999,"
         "2020-1-1,,,+99999999,2020-1-1,,,+99999999,2020-1-1,,,+99999999,2020-1-1,,,+99999999,"
         "2020-1-1,,,+99999999,2020-1-1,,,+99999999,2020-1-1,,,+99999999,2020-1-1,,,+99999999,"
         "2020-1-1,,,+99999999,2020-1-1,,,+99999999,2020-1-1,,,+99999999,2020-1-1,,,+99999999,"
         "2020-1-1,,,+99999999,2020-1-1,,,+99999999,2020-1-1,,,+99999999,2020-1-1,,,+99999999,"
         "2020-1-1,,,+99999999,2020-1-1,,,+99999999,2020-1-1,,,+99999999",
         -2000000000, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChkJifenProc(QString::fromUtf8(c.history), c.balance), c.ok) << c.history;
}

TEST(ReadFileSolarDate, ADayWithAtWillATimeOfDay)
{
    const QPair<const char*, QDate> texts[] = {
        {"1980-03-05", QDate(1980, 3, 5)},
        {"1980-3-5", QDate(1980, 3, 5)},
        {"1980-03-05 10:07", QDate(1980, 3, 5)},
        {"1980-03-05   9:07:59", QDate(1980, 3, 5)},
        {"1980-02-30", QDate()},
        {"1980-03-05 24:00", QDate()},
        {"1980-03-05 10:7", QDate()},
        {"1980-03-05 10:07:5", QDate()},
        {"1980-03-05 10:07:60", QDate()},
        {"1980-03-05 ", QDate()},
        {"1980-03-05x", QDate()},
        {"1980-003-05", QDate()},
        {"80-03-05", QDate()},
        {"19800-03-05", QDate()},
        {" 1980-03-05", QDate()},
        {"1980/03/05", QDate()},
        {"29285", QDate()},
        {"", QDate()},
    };
    for (const auto& [text, day] : texts)
        EXPECT_EQ(ReadFileSolarDate(QString::fromLatin1(text)), day) << text;
    // Only ASCII digits are digits.
    EXPECT_EQ(ReadFileSolarDate(QStringLiteral("１９８０-03-05")), QDate());
}

namespace {

// A version-5.2 line of the name, the two phone columns and the remark.
QString phoneLine(const char* mobile, const char* other, const char* remark = "")
{
    QStringList cells(25);
    cells[0] = QStringLiteral("张三");
    cells[3] = QString::fromUtf8(mobile);
    cells[4] = QString::fromUtf8(other);
    cells[24] = QString::fromUtf8(remark);
    return cells.join(QLatin1Char('\t'));
}

}  // namespace

// A mobile is read as people write it; any other number goes to the other
// phone when that is free, and a number no field can hold is kept in the
// remark under its title: none is dropped.
TEST(ParseBirthLine, PhonesAsPeopleTypeThemAreAllKept)
{
    const struct {
        const char* mobile;
        const char* other;
        const char* remark;
        const char* expected;
    } cases[] = {
        {"138-1234-5678", "", "", "Tel=13812345678"},
        {"138 1234 5678", "", "", "Tel=13812345678"},
        {"+8613812345678", "", "", "Tel=13812345678"},
        {"+86 138-1234-5678", "0571-88888888", "", "Tel=13812345678|gdTel=0571-88888888"},
        {"0086 13812345678", "", "", "Tel=13812345678"},
        {"T:138-1234-5678", "t:0571-1", "", "Tel=13812345678|gdTel=0571-1"},
        {"0571-88888888", "", "", "gdTel=0571-88888888"},
        {"88888888", "", "", "gdTel=88888888"},
        // A mobile written short, as the program's own contacts may hold one.
        {"1381234", "", "", "Tel=1381234"},
        {"1381234", "057180000021", "", "Tel=1381234|gdTel=057180000021"},
        {"0571-88888888", "13900000000", "", "gdTel=13900000000|remark=移动电话:0571-88888888"},
        {"0571-88888888", "0571-88888889", "老客户", "gdTel=0571-88888889|remark=老客户>>移动电话:0571-88888888"},
        {"138-1234-567", "", "", "gdTel=138-1234-567"},
        {"", "0571-88888888转8001或0571-88888889", "",
         "remark=其他电话:0571-88888888转8001或0571-88888889"},
        {"13812345678 13912345678", "0571-8", "", "Tel=13812345678|gdTel=0571-8|remark=移动电话:13912345678"},
    };
    for (const auto& c : cases) {
        ImportLine l;
        ParseBirthLineV52(phoneLine(c.mobile, c.other, c.remark), l, kParseNow);
        QStringList got = describe(l);
        got.removeIf([](const QString& f) { return !f.startsWith("Tel=") && !f.startsWith("gdTel=") && !f.startsWith("remark="); });
        EXPECT_EQ(got, fields(c.expected)) << c.mobile << " / " << c.other;
    }
    // One phone column: a mobile, or the other phone, or kept in the remark.
    const QPair<const char*, const char*> single[] = {
        {"138 1234 5678", "Tel=13812345678"},
        {"0755-1234567", "gdTel=0755-1234567"},
        {"0755-1234567,0755-7654321,0755-1111111", "remark=备注>>电话:0755-1234567,0755-7654321,0755-1111111"},
    };
    for (const auto& [phone, expected] : single) {
        ImportLine l;
        ParseBirthLineV31(QStringLiteral("张三\t\t") + QString::fromUtf8(phone) + QStringLiteral("\t备注"), l, kParseNow);
        QStringList got = describe(l);
        got.removeIf([](const QString& f) { return !f.startsWith("Tel=") && !f.startsWith("gdTel=") && !f.startsWith("remark="); });
        if (!QString::fromUtf8(expected).startsWith("remark"))
            got.removeAll(QStringLiteral("remark=备注"));
        EXPECT_EQ(got, fields(expected)) << phone;
    }
}

// A workbook's cell may hold line breaks (CR LF, LF or CR) and, from an
// escape, a NUL or a TAB: the lines of a remark stay apart as the program's
// own ">>", those of any other field as a blank, and a NUL is no character.
// A field without blanks takes its first line, and is kept whole; a company
// or an address takes its lines joined, and is kept with its lines.
TEST(ParseBirthRow, LineBreaksStayApartAndNoNulReachesAField)
{
    QStringList cells(50);
    cells[0] = QStringLiteral("张三\r\n李四\u0000");
    cells[1] = QStringLiteral("客户\nVIP");
    cells[19] = QStringLiteral("qq\u00001");
    cells[20] = QStringLiteral("杭州\r\n某某公司\t");
    cells[21] = QStringLiteral("文三路\r1号\n2楼");
    cells[24] = QStringLiteral("第一行\r\n第二行\n第三行\r第四行\r\n");
    ImportLine l;
    ParseBirthRowV52(RowViews(cells), l, kParseNow);
    EXPECT_EQ(describe(l), fields("About=张三|Type=客户|intNums=7|Duanxin=否|QQ_MSN=qq1|Company=杭州 某某公司|"
                                  "Address=文三路 1号 2楼|remark=第一行>>第二行>>第三行>>第四行>>姓名:张三 李四>>类别:客户 VIP>>"
                                  "公司名称:杭州>>某某公司>>地址:文三路>>1号>>2楼"));
    // A text file's line may hold a lone LF in a field, read alike.
    ImportLine t;
    ParseBirthLineV52(QStringLiteral("李四\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t杭州\n某某公司\t\t\t\t甲\n乙"), t, kParseNow);
    EXPECT_EQ(t.rec.Company.str(), QStringLiteral("杭州 某某公司"));
    EXPECT_EQ(t.beizhu, QStringLiteral("甲>>乙>>公司名称:杭州>>某某公司"));
}

// What a line may hold of remark (set before it is read) counts the remark
// and each value kept whole in it before it is copied, with the ">>" before
// it: a line that would hold more is marked, keeps nothing past it, and
// reads no field after it.
TEST(ParseBirthRow, TheRemarkCountsAgainstWhatTheImportHoldsBeforeItIsCopied)
{
    QStringList cells(50);
    cells[0] = QStringLiteral("张三\r\n李四");    // kept: ">>姓名:张三 李四", 10
    cells[1] = QStringLiteral("客户\nVIP");       // kept: ">>类别:客户 VIP", 11
    cells[24] = QStringLiteral("第一行\r\n第二行\n第三行\r第四行\r\n");  // 20
    cells[25] = QStringLiteral("妈妈");
    cells[26] = QStringLiteral("1980-3-5");
    for (const qint64 room : {41, 40, 21, 9}) {
        SCOPED_TRACE(room);
        ImportLine l;
        l.room = room;
        ParseBirthRowV52(RowViews(cells), l, kParseNow);
        EXPECT_EQ(l.tooLarge, room < 41);
        EXPECT_EQ(l.rec.About.str(), QStringLiteral("张三"));
        if (room >= 41) {
            EXPECT_EQ(l.beizhu, QStringLiteral("第一行>>第二行>>第三行>>第四行>>姓名:张三 李四>>类别:客户 VIP"));
            EXPECT_EQ(l.rec.AboutFj[0].str(), QStringLiteral("妈妈"));
        } else {
            EXPECT_EQ(l.beizhu, QString());
            EXPECT_EQ(l.kept.size(), room >= 21 ? 2 : room >= 10 ? 1 : 0);
            EXPECT_EQ(l.rec.AboutFj[0].str(), QString()) << "no field after it is read";
        }
    }
}

// The loaders read every line into one record: what a line leaves in it is
// what the line gives, whatever the line before it held.
TEST(ParseBirthLine, ARecordReadAgainHoldsNothingOfTheLineBefore)
{
    QStringList full{"张三", "客户", "部门", "13800138000 13900139000", "0571-88888888", "1980-3-5", "按农历提醒",
                     "2000-5-1", "按公历提醒", "C1", "积分卡", "10", "2020-1-1,购物,,+10", "C2", "3", "是", "男", "小张",
                     "先生", "12345", "某某公司", "文三路1号", "110101199001010011", "a.jpg", "第一行\n第二行"};
    for (int k = 0; k < 8; ++k)
        full << QStringLiteral("附加%1").arg(k) << QStringLiteral("1990-1-%1").arg(k + 1) << QStringLiteral("按公历提醒");
    full << QStringLiteral("2025-6-1");
    const QStringList later{"李四", "王五\t\t\t\t\t1990-1-1\t按公历提醒", "\t客户\t部门", "赵六\t\t\t\t\t\t\t\t\t\t\t\t\t\t99"};
    const auto all = [](const ImportLine& l) {
        return describe(l) << l.kept << QString::number(l.dateKept);
    };
    for (const Parser parse : {ParseBirthLineV52, ParseBirthLineV51, ParseBirthLineV50, ParseBirthLineV31, ParseBirthLineV20}) {
        for (const QString& line : later) {
            ImportLine again, fresh;
            parse(full.join(QLatin1Char('\t')), again, kParseNow);
            parse(line, again, kParseNow);
            parse(line, fresh, kParseNow);
            EXPECT_EQ(all(again), all(fresh)) << line.toStdString();
        }
    }
    for (const QString& line : later) {
        QStringList cells = line.split(QLatin1Char('\t'));
        cells.resize(50);
        ImportLine again, fresh;
        ParseBirthRowV52(RowViews(full), again, kParseNow);
        ParseBirthRowV52(RowViews(cells), again, kParseNow);
        ParseBirthRowV52(RowViews(cells), fresh, kParseNow);
        EXPECT_EQ(all(again), all(fresh)) << line.toStdString();
    }
}

// A row's cells are read as the line they would make joined by TAB: the same
// record, an empty last cell included.
TEST(ParseBirthRow, ReadsAsItsCellsJoinedByTab)
{
    for (const char* line : {"张三\t客户\t部门\tT:13800138000\t\t1980-3-5\t按农历提醒\t\t\tC1\t积分卡\t0",
                             "李四\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t备注\t妈妈\t3-5\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
                             "\t\t\t\t\t\t\t2025-6-1",
                             "王五\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t好友\t1990-1-1"}) {
        QStringList cells = QString::fromUtf8(line).split(QLatin1Char('\t'));
        cells.resize(50);
        ImportLine fromLine, fromRow;
        ParseBirthLineV52(cells.join(QLatin1Char('\t')), fromLine, kParseNow);
        ParseBirthRowV52(RowViews(cells), fromRow, kParseNow);
        EXPECT_EQ(describe(fromRow), describe(fromLine)) << line;
    }
}

namespace {

struct CellCase {
    std::vector<std::pair<int, const char*>> cells;  // column (0-based) and the cell as written
    const char* expected;  // what the contact holds beyond a name alone, as describe() writes it
};
void PrintTo(const CellCase& c, std::ostream* os)
{
    for (const auto& [column, text] : c.cells)
        *os << column << ":" << text << " ";
}

const char* kLunar = "按农历提醒";

}  // namespace

class CellFixture : public ::testing::TestWithParam<CellCase> {};

// Each cell of a row as people write it, alone in a row of a name: where its
// value lands. A value no field takes as written is kept whole in the
// remark under its column's title.
TEST_P(CellFixture, LandsInItsFieldOrWholeInTheRemark)
{
    const CellCase& c = GetParam();
    int width = 50;
    for (const auto& [column, text] : c.cells)
        width = std::max(width, column + 1);
    QStringList cells(width);
    cells[0] = QStringLiteral("张三");
    for (const auto& [column, text] : c.cells)
        cells[column] = QString::fromUtf8(text);
    ImportLine l;
    ParseBirthRowV52(RowViews(cells), l, kParseNow);
    QStringList got = describe(l);
    got.removeOne(QStringLiteral("Type=其他"));
    got.removeOne(QStringLiteral("intNums=7"));
    got.removeOne(QStringLiteral("Duanxin=否"));
    if (cells[0] == QStringLiteral("张三"))
        got.removeOne(QStringLiteral("About=张三"));
    EXPECT_EQ(got, fields(c.expected));
    int kept = 0;
    for (const QString& f : got)
        kept += f.startsWith(QStringLiteral("remark=")) ? int(f.count(QStringLiteral(">>"))) + 1 : 0;
    EXPECT_EQ(l.kept.size(), kept);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CellFixture,
    ::testing::Values(
        // Dates typed as text: the unambiguous forms are read.
        CellCase{{{5, "2024年1月5日"}}, "strSr=公历2024-1-5"},
        CellCase{{{5, "2024年01月05日"}}, "strSr=公历2024-01-05"},
        CellCase{{{5, "20240105"}}, "strSr=公历2024-01-05"},
        CellCase{{{5, "２０２４－０１－０５"}}, "strSr=公历2024-01-05"},
        CellCase{{{5, "２０２４年１月５日"}}, "strSr=公历2024-1-5"},
        CellCase{{{5, "公历1980年 03月05日"}}, "strSr=公历1980-03-05"},
        CellCase{{{5, "1980年八月十五"}, {6, kLunar}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "农历1980-08-15"}, {6, kLunar}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "2020年闰四月初一"}, {6, kLunar}}, "strSr=农历2020-闰04-01"},
        CellCase{{{7, "1984年10月1日"}, {8, kLunar}}, "strHr=农历1984-10-01"},
        // Without a year: the year the rules choose, and the text as written kept.
        CellCase{{{5, "八月十五"}, {6, kLunar}}, "strSr=农历2024-08-15|remark=公历/农历生日:八月十五"},
        CellCase{{{5, "腊月廿三"}, {6, kLunar}}, "strSr=农历2024-12-23|remark=公历/农历生日:腊月廿三"},
        CellCase{{{5, "1-5"}}, "strSr=公历2024-1-5|remark=公历/农历生日:1-5"},
        CellCase{{{5, "1月5日"}}, "strSr=公历2024-1-5|remark=公历/农历生日:1月5日"},
        CellCase{{{25, "妈妈"}, {26, "3-5"}}, "AboutFj0=妈妈|strSrFj0=公历2024-3-5|remark=附加提醒1公/农历日期:3-5"},
        // Ambiguous or unreadable: kept, with the mode.
        CellCase{{{5, "1/5/2024"}}, "remark=公历/农历生日:1/5/2024"},
        CellCase{{{5, "1.5.2024"}, {6, "按公历提醒"}}, "remark=公历/农历生日:1.5.2024>>生日提醒方式:按公历提醒"},
        CellCase{{{5, "1980年13月1日"}}, "remark=公历/农历生日:1980年13月1日"},
        CellCase{{{5, "八月十五"}}, "remark=公历/农历生日:八月十五"},
        CellCase{{{5, "农历1980-08-15"}, {6, "按公历提醒"}}, "remark=公历/农历生日:农历1980-08-15>>生日提醒方式:按公历提醒"},
        CellCase{{{5, "八月卅一"}, {6, kLunar}}, "remark=公历/农历生日:八月卅一>>生日提醒方式:按农历提醒"},
        CellCase{{{25, "妈妈"}, {26, "3月"}, {27, kLunar}},
                 "remark=附加提醒1名称:妈妈>>附加提醒1公/农历日期:3月>>附加提醒1提醒方式:按农历提醒"},
        // A date with its time of day: the time dropped.
        CellCase{{{5, "1980-03-05 00:00:00"}}, "strSr=公历1980-03-05"},
        CellCase{{{5, "1980/3/5 0:00"}}, "strSr=公历1980-3-5"},
        CellCase{{{5, "1980-03-05T08:30:00.000"}}, "strSr=公历1980-03-05"},
        CellCase{{{5, "1980-08-15 00:00:00"}, {6, kLunar}}, "strSr=农历1980-08-15"},
        CellCase{{{7, "1980-03-05 00:00:00"}}, "strHr=公历1980-03-05"},
        CellCase{{{25, "入职"}, {26, "2010-09-01 08:30:00"}}, "AboutFj0=入职|strSrFj0=公历2010-09-01"},
        CellCase{{{49, "2025-06-01 14:05:09"}}, "strHfr=公历2025-06-01"},
        CellCase{{{5, "1980-03-05 25:00:00"}}, "remark=公历/农历生日:1980-03-05 25:00:00"},
        CellCase{{{49, "6-1"}}, "remark=回访日期:6-1"},
        // Card histories with line breaks between their entries.
        CellCase{{{9, "C1"}, {10, "积分卡"}, {11, "150"}, {12, "2020-01-01 10:00:00,a,b,+200\n2020-02-01,,,-50"}, {13, "C0"}},
                 "No=C1|NoType=积分卡|Jifen=150|jsNo=C0|history=2020-01-01 10:00:00,a,b,+200,2020-02-01,,,-50"},
        CellCase{{{9, "C1"}, {10, "积分卡"}, {11, "150"}, {12, "2020-01-01,a,b,+200,\r\n\r\n 2020-02-01,,,-50\n"}},
                 "No=C1|NoType=积分卡|Jifen=150|history=2020-01-01,a,b,+200,2020-02-01,,,-50"},
        CellCase{{{9, "C1"}, {10, "储值卡"}, {11, "150"}, {12, "2020-01-01\n10:00:00,甲\n乙,b,+150"}},
                 "No=C1|NoType=储值卡|Jifen=150|history=2020-01-01 10:00:00,甲 乙,b,+150"},
        // A card that breaks a card rule: all it gives kept.
        CellCase{{{9, "C1"}, {10, "积分卡"}, {11, "150"}, {12, "2020-01-01,,,+100"}, {13, "C0"}},
                 "remark=卡号:C1>>卡型:积分卡>>积分/金额:150>>积分/储值记录:2020-01-01,,,+100>>介绍卡号:C0"},
        CellCase{{{9, "6222021234567891"}, {10, "积分卡"}, {11, "0"}}, "remark=卡号:6222021234567891>>卡型:积分卡"},
        CellCase{{{9, "C1"}, {10, "储值卡"}, {11, "0"}, {13, "C0"}}, "No=C1|NoType=储值卡|remark=介绍卡号:C0"},
        CellCase{{{11, "0"}}, ""},
        // Numbers as a script writes a spreadsheet's to a text.
        CellCase{{{9, "C1"}, {10, "储值卡"}, {11, "150.0"}, {12, "2020-01-01,,,+150"}},
                 "No=C1|NoType=储值卡|Jifen=150|history=2020-01-01,,,+150"},
        CellCase{{{11, "0.0"}}, ""},
        CellCase{{{9, "C1"}, {10, "储值卡"}, {11, "150.5"}},
                 "remark=卡号:C1>>卡型:储值卡>>积分/金额:150.5"},
        CellCase{{{3, "13812345678.0"}}, "Tel=13812345678"},
        CellCase{{{3, "13812345678.05"}}, "Tel=13812345678|remark=移动电话:.05"},
        // Mobiles as people type them.
        CellCase{{{3, "１３８１２３４５６７８"}}, "Tel=13812345678"},
        CellCase{{{3, "138\u00a01234\u00a05678"}}, "Tel=13812345678"},
        CellCase{{{3, "138\u30001234\u30005678"}}, "Tel=13812345678"},
        CellCase{{{3, "(+86)13812345678"}}, "Tel=13812345678"},
        CellCase{{{3, "（＋86）138 1234 5678"}}, "Tel=13812345678"},
        CellCase{{{3, "+86-138-1234-5678"}}, "Tel=13812345678"},
        CellCase{{{3, "86 13812345678"}}, "Tel=13812345678"},
        CellCase{{{3, "86-13812345678"}}, "Tel=13812345678"},
        CellCase{{{3, "138.1234.5678"}}, "Tel=13812345678"},
        CellCase{{{3, "手机13812345678"}}, "Tel=13812345678"},
        CellCase{{{3, "手机:13812345678"}}, "Tel=13812345678"},
        CellCase{{{3, "手机：138-1234-5678"}}, "Tel=13812345678"},
        CellCase{{{3, "+1 415 555 2671"}}, "gdTel=+1 415 555 2671"},
        // Numbers of zeros alone (a formula's stand-in result, a placeholder):
        // read as any other number, never dropped.
        CellCase{{{3, "0"}}, "gdTel=0"},
        CellCase{{{3, "00000"}}, "gdTel=00000"},
        CellCase{{{3, "0"}, {4, "0571-88888888"}}, "gdTel=0571-88888888|remark=移动电话:0"},
        CellCase{{{4, "0"}}, "gdTel=0"},
        CellCase{{{19, "0"}}, "QQ_MSN=0"},
        CellCase{{{22, "000000000000000000"}}, "SfzNo=000000000000000000"},
        CellCase{{{9, "0"}}, "remark=卡号:0"},
        CellCase{{{13, "0"}}, "remark=介绍卡号:0"},
        // Two mobiles: the first is the mobile, the rest kept.
        CellCase{{{3, "13812345678/13912345678"}}, "Tel=13812345678|remark=移动电话:13912345678"},
        CellCase{{{3, "13812345678，13912345678"}}, "Tel=13812345678|remark=移动电话:13912345678"},
        CellCase{{{3, "13812345678\n13912345678"}}, "Tel=13812345678|remark=移动电话:13912345678"},
        CellCase{{{3, "138 1234 5678 139 1234 5678"}}, "Tel=13812345678|remark=移动电话:139 1234 5678"},
        // A line break in a field without blanks joins no words.
        CellCase{{{0, "张三\n李四"}}, "About=张三|remark=姓名:张三 李四"},
        CellCase{{{2, "销售部\n二组"}}, "Class=销售部|remark=部门/类型:销售部 二组"},
        CellCase{{{17, "小张\r\n阿张"}}, "Nichen=小张|remark=昵称:小张 阿张"},
        CellCase{{{18, "先生\n"}}, "Chenhu=先生"},
        CellCase{{{25, "妈妈\n生日"}, {26, "1960-3-5"}}, "AboutFj0=妈妈|strSrFj0=公历1960-3-5|remark=附加提醒1名称:妈妈 生日"},
        // Longer than its field: kept whole (a name is cut in its field too).
        CellCase{{{0, "杭州某某科技有限公司销售部王经理助理"}}, "About=杭州某某科技有限公司销售部王经理|remark=姓名:杭州某某科技有限公司销售部王经理助理"},
        CellCase{{{22, "3301061980010112345"}}, "remark=身份证号:3301061980010112345"},
        CellCase{{{19, "someone.with.a.long.name@example.com"}}, "remark=QQ/MSN:someone.with.a.long.name@example.com"},
        CellCase{{{1, "重要客户重要客户重要客户"}}, "remark=类别:重要客户重要客户重要客户"},
        // Values of no rule's form.
        CellCase{{{14, "30"}}, "remark=提醒天数:30"},
        CellCase{{{15, "否"}}, ""},
        // Reminder modes as people write them: read as the calendar they
        // name; any other word kept with its date, never taken for solar.
        CellCase{{{5, "1980-08-15"}, {6, "农历"}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "1980-08-15"}, {6, "阴历"}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "1980-08-15"}, {6, "按农历"}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "1980-08-15"}, {6, "农历提醒"}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "1980-3-5"}, {6, "公历"}}, "strSr=公历1980-3-5"},
        CellCase{{{5, "1980-3-5"}, {6, "阳历"}}, "strSr=公历1980-3-5"},
        CellCase{{{5, "1980-3-5"}, {6, "新历"}}, "strSr=公历1980-3-5"},
        CellCase{{{5, "1980-3-5"}, {6, "按公历"}}, "strSr=公历1980-3-5"},
        CellCase{{{5, "1980-3-5"}, {6, "公历提醒"}}, "strSr=公历1980-3-5"},
        CellCase{{{5, "1980-08-15"}, {6, "过生日"}}, "remark=公历/农历生日:1980-08-15>>生日提醒方式:过生日"},
        CellCase{{{6, "过生日"}}, "remark=生日提醒方式:过生日"},
        CellCase{{{7, "1984-10-01"}, {8, "农历"}}, "strHr=农历1984-10-01"},
        CellCase{{{7, "1984-10-01"}, {8, "旧"}}, "remark=公历/农历婚日:1984-10-01>>婚日提醒方式:旧"},
        CellCase{{{25, "妈妈"}, {26, "1960-3-5"}, {27, "阴历"}}, "AboutFj0=妈妈|strSrFj0=农历1960-03-05"},
        CellCase{{{25, "妈妈"}, {26, "1960-3-5"}, {27, "按月"}},
                 "remark=附加提醒1名称:妈妈>>附加提醒1公/农历日期:1960-3-5>>附加提醒1提醒方式:按月"},
        CellCase{{{25, "妈妈"}, {27, "按月"}}, "remark=附加提醒1名称:妈妈>>附加提醒1提醒方式:按月"},
        // The mode words people write most: read by the calendar they name
        // (农历, 阴历, 农 lunar; 公历, 阳历, 新历 solar); both or neither kept.
        CellCase{{{5, "1980-08-15"}, {6, "农历生日"}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "1980-08-15"}, {6, "阴历生日"}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "1980-08-15"}, {6, "过农历"}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "1980-08-15"}, {6, "按农历过"}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "1980-08-15"}, {6, "农"}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "1980-3-5"}, {6, "阳历生日"}}, "strSr=公历1980-3-5"},
        CellCase{{{5, "1980-3-5"}, {6, "过新历"}}, "strSr=公历1980-3-5"},
        CellCase{{{7, "1984-10-01"}, {8, "过阳历"}}, "strHr=公历1984-10-01"},
        CellCase{{{25, "妈妈"}, {26, "1960-3-5"}, {27, "阴历生日"}}, "AboutFj0=妈妈|strSrFj0=农历1960-03-05"},
        CellCase{{{5, "1980-3-5"}, {6, "公历/农历"}}, "remark=公历/农历生日:1980-3-5>>生日提醒方式:公历/农历"},
        CellCase{{{5, "1980-3-5"}, {6, "阳历或阴历"}}, "remark=公历/农历生日:1980-3-5>>生日提醒方式:阳历或阴历"},
        // A date that names its calendar, the mode left empty: read in it.
        // Under the other calendar's mode it is kept whole.
        CellCase{{{5, "农历1980年八月十五"}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "阴历1980年八月十五"}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "农历1980-8-15"}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "农历 1984年闰10月01日"}}, "strSr=农历1984-闰10-01"},
        CellCase{{{5, "1980.8.15(农历)"}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "1980年八月十五（阴历）"}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "农历十一月初二"}}, "strSr=农历2024-11-02|remark=公历/农历生日:农历十一月初二"},
        CellCase{{{5, "农历1980年八月十五"}, {6, "农历生日"}}, "strSr=农历1980-08-15"},
        CellCase{{{5, "公历1980-3-5"}}, "strSr=公历1980-3-5"},
        CellCase{{{5, "阳历1980年3月5日"}}, "strSr=公历1980-3-5"},
        CellCase{{{5, "新历3月5日"}}, "strSr=公历2024-3-5|remark=公历/农历生日:新历3月5日"},
        CellCase{{{7, "农历1984-10-1"}}, "strHr=农历1984-10-01"},
        CellCase{{{25, "妈妈"}, {26, "农历1960-3-5"}}, "AboutFj0=妈妈|strSrFj0=农历1960-03-05"},
        CellCase{{{25, "妈妈"}, {26, "阴历三月初五"}, {27, ""}},
                 "AboutFj0=妈妈|strSrFj0=农历2024-03-05|remark=附加提醒1公/农历日期:阴历三月初五"},
        CellCase{{{5, "公历1980-3-5"}, {6, kLunar}}, "remark=公历/农历生日:公历1980-3-5>>生日提醒方式:按农历提醒"},
        CellCase{{{5, "阳历1980-3-5"}, {6, "阴历"}}, "remark=公历/农历生日:阳历1980-3-5>>生日提醒方式:阴历"},
        CellCase{{{7, "阴历1984-10-1"}, {8, "阳历"}}, "remark=公历/农历婚日:阴历1984-10-1>>婚日提醒方式:阳历"},
        CellCase{{{5, "农历"}}, "remark=公历/农历生日:农历"},
        CellCase{{{49, "农历2025-6-1"}}, "remark=回访日期:农历2025-6-1"},
        // Yes and no, male and female, as people and spreadsheets write them
        // (a truth cell comes as 1 or 0); other words kept.
        CellCase{{{15, "Y"}}, "Duanxin=是"},
        CellCase{{{15, "y"}}, "Duanxin=是"},
        CellCase{{{15, "1"}}, "Duanxin=是"},
        CellCase{{{15, "√"}}, "Duanxin=是"},
        CellCase{{{15, "TRUE"}}, "Duanxin=是"},
        CellCase{{{15, "真"}}, "Duanxin=是"},
        CellCase{{{15, "on"}}, "Duanxin=是"},
        CellCase{{{15, "Ｙ"}}, "Duanxin=是"},
        CellCase{{{15, "N"}}, ""},
        CellCase{{{15, "0"}}, ""},
        CellCase{{{15, "×"}}, ""},
        CellCase{{{15, "✗"}}, ""},
        CellCase{{{15, "FALSE"}}, ""},
        CellCase{{{15, "假"}}, ""},
        CellCase{{{15, "要发"}}, "remark=短信祝福:要发"},
        CellCase{{{16, "M"}}, "Sex=男"},
        CellCase{{{16, "male"}}, "Sex=男"},
        CellCase{{{16, "F"}}, "Sex=女"},
        CellCase{{{16, "Female"}}, "Sex=女"},
        CellCase{{{16, "男士"}}, "Sex=男"},
        CellCase{{{16, "男性"}}, "Sex=男"},
        CellCase{{{16, "先生"}}, "Sex=男"},
        CellCase{{{16, "女士"}}, "Sex=女"},
        CellCase{{{16, "女性"}}, "Sex=女"},
        CellCase{{{16, "保密"}}, "remark=性别:保密"},
        CellCase{{{15, "需要"}}, "Duanxin=是"},
        CellCase{{{15, "不需要"}}, ""},
        CellCase{{{15, "不要"}}, ""},
        CellCase{{{15, "不发"}}, ""},
        // Reminder days: any width of digits; a fraction kept as written.
        CellCase{{{14, "３"}}, "intNums=3"},
        CellCase{{{14, "3.0"}}, "intNums=3"},
        CellCase{{{14, "2.5"}}, "intNums=2|remark=提醒天数:2.5"},
        // Reminder days as people write them: with 天, by the Chinese name.
        CellCase{{{14, "3天"}}, "intNums=3"},
        CellCase{{{14, "三"}}, "intNums=3"},
        CellCase{{{14, "两天"}}, "intNums=2"},
        CellCase{{{14, "提前十四天"}}, "intNums=14"},
        CellCase{{{14, "十五天"}}, "remark=提醒天数:十五天"},
        CellCase{{{14, "三周"}}, "remark=提醒天数:三周"},
        // Blanks of every width at the ends of a value that names or numbers
        // something (copied from web pages and chats) are none of it; a free
        // text keeps its ideographic blanks, as a paragraph begins with them.
        CellCase{{{0, "\u00a0王芳\u00a0"}}, "About=王芳"},
        CellCase{{{0, "\u200b王芳\ufeff"}}, "About=王芳"},
        CellCase{{{0, "\u3000王芳\u200d"}, {1, "客户\u00a0"}}, "About=王芳|Type=客户"},
        CellCase{{{1, "\u3000客户\u3000"}}, "Type=客户"},
        CellCase{{{2, "销售部\u200b"}}, "Class=销售部"},
        CellCase{{{17, "\u3000小张"}}, "Nichen=小张"},
        CellCase{{{18, "先生\u00a0"}}, "Chenhu=先生"},
        CellCase{{{25, "妈妈\u3000"}, {26, "1960-3-5\u00a0"}, {27, "按农历提醒\u00a0"}},
                 "AboutFj0=妈妈|strSrFj0=农历1960-03-05"},
        CellCase{{{9, "C1\u00a0"}, {10, "储值卡\u200b"}, {13, "\u3000"}}, "No=C1|NoType=储值卡"},
        CellCase{{{19, "12345\u00a0"}, {22, "\ufeff110101198003050011"}}, "QQ_MSN=12345|SfzNo=110101198003050011"},
        CellCase{{{3, "\u200b13812345678"}, {4, "0571-88888888\u3000"}}, "Tel=13812345678|gdTel=0571-88888888"},
        CellCase{{{14, "3\u00a0"}, {15, "是\u00a0"}, {16, "女\u200b"}}, "intNums=3|Duanxin=是|Sex=女"},
        CellCase{{{5, "\u00a0"}, {6, "\u3000"}}, ""},
        // Blanks of every width within a name or a category are taken out
        // as the blank is, the value kept as written; a balance loses them
        // at its ends as a card's number and type do.
        CellCase{{{0, "王\u3000芳"}}, "About=王芳|remark=姓名:王\u3000芳"},
        CellCase{{{0, "王\u00a0芳"}}, "About=王芳|remark=姓名:王\u00a0芳"},
        CellCase{{{0, "王\u200b芳"}}, "About=王芳|remark=姓名:王\u200b芳"},
        CellCase{{{1, "VIP\u3000客户"}}, "Type=VIP客户|remark=类别:VIP\u3000客户"},
        CellCase{{{9, "C1"}, {10, "储值卡"}, {11, "\u3000100\u00a0"}, {12, "2020-01-01,,,+100"}},
                 "No=C1|NoType=储值卡|Jifen=100|history=2020-01-01,,,+100"},
        CellCase{{{9, "C1"}, {10, "积分卡"}, {11, "20\u200b"}}, "No=C1|NoType=积分卡|Jifen=20|history=2026-05-10 10:00:00,,,+20"},
        // Invisible characters that look like blanks (a chat nickname's Hangul
        // filler, a soft hyphen, a line separator) are blanks at the ends.
        CellCase{{{0, "\u3164王芳\u3164"}, {1, "\u3164客户\u3164"}}, "About=王芳|Type=客户"},
        CellCase{{{0, "\u115f王芳\u00ad"}, {1, "客户\u2028"}}, "About=王芳|Type=客户"},
        // A department, a nickname and a form of address keep the blanks
        // within them.
        CellCase{{{17, "Wang Congmin"}}, "Nichen=Wang Congmin"},
        CellCase{{{2, "33KV 架空线路项目"}}, "Class=33KV 架空线路项目"},
        CellCase{{{18, "王 总"}}, "Chenhu=王 总"},
        CellCase{{{17, " 小张 "}, {18, "\u3000先生,"}}, "Nichen=小张|Chenhu=先生"},
        // A number of North America written as its numbers are is no mobile.
        CellCase{{{3, "1-334-309-4252"}}, "gdTel=1-334-309-4252"},
        CellCase{{{3, "1 (334) 309-4252"}}, "gdTel=1 (334) 309-4252"},
        CellCase{{{3, "1-334-309-4252"}, {4, "0571-88888888"}}, "gdTel=0571-88888888|remark=移动电话:1-334-309-4252"},
        CellCase{{{3, "138-1234-5678"}}, "Tel=13812345678"},
        // Modes as people write them: a negation names the other calendar.
        CellCase{{{5, "1980-3-5"}, {6, "不过农历"}}, "strSr=公历1980-3-5"},
        CellCase{{{5, "1980-3-5"}, {6, "不按阳历"}}, "strSr=农历1980-03-05"},
        CellCase{{{5, "1980-3-5"}, {6, "过农历不过阳历"}}, "strSr=农历1980-03-05"},
        CellCase{{{5, "1980-3-5"}, {6, "旧历"}}, "strSr=农历1980-03-05"},
        CellCase{{{5, "1980-3-5"}, {6, "老历生日"}}, "strSr=农历1980-03-05"},
        CellCase{{{5, "1980-3-5"}, {6, "阴"}}, "strSr=农历1980-03-05"},
        CellCase{{{5, "1980-3-5"}, {6, "阳"}}, "strSr=公历1980-3-5"},
        CellCase{{{5, "1980-3-5"}, {6, "公"}}, "strSr=公历1980-3-5"},
        CellCase{{{5, "1980-3-5"}, {6, "新"}}, "strSr=公历1980-3-5"},
        CellCase{{{5, "旧历1980年八月十五"}}, "strSr=农历1980-08-15"},
        CellCase{{{16, "小姐"}}, "Sex=女"},
        CellCase{{{16, "男生"}}, "Sex=男"},
        CellCase{{{16, "女生"}}, "Sex=女"},
        CellCase{{{16, "♂"}}, "Sex=男"},
        CellCase{{{16, "♀"}}, "Sex=女"},
        CellCase{{{15, "发"}}, "Duanxin=是"},
        CellCase{{{15, "发送"}}, "Duanxin=是"},
        CellCase{{{15, "开启"}}, "Duanxin=是"},
        CellCase{{{15, "可以"}}, "Duanxin=是"},
        CellCase{{{14, "半个月"}}, "remark=提醒天数:半个月"},
        CellCase{{{21, "\u3000\u3000北京路1号"}}, "Address=\u3000\u3000北京路1号"},
        // A name or a category its rule changed keeps its written form.
        // Blanks go from between Han characters alone: a name of other
        // scripts keeps its words apart, blanks of every width as one.
        CellCase{{{0, "Mary Smith"}}, "About=Mary Smith"},
        CellCase{{{0, "王 芳"}}, "About=王芳|remark=姓名:王 芳"},
        CellCase{{{0, "王\u3000芳"}}, "About=王芳|remark=姓名:王\u3000芳"},
        CellCase{{{0, "Nguyễn Thị Hoa"}}, "About=Nguyễn Thị Hoa"},
        CellCase{{{0, "Kim\u3000Minsu"}}, "About=Kim Minsu"},
        CellCase{{{0, "Mr. Wang"}}, "About=Mr. Wang"},
        CellCase{{{0, "たなか ゆい"}}, "About=たなか ゆい"},
        CellCase{{{0, "Сайхан Болд"}}, "About=Сайхан Болд"},
        CellCase{{{0, "王 Fang"}}, "About=王 Fang"},
        CellCase{{{0, "Wang,Fang"}}, "About=WangFang|remark=姓名:Wang,Fang"},
        // A name too long for its field is cut between characters as a
        // reader sees them, never between a letter and its marks.
        CellCase{{{0, "กิตติศักดิ์ ศรีสุวรรณ"}}, "About=กิตติศักดิ์ ศรี|remark=姓名:กิตติศักดิ์ ศรีสุวรรณ"},
        CellCase{{{1, "VIP,客户"}}, "Type=VIP客户|remark=类别:VIP,客户"},
        // A card with a sound number and type: a blank balance is 0, a
        // balance without a history its opening entry.
        CellCase{{{9, "C1"}, {10, "储值卡"}}, "No=C1|NoType=储值卡"},
        // A card's number as a mobile's is read: its full-width digits as
        // ASCII, no blank of any width within it.
        CellCase{{{9, "００８８"}, {10, "储值卡"}}, "No=0088|NoType=储值卡"},
        CellCase{{{9, "8800\u30001235"}, {10, "储值卡"}}, "No=88001235|NoType=储值卡"},
        CellCase{{{9, "8800 1234"}, {10, "积分卡"}, {13, "8800 ０００１"}}, "No=88001234|NoType=积分卡|jsNo=88000001"},
        CellCase{{{9, "８８００"}}, "remark=卡号:８８００"},
        CellCase{{{9, "C1"}, {10, "储值卡"}, {11, "100"}},
                 "No=C1|NoType=储值卡|Jifen=100|history=2026-05-10 10:00:00,,,+100"},
        CellCase{{{9, "C1"}, {10, "积分卡"}, {11, "20"}, {13, "C0"}},
                 "No=C1|NoType=积分卡|Jifen=20|jsNo=C0|history=2026-05-10 10:00:00,,,+20"},
        // A time of day in a date column, as a workbook gives it: kept as the sheet shows it.
        CellCase{{{5, "0.354166666666667"}}, "remark=公历/农历生日:08:30"},
        CellCase{{{25, "晨会"}, {26, "0.375"}}, "remark=附加提醒1名称:晨会>>附加提醒1公/农历日期:09:00"},
        // Columns after the fiftieth, here without titles: kept by place.
        CellCase{{{50, "wx_zhang"}, {52, "鲜花"}}, "remark=第51列:wx_zhang>>第53列:鲜花"}));

// The reminder days as words: the day itself is 0 days ahead; half a month
// is more than are taken, so the days stay 7 and the words are kept.
TEST(ParseBirthRow, ReminderDaysOfTheDayItself)
{
    const struct {
        const char* days;
        int nums;
        bool kept;
    } cases[] = {{"当天", 0, false}, {"当日", 0, false}, {"半个月", 7, true}, {"提前3天", 3, false}};
    for (const auto& c : cases) {
        QStringList cells(50);
        cells[0] = QStringLiteral("张三");
        cells[14] = QString::fromUtf8(c.days);
        ImportLine l;
        ParseBirthRowV52(RowViews(cells), l, kParseNow);
        EXPECT_EQ(l.rec.intNums, c.nums) << c.days;
        EXPECT_EQ(l.kept.size(), c.kept ? 1 : 0) << c.days;
    }
}

// The cells after the fiftieth are kept under their titles.
TEST(ParseBirthRow, CellsAfterTheFiftiethAreKeptUnderTheirTitles)
{
    QStringList cells(53);
    cells[0] = QStringLiteral("张三");
    cells[24] = QStringLiteral("老客户");
    cells[50] = QStringLiteral("wx_zhang");
    cells[52] = QStringLiteral("鲜花\n一束");
    const QString titles[] = {QStringLiteral("微信"), QStringLiteral("生日礼品"), QStringLiteral("礼品")};
    ImportLine l;
    ParseBirthRowV52(RowViews(cells), l, kParseNow, titles);
    EXPECT_EQ(l.beizhu, QStringLiteral("老客户>>微信:wx_zhang>>礼品:鲜花 一束"));
    EXPECT_EQ(l.kept.size(), 2);
}
