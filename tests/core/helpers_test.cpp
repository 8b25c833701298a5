// The small shared routines.
#include "core/helpers.h"

#include "fakes/fake_services.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct SplitCase {
    QChar sep;
    QString text;
    QStringList parts;
};

// GoogleTest finds PrintTo by the type's namespace and uses it to show the parameter in messages,
// so it must stay beside the struct.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << "'" << c.text.toStdString() << "' at '" << QString(c.sep).toStdString() << "'"; }

class SplitCases : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitCases, Parts)
{
    const SplitCase c = GetParam();
    // The list starts with an old entry to prove that the splitters replace its content and do not
    // append to it.
    QStringList parts{QStringLiteral("stale")};
    // A blank picks SplitBlank and any other separator goes to SplitComma, so a row with a third
    // separator would be tested as a comma.
    if (c.sep == QLatin1Char(' '))
        SplitBlank(c.text, parts);
    else
        SplitComma(c.text, parts);
    EXPECT_EQ(parts, c.parts);
}

// Empty parts are kept: "a  b" gives three parts with an empty one in the middle, and a separator
// at either end gives an empty part there. Empty text gives one empty part, not an empty list.
INSTANTIATE_TEST_SUITE_P(
    Helpers, SplitCases,
    testing::Values(SplitCase{' ', "a  b", {"a", "", "b"}}, SplitCase{' ', "", {""}},
                    SplitCase{' ', " a", {"", "a"}}, SplitCase{' ', "a b ", {"a", "b", ""}},
                    SplitCase{' ', "a,b", {"a,b"}}, SplitCase{',', "a,", {"a", ""}},
                    SplitCase{',', "a b,c", {"a b", "c"}}, SplitCase{',', "", {""}}));

TEST(RTrimNull, StripsTrailingBlanksAndNuls)
{
    // The NULs are added as QChar(0) because a plain C string would end at the first one. Blanks
    // and NULs may be mixed in the tail and all go, while a leading blank or a NUL between letters
    // stays.
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("ab  ") + QString(3, QChar(0)), "ab"},
        {QString(3, QChar(0)), ""},
        {QStringLiteral("ab") + QChar(0) + QStringLiteral(" ") + QChar(0) + QStringLiteral(" "), "ab"},
        {" a b ", " a b"},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RTrimNull(c.in), c.out);
}

