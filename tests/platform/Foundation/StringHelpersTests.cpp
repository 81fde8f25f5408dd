/*
 * Checks the UTF-8 string helpers against tables of inputs and expected results. They cover
 * trimming by two whitespace sets, lengths and substrings counted in UTF-16 units or grapheme
 * clusters, and regular expressions whose match ranges are UTF-16 offsets. Formatting in the C
 * locale, UTF-8 validation and substring replacement are covered too.
 */
#include <string>

#include "Foundation/StringHelpers.h"
#include "gtest/gtest.h"

TEST(StringHelpers, TrimmingUsesFoundationsCharacterSets) {
    struct Case {
        std::string input, whitespace, whitespaceAndNewlines;
    };
    // The first expected value trims the whitespace set and the second also trims newlines; \v and
    // \f fall only in the second.
    const Case cases[] = {
        {"  abc  ", "abc", "abc"},
        {"\t中文\u3000", "中文", "中文"},          // ideographic space is a space separator
        {"\u00a0x y\u00a0", "x y", "x y"},         // no-break space too
        {"\n 张三 \r\n", "\n 张三 \r\n", "张三"},  // newlines only go with the second set
        {"\u2028a\u0085", "\u2028a\u0085", "a"},
        {"\u200bzero width\u200b", "\u200bzero width\u200b", "\u200bzero width\u200b"},  // not white space
        {"\v\f", "\v\f", ""},
        {"   ", "", ""},
        {"", "", ""},
        {" \xff ", "\xff", "\xff"},  // malformed bytes are kept, not crashed on
    };
    for (const auto& c : cases) {
        EXPECT_EQ(trimWhitespace(c.input), c.whitespace) << c.input;
        EXPECT_EQ(trimWhitespaceAndNewlines(c.input), c.whitespaceAndNewlines) << c.input;
    }
}

TEST(StringHelpers, LengthsCountUTF16UnitsAndGraphemeClusters) {
    struct Case {
        std::string text;
        size_t utf16, graphemes;
    };
    // A code point beyond the Basic Multilingual Plane takes two UTF-16 units, so 😀 counts as 2
    // units but 1 grapheme. The last row gives 2+2+1+2+2 = 9 units in 6 graphemes.
    const Case cases[] = {
        {"", 0, 0},
        {"abc", 3, 3},
        {"爱心捐赠", 4, 4},
        {"😀", 2, 1},
        {"e\u0301", 2, 1},          // e + combining acute
        {"😀\u0301\u0302", 4, 1},    // emoji with two combining marks
        {"👍🏽", 4, 1},         // skin tone modifier
        {"👨\u200d👩\u200d👧", 8, 1},  // family joined with ZWJ
        {"🇨🇳", 4, 1},               // flag
        {"爱心😀\u0301捐赠e\u0301", 9, 6},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16Length(c.text), c.utf16) << c.text;
        EXPECT_EQ(graphemeCount(c.text), c.graphemes) << c.text;
    }
}

TEST(StringHelpers, SubstringsByGraphemesAndUTF16Ranges) {
    // The text holds five graphemes: 爱, 心, the joined family, e with its accent, and x. A count
    // past the end returns the whole text.
    const std::string text = "爱心👨\u200d👩\u200d👧e\u0301x";
    EXPECT_EQ(substringToGraphemes(text, 0), "");
    EXPECT_EQ(substringToGraphemes(text, 3), "爱心👨\u200d👩\u200d👧");
    EXPECT_EQ(substringToGraphemes(text, 4), "爱心👨\u200d👩\u200d👧e\u0301");
    EXPECT_EQ(substringToGraphemes(text, 99), text);

    // In a😀b, a is unit 0, the emoji takes units 1 and 2, and b is unit 3. A length past the end
    // is clipped, and a start past the end gives an empty string.
    EXPECT_EQ(utf16Substring("a😀b", 1, 2), "😀");
    EXPECT_EQ(utf16Substring("a😀b", 3, 100), "b");
    EXPECT_EQ(utf16Substring("a😀b", 4, 1), "");
    EXPECT_EQ(utf16Substring("a😀b", 1, 1), "\ufffd");  // half a surrogate pair
    EXPECT_EQ(fromUTF16(toUTF16("中文😀")), "中文😀");
    EXPECT_EQ(toUTF16("a😀").size(), 3u);
}

TEST(StringHelpers, RegexRangesAreInUTF16Units) {
    // In 中文12😀345, the digits 12 start at unit 2 and the emoji takes units 4 and 5, so 345 starts
    // at 6.
    EXPECT_EQ(regexMatches("\\d+", "中文12😀345"), (std::vector<RegexMatch>{{2, 2}, {6, 3}}));
    EXPECT_EQ(regexMatches("😀", "a😀b😀"), (std::vector<RegexMatch>{{1, 2}, {4, 2}}));
    EXPECT_EQ(regexMatches("[\\u4e00-\\u9fa5]+", "ab中文cd项目"), (std::vector<RegexMatch>{{2, 2}, {6, 2}}));
    EXPECT_TRUE(regexMatches("x", "abc").empty());
    EXPECT_TRUE(regexMatches("(", "(((").empty());  // invalid pattern
}

TEST(StringHelpers, FullMatchLikePredicateMatches) {
    struct Case {
        const char *pattern, *text;
        bool matches;
    };
    // An invalid pattern gives false, and so does a pattern whose backtracking runs too long.
    const Case cases[] = {
        {"1[0-9]{10}", "13800138000", true},
        {"1[0-9]{10}", "138001380001", false},
        {"\\d+", "12a", false},  // the whole text must match
        {"[\\u4e00-\\u9fa5]{2,8}", "张三", true},
        {"[\\u4e00-\\u9fa5]{2,8}", "张", false},
        {"[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}", "donor@example.org", true},
        {"[", "[", false},
        {"(a+)+$", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", false},  // gives up instead of hanging
    };
    for (const auto& c : cases) EXPECT_EQ(regexFullMatch(c.pattern, c.text), c.matches) << c.pattern << " " << c.text;
}

TEST(StringHelpers, FormatsInTheCLocale) {
    // %g drops trailing zeros and switches to exponent form for 1e20 but not for 100000. The
    // 5000-character case checks that long output comes back whole.
    EXPECT_EQ(formatC("%d", 42), "42");
    EXPECT_EQ(formatC("%.2f", 1234.5), "1234.50");
    EXPECT_EQ(formatC("%g|%g|%g", 0.5, 1e20, 100000.0), "0.5|1e+20|100000");
    EXPECT_EQ(formatC("%s%lld", "¥", 9223372036854775807LL), "¥9223372036854775807");
    EXPECT_EQ(formatC("%s", std::string(5000, 'x').c_str()).size(), 5000u);
}

TEST(StringHelpers, ValidatesUTF8AndReplacesText) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"中文😀", true},
        {"\xff", false},
        {"\xc0\xaf", false},          // overlong
        {"\xed\xa0\x80", false},      // surrogate
        {"\xe4\xb8", false},          // truncated
        {"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(isValidUTF8(c.bytes), c.valid) << c.bytes;
    EXPECT_EQ(replaceOccurrences("a&b&&c", "&", "%26"), "a%26b%26%26c");
    // Replacement scans left to right without overlap: in aaa the first two a become b and the
    // last a stays. An empty pattern changes nothing.
    EXPECT_EQ(replaceOccurrences("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replaceOccurrences("abc", "", "x"), "abc");
}
