/*
 * Checks the helpers for the lines of a settings block: the checksum, the split into tag and
 * values, the fitting of a value list to a length, and the choice of contacts to write out by tab.
 */
#include "exchange/section_lines.h"

#include <gtest/gtest.h>

TEST(GetXorChk, EmptyLettersAndChinese)
{
    EXPECT_EQ(GetXorChk(QString()), "0");
    // The bytes are combined by exclusive or and written in hex without leading zeros: 61 ^ 62 =
    // 03, and 03 ^ 63 = 60.
    EXPECT_EQ(GetXorChk("abc"), "60");
    EXPECT_EQ(GetXorChk("ab"), "3");
    EXPECT_EQ(GetXorChk("aa"), "0");
    // 中 is D6 D0 in the code page.
    EXPECT_EQ(GetXorChk(QStringLiteral("中")), "6");
}

TEST(ParseCfgLine, SectionsTitleAndOthers)
{
    QString tag;
    QStringList values{"keep"};
    EXPECT_TRUE(ParseCfgLine(QStringLiteral(" [chenhu] \tA1\t先生\t女士\t"), tag, values));
    EXPECT_EQ(tag, "[chenhu]");
    // The blank after the last tab counts as a value, so an empty last field is kept.
    EXPECT_EQ(values, (QStringList{"A1", QStringLiteral("先生"), QStringLiteral("女士"), ""}));

    values = {"keep"};
    EXPECT_TRUE(ParseCfgLine(QStringLiteral("[姓名]\t[类别]"), tag, values));
    EXPECT_EQ(tag, QStringLiteral("[姓名]"));
    // A title line is recognised, but its other captions are not taken as values.
    EXPECT_EQ(values, QStringList{"keep"});

    EXPECT_TRUE(ParseCfgLine(QStringLiteral("[dxcz]"), tag, values));
    EXPECT_EQ(values, QStringList{"keep"});

    tag = "unset";
    EXPECT_FALSE(ParseCfgLine(QString(), tag, values));
    EXPECT_EQ(tag, "unset");
    EXPECT_FALSE(ParseCfgLine(QStringLiteral("  \tx"), tag, values));
    EXPECT_FALSE(ParseCfgLine(QStringLiteral("[VER5.2]\tx"), tag, values));
    EXPECT_FALSE(ParseCfgLine(QStringLiteral("张三\t其他"), tag, values));
    EXPECT_EQ(values, QStringList{"keep"});
}

TEST(TrimStrAry, FixedCountAndCutAtBlank)
{
    QStringList l{"a", "b"};
    TrimStrAry(4, l);
    // A positive count pads with empty texts or cuts to that length.
    EXPECT_EQ(l, (QStringList{"a", "b", "", ""}));
    TrimStrAry(1, l);
    EXPECT_EQ(l, QStringList{"a"});

    l = {"7F", "x", "y", "  ", "z"};
    // With 0 the list ends before its first blank entry, so "z" is lost too.
    TrimStrAry(0, l);
    EXPECT_EQ(l, (QStringList{"7F", "x", "y"}));
    l = {"7F", "x"};
    TrimStrAry(-1, l);
    EXPECT_EQ(l, (QStringList{"7F", "x"}));
}

TEST(IsFileOutType, ChosenTabsAndStrangersWithTabEight)
{
    const std::array<QString, 8> caps{QStringLiteral("客户"), "B", "C", "D", "E", "F", "G", QStringLiteral("其他")};
    std::array<bool, 8> tabs{true, false, false, false, false, false, false, false};
    EXPECT_TRUE(IsFileOutType(QStringLiteral("客户"), tabs, caps));
    EXPECT_FALSE(IsFileOutType("B", tabs, caps));
    EXPECT_FALSE(IsFileOutType(QStringLiteral("陌生"), tabs, caps));
    tabs[7] = true;
    EXPECT_TRUE(IsFileOutType(QStringLiteral("陌生"), tabs, caps));
    // Tab eight takes in unknown types only; a known type still needs its own tab chosen.
    EXPECT_FALSE(IsFileOutType("B", tabs, caps));
    EXPECT_TRUE(IsFileOutType(QStringLiteral("其他"), tabs, caps));
}