// As the database's NOCASE lists compare: only A to Z fold.
TEST(SameWithoutCase, FoldsOnlyTheLettersAToZ)
{
    // The full-width letters and the accented pair must stay different, so a compare that folds
    // case for all of Unicode would fail these rows. A trailing blank counts as a difference too.
    struct Case {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"VIP", "vip", true},    {"Vip", "vIP", true}, {"销售", "销售", true}, {"", "", true},
        {"VIP", "VIP ", false},  {"ＶＩＰ", "ｖｉｐ", false}, {"É", "é", false}, {"销售A", "销售a", true},
        {"ab", "abc", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameWithoutCase(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " / " << c.b;
}

// Red ends up in the lowest byte and blue in the third: "FF0000" gives 255, "00FF00" gives 255 *
// 256 = 65280 and "0000FF" gives 255 * 65536 = 16711680. "ff8080" thus becomes 0x8080FF, which
// also shows that small hex letters are read.
TEST(HexToRgb, RedGreenBlueToColourValue)
{
    EXPECT_EQ(HexToRgb("FF0000"), 255);
    EXPECT_EQ(HexToRgb("0000FF"), 16711680);
    EXPECT_EQ(HexToRgb("00FF00"), 65280);
    EXPECT_EQ(HexToRgb("ff8080"), 0x8080FF);
    EXPECT_EQ(HexToRgb("330000"), 0x33);
    EXPECT_EQ(HexToRgb("GG00FF"), 16711680);  // a bad pair counts 0
    EXPECT_EQ(HexToRgb(""), 0);
}

struct TelCase {
    const char* text;
    bool ok;
};

void PrintTo(const TelCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class IsTelNoCases : public testing::TestWithParam<TelCase> {};

TEST_P(IsTelNoCases, Accepts) { EXPECT_EQ(IsTelNo(QString::fromUtf8(GetParam().text)), GetParam().ok) << GetParam().text; }

// Blanks around the number are accepted, but blanks, hyphens or a plus sign within it are not.
// Numbers starting with 1 need 11 digits. Those starting with 01 also need 11 in all, so 10 or 12
// digits fail, although 02 to 09 would take 10 to 12.
INSTANTIATE_TEST_SUITE_P(Helpers, IsTelNoCases,
                         testing::Values(TelCase{"13912345678", true}, TelCase{"  13912345678 ", true},
                                         TelCase{"1391234567", false}, TelCase{"139123456789", false},
                                         TelCase{"01912345678", true}, TelCase{"0191234567", false},
                                         TelCase{"019123456789", false},
                                         // landlines: 0, 2..9, then 8 to 10 digits
                                         TelCase{"02012345678", true}, TelCase{"0201234567", true},
                                         TelCase{"020123456789", true}, TelCase{"020123456", false},
                                         TelCase{"0201234567890", false}, TelCase{"0012345678", false},
                                         TelCase{"020-12345678", false}, TelCase{"139-1234-5678", false},
                                         TelCase{"139 12345678", false}, TelCase{"+8613912345678", false},
                                         TelCase{"23912345678", false}, TelCase{"1391234567a", false},
                                         TelCase{"", false}));

// The two numbers swap roles with the mode: in mode 1 a is the known width of the text and b the
// limit, in the other modes a is the limit and b the known width.
struct CutCase {
    int mode;
    QString text;
    int a, b;
    QString result;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << "mode " << c.mode << " '" << c.text.toStdString() << "' " << c.a << ' ' << c.b; }

class CutStrByBytesCases : public testing::TestWithParam<CutCase> {};

TEST_P(CutStrByBytesCases, Result)
{
    const CutCase c = GetParam();
    EXPECT_EQ(CutStrByBytes(c.mode, c.text, c.a, c.b), c.result);
}

// A Chinese character counts two bytes and an ASCII one counts one, and a character that does not
// fit whole is dropped. "a生日快" with limit 6 uses 1 + 2 + 2 = 5 bytes, and the next character would
// make 7, so "a生日" remains. With limit 1 not even one Chinese character fits and the result is
// empty.
INSTANTIATE_TEST_SUITE_P(
    Helpers, CutStrByBytesCases,
    testing::Values(CutCase{1, "生日快乐", 8, 6, "生日快"}, CutCase{1, "ab生日", 6, 6, "ab生日"},
                    CutCase{1, "生日快", 6, 5, "生日"}, CutCase{1, "a生日快", 7, 6, "a生日"},
                    CutCase{1, "abcdefgh", 8, 5, "abcde"},
                    // the caller's known width within the limit keeps the text
                    CutCase{1, "生日快乐", 4, 6, "生日快乐"},
                    // other modes: the limit is a, the known width b
                    CutCase{0, "生日快乐", 6, 8, "生日快"}, CutCase{2, "生日快乐", 6, 5, "生日快乐"},
                    CutCase{1, "", 0, 0, ""}, CutCase{1, "生日", 4, 1, ""}));

// The caret is the number of characters to its left, so 0 is before the text; a value past the end
// is allowed as well, as the row with 99 shows.
struct CaretCase {
    QString text;
    int caret;
    bool ok;
};

void PrintTo(const CaretCase& c, std::ostream* os) { *os << "'" << c.text.toStdString() << "' caret " << c.caret; }

class CanInsertCodeCases : public testing::TestWithParam<CaretCase> {};

TEST_P(CanInsertCodeCases, Caret) { EXPECT_EQ(CanInsertCode(GetParam().text, GetParam().caret), GetParam().ok); }

// A caret is refused between a "{" and the "}" that closes it. In "a{b{c}d" position 4 is right
// after the second "{" and is refused. In "a{bc{d}" position 2 also follows a "{", but the next
// brace to the right is another "{", so the first one is not closed and the caret is accepted.
INSTANTIATE_TEST_SUITE_P(Helpers, CanInsertCodeCases,
                         testing::Values(CaretCase{"您好{姓名}", 4, false},  // after "{姓"
                                         CaretCase{"您好{姓名}", 3, false},  // right after "{"
                                         CaretCase{"您好{姓名}", 5, false},  // right before "}"
                                         CaretCase{"您好{姓名}", 6, true},   // after "}" (the end)
                                         CaretCase{"您好{姓名}", 2, true},   // before "{"
                                         CaretCase{"您好{姓名}", 0, true},
                                         CaretCase{"{姓名}好{昵称}", 4, true},  // between two placeholders
                                         CaretCase{"a{b{c}d", 4, false}, CaretCase{"a{bc{d}", 2, true},
                                         CaretCase{"a}b{c", 2, true}, CaretCase{"abc", 1, true},
                                         CaretCase{"{ab}", 99, true}));

// Member cards for the introducer walk: flag, number, introducer's number.
class ClearJsNoChildTest : public testing::Test {
protected:
    // A flag of -1 marks a card still in the list, which is what kept() collects; the walk takes a
    // card out by changing the flag, not by erasing the row.
    void add(const char* no, const char* jsNo, int16_t flag = -1)
    {
        CardCandRec c;
        c.Flag = flag;
        c.About = QString::fromUtf8(no);
        c.No = QString::fromUtf8(no);
        c.jsNo = QString::fromUtf8(jsNo);
        cards.push_back(c);
    }
    // The numbers still flagged -1.
    QStringList kept() const
    {
        QStringList l;
        for (const CardCandRec& c : cards)
            if (c.Flag == -1)
                l << c.No.trimmed();
        return l;
    }
    std::vector<CardCandRec> cards;
};

// Starting from A the walk reaches B and through it C. A itself stays because no card in the chain
// introduced it, and D stays because its introducer is empty.
TEST_F(ClearJsNoChildTest, UnflagsDirectAndIndirectIntroductions)
{
    add("A", "");
    add("B", "A");
    add("C", "B");
    add("D", "");
    ClearJsNoChild(cards, "A");
    EXPECT_EQ(kept(), QStringList({"A", "D"}));
}

// The blanks differ between number, introducer and argument, and the argument has its blank in
// front, so all three must be trimmed on both sides to match.
TEST_F(ClearJsNoChildTest, ComparesTrimmedNumbers)
{
    add("A   ", "");
    add("B", "A   ");
    add("C  ", "B ");
    ClearJsNoChild(cards, " A");
    EXPECT_EQ(kept(), QStringList({"A"}));
}

// C introduced A, so the starting card is itself reached and unflagged after B and C. A walk that
// followed A a second time would go round for ever.
TEST_F(ClearJsNoChildTest, EndsOnACycleOfIntroductions)
{
    add("A", "C");
    add("B", "A");
    add("C", "B");
    add("D", "");
    ClearJsNoChild(cards, "A");
    EXPECT_EQ(kept(), QStringList({"D"}));
}

// B is already out, with flag 0, before the walk starts. Although A introduced B, the walk does
// not go through it, so C keeps its flag.
TEST_F(ClearJsNoChildTest, CardsAlreadyRemovedAreNotFollowed)
{
    add("B", "A", 0);
    add("C", "B");
    ClearJsNoChild(cards, "A");
    EXPECT_EQ(kept(), QStringList({"C"}));
}

// An empty number must not match the empty introducers of A, B and C, or one call would unflag
// them all. The second call works on the same cards: it takes out the card without a number, which
// A introduced, and must not go on from there to the cards with an empty introducer.
TEST_F(ClearJsNoChildTest, AnEmptyNumberIntroducesNobody)
{
    add("A", "");
    add("B", " ");
    add("", "A");
    add("C", "");
    ClearJsNoChild(cards, "");
    EXPECT_EQ(kept(), QStringList({"A", "B", "", "C"}));
    // a card without a number ends its branch of the walk
    ClearJsNoChild(cards, "A");
    EXPECT_EQ(kept(), QStringList({"A", "B", "C"}));
}

TEST_F(ClearJsNoChildTest, LongChainAndEmptyArray)
{
    std::vector<CardCandRec> none;
    ClearJsNoChild(none, "A");
    EXPECT_TRUE(none.empty());

    // Each card is introduced by the one before it, so the chain is 200000 links deep. A walk that
    // calls itself for each link could run out of stack, and one that scans all cards for each
    // link would need about 40 billion compares.
    for (int i = 0; i < 200000; ++i) {
        CardCandRec c;
        c.No = QString::number(i + 1);
        c.jsNo = QString::number(i);
        cards.push_back(c);
    }
    // No card has the number "0": the walk starts from the number given and does not need a card
    // for it.
    ClearJsNoChild(cards, "0");
    EXPECT_TRUE(kept().isEmpty());
}

// With mode false the items are separated by blanks and lose their prefix up to the first "|";
// with mode true they are separated by carriage returns and stay whole. The hint flag picks which
// of two closing texts stands for the items left out.
struct ShortCase {
    QString text;
    bool mode;
    bool hint;
    QString result;
};

void PrintTo(const ShortCase& c, std::ostream* os) { *os << "'" << c.text.toStdString() << "' mode " << c.mode << " hint " << c.hint; }

class MyTxShortTextCases : public testing::TestWithParam<ShortCase> {};

TEST_P(MyTxShortTextCases, Result)
{
    const ShortCase c = GetParam();
    EXPECT_EQ(MyTxShortText(c.text, c.mode, c.hint), c.result);
}

// Three items are shown, and the closing text appears from the fourth on. In the first row
// "12|A生日" is shortened to "A生日", B and C follow likewise, and D is replaced by the closing text.
// Exactly three items come back without it.
INSTANTIATE_TEST_SUITE_P(
    Helpers, MyTxShortTextCases,
    testing::Values(
        ShortCase{"12|A生日 15|B生日 18|C生日 20|D生日", false, false, "A生日 B生日 C生日 更多请见生日提醒窗口..."},
        ShortCase{"12|A生日 15|B生日 18|C生日 20|D生日", false, true, "A生日 B生日 C生日 更多请双击..."},
        ShortCase{"12|A生日 15|B生日", false, false, "A生日 B生日"},
        ShortCase{"12|A生日 15|B生日 18|C生日", false, false, "A生日 B生日 C生日"},
        // only the first "|" of an item goes with its prefix; a festival item has none
        ShortCase{"春节 12|A|x", false, false, "春节 A|x"},
        ShortCase{"a 1\rb 2\rc 3\rd 4", true, false, "a 1\rb 2\rc 3\r更多请见生日提醒窗口..."},
        ShortCase{"12|a\r15|b", true, true, "12|a\r15|b"}, ShortCase{"", false, false, ""}));

struct MarkCase {
    QString line;
    QString result;
};

void PrintTo(const MarkCase& c, std::ostream* os) { *os << "'" << c.line.toStdString() << "'"; }

class MyJsLineMarkCases : public testing::TestWithParam<MarkCase> {};

// The day is given with a blank after the year while some lines have none, so the blank must not
// affect the compare. A line dated on or after the day gets the tick. An earlier one, or one with
// nothing before the "|", gets a full-width blank. The part from the "|" up to the "[" is dropped.
TEST_P(MyJsLineMarkCases, Mark)
{
    EXPECT_EQ(MyJsLineMark(GetParam().line, QStringLiteral("公历2024年 05月03日")), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Helpers, MyJsLineMarkCases,
                         testing::Values(MarkCase{"公历2024年05月03日|7[09:00]开会", "√[09:00]开会"},
                                         MarkCase{"公历2024年05月04日|7[09:00]开会(张三)", "√[09:00]开会(张三)"},
                                         MarkCase{"公历2024年 05月02日|7[09:00]开会", "　[09:00]开会"},
                                         MarkCase{"|12[18:30]晚饭", "　[18:30]晚饭"}));

TEST(WnlTips, KeepFourLinesThenTheHint)
{
    // Exactly four lines must come back unchanged; the hint takes the place of whatever follows
    // the fourth line, whether one line or several.
    const QString four = QStringLiteral("a\r\nb\r\nc\r\nd");
    EXPECT_EQ(MyWnlDayTip(four), four);
    EXPECT_EQ(MyWnlDayTip(four + QStringLiteral("\r\ne\r\nf")), four + QStringLiteral("\r\n----更多请双击日期----"));
    EXPECT_EQ(MyWnlDayTip(QStringLiteral("a")), QStringLiteral("a"));
    EXPECT_EQ(MyWnlDayTip(QString()), QString());

    const QString day = QStringLiteral("公历2024年 05月03日");
    QStringList lines;
    for (int i = 1; i <= 5; ++i)
        lines << QStringLiteral("公历2024年05月0%1|%1[0%1:00]n%1").arg(i);
    EXPECT_EQ(MyWnlIconTip(lines.join(QStringLiteral("\r\n")), day),
              QStringLiteral("　[01:00]n1\r\n　[02:00]n2\r\n√[03:00]n3\r\n√[04:00]n4\r\n----更多请双击小图标----"));
    EXPECT_EQ(MyWnlIconTip(lines.mid(0, 2).join(QStringLiteral("\r\n")), day),
              QStringLiteral("　[01:00]n1\r\n　[02:00]n2"));
    EXPECT_EQ(MyWnlIconTip(QString(), day), QString());
}

// Counts only space missing at the bottom of the 1280 by 800 screen. A work area of 770 pixels
// starting at 30 still ends at 800, so the panel at the top gives 0, and one at the left gives 0
// too.
TEST(GetTaskbarHeight, IsTheHeightOfABottomPanel)
{
    auto& screen = static_cast<FakeScreen&>(*svc().screen);
    EXPECT_EQ(GetTaskbarHeight(), 40);
    screen.available = QRect(0, 0, 1280, 800);
    EXPECT_EQ(GetTaskbarHeight(), 0);
    screen.available = QRect(0, 30, 1280, 770);  // a panel at the top
    EXPECT_EQ(GetTaskbarHeight(), 0);
    screen.available = QRect(48, 0, 1232, 800);  // a panel at the left
    EXPECT_EQ(GetTaskbarHeight(), 0);
    // The services are shared, so the pointer has to be put back after the check that a missing
    // screen service gives 0.
    Screen* saved = svc().screen;
    svc().screen = nullptr;
    EXPECT_EQ(GetTaskbarHeight(), 0);
    svc().screen = saved;
}

// A bare tray host publishes no work area; its panel still holds the icon.
struct TrayPanelCase {
    // The name also becomes part of the test's name, so it must be unique and use only letters,
    // digits and underscores.
    const char* name;
    QRect available;
    QRect icon;  // empty: not known
    int height;
    QRect panel = {};  // as the tray host tells it; empty: not known
};
void PrintTo(const TrayPanelCase& c, std::ostream* os) { *os << c.name; }

class TaskbarWithTrayIcon : public testing::TestWithParam<TrayPanelCase> {};

TEST_P(TaskbarWithTrayIcon, CountsThePanelHoldingTheIcon)
{
    const TrayPanelCase c = GetParam();
    static_cast<FakeScreen&>(*svc().screen).available = c.available;
    fakes().tray.added = true;
    fakes().tray.geometry = c.icon;
    fakes().tray.panel = c.panel;
    EXPECT_EQ(GetTaskbarHeight(), c.height);
}

// An icon at 775, 22 high, leaves 3 pixels below it; with the same 3 above, the panel is 28. Where
// the host tells the panel, that wins: the 16-pixel icon at 780 alone would give 24, but the
// panel's 36 is expected. A panel within the published 40 pixels adds nothing to them, and one at
// the top or off the screen counts 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaskbarWithTrayIcon,
    testing::Values(TrayPanelCase{"published_only", QRect(0, 0, 1280, 760), QRect(), 40},
                    TrayPanelCase{"icon_in_a_bare_28_pixel_panel", QRect(0, 0, 1280, 800), QRect(1250, 775, 22, 22), 28},
                    TrayPanelCase{"icon_inside_the_published_panel", QRect(0, 0, 1280, 760), QRect(1250, 770, 22, 22), 40},
                    TrayPanelCase{"icon_in_a_top_panel", QRect(0, 0, 1280, 800), QRect(1250, 3, 22, 22), 0},
                    TrayPanelCase{"icon_unknown", QRect(0, 0, 1280, 800), QRect(), 0},
                    // The tray host tells its panel: the icon need not be known.
                    TrayPanelCase{"panel_of_a_bare_tray_host", QRect(0, 0, 1280, 800), QRect(), 28,
                                  QRect(1200, 772, 80, 28)},
                    TrayPanelCase{"panel_taller_than_the_icon_tells", QRect(0, 0, 1280, 800),
                                  QRect(1250, 780, 16, 16), 36, QRect(1100, 764, 180, 36)},
                    TrayPanelCase{"panel_inside_the_published_area", QRect(0, 0, 1280, 760), QRect(), 40,
                                  QRect(1200, 772, 80, 28)},
                    TrayPanelCase{"panel_at_the_top", QRect(0, 0, 1280, 800), QRect(), 0, QRect(1200, 0, 80, 28)},
                    TrayPanelCase{"panel_off_the_screen", QRect(0, 0, 1280, 800), QRect(), 0,
                                  QRect(-100, -100, 10, 10)}),
    [](const testing::TestParamInfo<TrayPanelCase>& i) { return std::string(i.param.name); });

}  // namespace
