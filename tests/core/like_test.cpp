/*
 * Checks wildcard matching of a text against a pattern, where * stands for a run of characters, ?
 * for one, # for one digit and brackets for a list. A table of text, pattern and expected answer
 * runs through Like in one parameterised test. The tests after it build LikePattern directly to
 * ask whether a pattern is well formed, and then try a long input. Letters compare with regard to
 * case: Abc does not match *a*.
 */
#include "core/like.h"

#include <gtest/gtest.h>

namespace {

struct LikeCase {
    const char* text;
    const char* pattern;
    bool match;
};
// GoogleTest finds this overload by argument lookup and names a failing case with it instead of
// dumping the struct's bytes.
void PrintTo(const LikeCase& c, std::ostream* os) { *os << c.pattern << " ~ " << c.text; }

class LikeTest : public testing::TestWithParam<LikeCase> {};

TEST_P(LikeTest, Matches)
{
    const LikeCase& c = GetParam();
    EXPECT_EQ(Like(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.match)
        << c.text << " like " << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LikeTest,
    testing::Values(
        // Any run, any one character, one digit.
        LikeCase{"张三丰", "*三*", true}, LikeCase{"张三丰", "*四*", false}, LikeCase{"", "**", true},
        LikeCase{"abc", "*a?*", true}, LikeCase{"xa", "*a?*", false}, LikeCase{"xab", "*a?*", true},
        LikeCase{"Abc", "*a*", false}, LikeCase{"ABC", "*B*", true},
        LikeCase{"13800138000", "*138#*", true}, LikeCase{"1380x", "*1380#*", false},
        LikeCase{"a1", "a#", true}, LikeCase{"a", "a#", false},
        // Lists, ranges and the negated list.
        LikeCase{"F", "[A-Z]", true}, LikeCase{"f", "[A-Z]", false}, LikeCase{"b", "[abc]", true},
        LikeCase{"b", "[!abc]", false}, LikeCase{"d", "[!abc]", true}, LikeCase{"-", "[a-]", true},
        LikeCase{"王五", "*[王李]*", true}, LikeCase{"王五", "*[!王]五*", false},
        // The special characters taken literally inside brackets.
        LikeCase{"a*b", "*[*]*", true}, LikeCase{"ab", "*[*]*", false}, LikeCase{"[x", "*[[]*", true},
        LikeCase{"50%", "*%*", true}, LikeCase{"a_b", "*_*", true}, LikeCase{"ab", "*_*", false},
        LikeCase{"it's", "*'*", true}, LikeCase{"]", "]", true},
        // "[]" adds nothing.
        LikeCase{"ab", "a[]b", true},
        // Malformed patterns match nothing.
        LikeCase{"[abc", "*[*", false}, LikeCase{"abc", "*[ab", false}, LikeCase{"c", "[z-a]", false},
        // Characters beyond the basic plane count as one character.
        LikeCase{"𠀀x", "?x", true}));

TEST(LikePatternTest, ValidityIsReported)
{
    EXPECT_TRUE(LikePattern(QStringLiteral("*a?#[!x-z]*")).valid());
    EXPECT_FALSE(LikePattern(QStringLiteral("*[*")).valid());
    EXPECT_FALSE(LikePattern(QStringLiteral("*[*")).matches(QStringLiteral("[")));
}

TEST(LikePatternTest, LongTextsAndPatternsEnd)
{
    // The 200 letters can be shared out among 100 stars in a vast number of ways. With a final b
    // none of them fits, so a matcher that tried them one by one would not finish.
    const QString text(200, QLatin1Char('a'));
    QString pattern;
    for (int i = 0; i < 100; ++i)
        pattern += QStringLiteral("*a");
    EXPECT_TRUE(Like(text, pattern));
    EXPECT_FALSE(Like(text, pattern + QStringLiteral("b")));
}

}  // namespace
