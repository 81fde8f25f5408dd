/*
 * Checks text measuring and layout against FixedTextMeasurer, whose size-10 metrics are 5 points
 * per ASCII grapheme, 10 per other grapheme and 12 per line, so every expected size can be worked
 * by hand. The fixture makes that measurer the shared one, and the label helper builds a size-10
 * UILabel with a line count. Tests compare sizeThatFits, displayedText and currentLayout across
 * word and CJK wrapping, the truncation modes, line limits and attributed runs.
 * AttributedStringTest covers UTF-16 ranges and how runs follow edits. PangoMeasurerTest can only
 * check real font metrics by bounds and ratios.
 */
#include <gtest/gtest.h>
#include <limits>

#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/NSAttributedString.h"
#include "UIKit/PangoTextMeasurer.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"

namespace {
class FixedMetricsTest : public ::testing::Test {
protected:
    void SetUp() override { TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>()); }
    // Clearing the shared measurer stops later tests from inheriting the fixed metrics.
    void TearDown() override { TextMeasurer::setShared(nullptr); }

    // Font size 10: ASCII 5 wide, other characters 10, lines 12 high.
    std::shared_ptr<UILabel> label(const std::string& text, int lines = 1) {
        auto label = UILabel::create();
        label->setFont(UIFont::systemFontOfSize(10));
        label->setText(text);
        label->setNumberOfLines(lines);
        return label;
    }
};
}  // namespace

TEST_F(FixedMetricsTest, MeasuresGraphemesExactly) {
    FixedTextMeasurer measurer;
    UIFont font("any", 10, false);
    // Width counts graphemes: three ASCII letters give 3×5=15, and two CJK characters give
    // 2×10=20. A letter with a combining accent, or an emoji with a skin-tone modifier, is one
    // non-ASCII grapheme of 10.
    EXPECT_EQ(measurer.width("abc", font), 15);
    EXPECT_EQ(measurer.width("中文", font), 20);
    EXPECT_EQ(measurer.width("e\u0301", font), 10);  // one grapheme, not ASCII
    EXPECT_EQ(measurer.width("👍🏽", font), 10);
    // Two lines, each "ab" or "cd" at 10 wide, give a height of 2×12=24.
    EXPECT_EQ(measurer.measure("ab\ncd", font, 0), CGSizeMake(10, 24));
    // The extra 3 is added once, between the two lines: 24+3=27.
    EXPECT_EQ(measurer.measure("ab\ncd", font, 0, 0, 3), CGSizeMake(10, 27));
    // Empty text measures to zero even when 100 points of width are offered.
    EXPECT_EQ(measurer.measure("", font, 100), CGSizeMake(0, 0));
}

TEST_F(FixedMetricsTest, LabelSizeThatFitsWrapsAtWordsAndCJKCharacters) {
    struct Case {
        std::string text;
        int lines;
        double width;
        CGSize expected;
        std::string shown;  // at that width
    };
    // Width 0 means unlimited. Traced for "hello world" at 40 with no line limit: "hello" is 25
    // and " world" would reach 60, so it wraps to two 25-wide lines, 24 high. With one line it
    // truncates to "hello…" at 25+10=35. The CJK text at 35 fits three characters (30) per line.
    // "abcdefghij" at 20 holds four letters per line.
    const Case cases[] = {
        {"hello world", 1, 0, {55, 12}, "hello world"},
        {"hello world", 0, 40, {25, 24}, "hello\nworld"},
        {"hello world", 1, 40, {35, 12}, "hello\u2026"},
        {"中文字符测试", 0, 35, {30, 24}, "中文字\n符测试"},
        {"abcdefghij", 0, 20, {20, 36}, "abcd\nefgh\nij"},  // a word longer than the line breaks inside
        {"一二三四五六七八", 2, 30, {30, 24}, "一二三\n四五\u2026"},
        {"一二。三四", 0, 20, {20, 36}, "一\n二。\n三四"},  // a stop never starts a line
        {"一二（三）", 0, 30, {30, 24}, "一二\n（三）"},    // nor a closing mark; an opening one never ends it
        {"ab cd，", 0, 25, {20, 24}, "ab\ncd，"},           // a word keeps the mark after it
        {"a\n\nb", 0, 100, {5, 36}, "a\n\nb"},
        {"", 0, 100, {0, 0}, ""},
    };
    for (const auto& c : cases) {
        auto l = label(c.text, c.lines);
        EXPECT_EQ(l->sizeThatFits({c.width, 0}), c.expected) << c.text;
        // An unlimited case gets a 1000-wide frame so nothing is cut. Height 100 leaves room for
        // up to eight 12-point lines.
        l->setFrame(CGRectMake(0, 0, c.width > 0 ? c.width : 1000, 100));
        EXPECT_EQ(l->displayedText(), c.shown) << c.text;
    }
}

TEST_F(FixedMetricsTest, TailTruncationKeepsWhatFitsBeforeTheEllipsis) {
    auto l = label("hello world");
    l->setFrame(CGRectMake(0, 0, 40, 20));
    // "hello" is 25, the ellipsis 10: "hello" + "…" = 35 ≤ 40; the space before it is dropped.
    EXPECT_EQ(l->displayedText(), "hello\u2026");
    l->setFrame(CGRectMake(0, 0, 30, 20));
    // At 30, "hello…" would be 35, so one letter goes: "hell" at 20 plus the ellipsis at 10 is
    // exactly 30.
    EXPECT_EQ(l->displayedText(), "hell\u2026");
    l->setFrame(CGRectMake(0, 0, 55, 20));
    EXPECT_EQ(l->displayedText(), "hello world");
    l->setLineBreakMode(NSLineBreakMode::ByTruncatingHead);
    l->setFrame(CGRectMake(0, 0, 40, 20));
    // Head truncation keeps the end: the ellipsis at 10 plus "world" at 25 is 35, which fits in
    // 40.
    EXPECT_EQ(l->displayedText(), "\u2026world");
    l->setLineBreakMode(NSLineBreakMode::ByClipping);
    // Clipping adds no ellipsis; at this width it shows "hello" alone.
    EXPECT_EQ(l->displayedText(), "hello");
}

TEST_F(FixedMetricsTest, MultiLineLabelsShowOnlyTheLinesThatFitTheirHeight) {
    auto l = label("aaaa bbbb cccc", 0);
    l->setFrame(CGRectMake(0, 0, 20, 30));            // room for two 12-point lines
    EXPECT_EQ(l->displayedText(), "aaaa\nbb\u2026");  // "bbb…" would be 25 wide
    // sizeThatFits ignores the frame's height: "aaaa", "bbbb" and "cccc" each take a 20-wide line,
    // so the height is 3×12=36.
    EXPECT_EQ(l->sizeThatFits({20, 0}), CGSizeMake(20, 36));
}

TEST_F(FixedMetricsTest, IntrinsicSizeUsesThePreferredWidthForMultiLineLabels) {
    auto l = label("aa bb cc dd", 0);
    // With no preferred width, all 11 ASCII characters sit on one line: 55 by 12.
    EXPECT_EQ(l->intrinsicContentSize(), CGSizeMake(55, 12));
    l->setPreferredMaxLayoutWidth(25);
    // At 25, "aa bb" (25) fills a line, leaving "cc dd" for a second one: 25 by 24.
    EXPECT_EQ(l->intrinsicContentSize(), CGSizeMake(25, 24));
    l->sizeToFit();
    EXPECT_EQ(l->frame().size, CGSizeMake(55, 12));  // sizeToFit takes the current (zero) width: unlimited
}

TEST_F(FixedMetricsTest, AttributedRunsMeasureWithTheirOwnFonts) {
    // The string is 8 UTF-16 units: two CJK characters, a space, two digits, a space and one CJK
    // character. The second font and the colour both cover the digits, which splits the text into
    // runs [0,3), [3,5) and [5,8).
    auto text = NSMutableAttributedString::create("已捐 12 元");
    text->addFont(UIFont::systemFontOfSize(10), {0, 8});
    text->addFont(UIFont::systemFontOfSize(20), {3, 2});  // "12"
    text->addForegroundColor(UIColor::redColor(), {3, 2});
    ASSERT_EQ(text->runs().size(), 3u);
    EXPECT_EQ(text->runs()[1].range, NSMakeRange(3, 2));
    // 已捐 = 20, space 5, "12" at 20 points = 20, space 5, 元 = 10.
    EXPECT_EQ(text->size(), CGSizeMake(60, 24));
    auto l = UILabel::create();
    l->setAttributedText(text);
    EXPECT_EQ(l->text(), "已捐 12 元");
    EXPECT_EQ(l->sizeThatFits({}), CGSizeMake(60, 24));
    l->setFrame(CGRectMake(0, 0, 100, 30));
    auto layout = l->currentLayout();
    ASSERT_EQ(layout.lines.size(), 1u);
    ASSERT_EQ(layout.lines[0].fragments.size(), 3u);
    // Layout fragments split where the attribute runs do, so the middle fragment holds just the
    // digits and their colour.
    EXPECT_EQ(layout.lines[0].fragments[1].text, "12");
    EXPECT_TRUE(UIColor::equal(layout.lines[0].fragments[1].color, UIColor::redColor()));
}

TEST(AttributedStringTest, RangesAreUTF16AndEditsKeepRunsInPlace) {
    auto text = NSMutableAttributedString::create("😀ab");
    // The emoji is two UTF-16 units, so the length is 4 and "a" sits at index 2.
    EXPECT_EQ(text->length(), 4u);
    text->addForegroundColor(UIColor::redColor(), {2, 1});  // "a"
    EXPECT_EQ(text->attributedSubstringFromRange({2, 2})->string(), "ab");
    NSRange effective{};
    EXPECT_TRUE(UIColor::equal(text->attributesAtIndex(2, &effective).foregroundColor, UIColor::redColor()));
    EXPECT_EQ(effective, NSMakeRange(2, 1));
    EXPECT_EQ(text->attributesAtIndex(3).foregroundColor, nullptr);

    // The appended run brings a size-9 font, no colour and a line spacing of 4, which the whole
    // string then reports.
    text->appendAttributedString(NSAttributedString(" end", {UIFont::systemFontOfSize(9), nullptr, 4.0}));
    EXPECT_EQ(text->string(), "😀ab end");
    EXPECT_EQ(text->lineSpacing(), 4);
    // Replacing units 0..2, the whole emoji, with one character shifts the red run from index 2 to
    // index 1 while keeping its length of 1.
    text->replaceCharactersInRange({0, 2}, "x");
    EXPECT_EQ(text->string(), "xab end");
    NSRange red{};
    EXPECT_TRUE(UIColor::equal(text->attributesAtIndex(1, &red).foregroundColor, UIColor::redColor()));
    EXPECT_EQ(red, NSMakeRange(1, 1));
    text->addFont(UIFont::systemFontOfSize(30), {100, 5});  // out of range: nothing
    EXPECT_EQ(text->attributesAtIndex(0).font, nullptr);
}

TEST(PangoMeasurerTest, MeasuresCJKTextWithRealFontMetrics) {
    PangoTextMeasurer measurer;
    // Real font metrics vary, so these checks use only bounds, near-equalities and comparisons.
    UIFont font(UIFont::kSystemFamily, 16, false);
    double one = measurer.width("中", font);
    EXPECT_GT(one, 12);
    EXPECT_LT(one, 20);
    EXPECT_NEAR(measurer.width("中中中中", font), 4 * one, 1);
    EXPECT_GT(measurer.lineHeight(font), 16);
    EXPECT_LT(measurer.width("iiii", font), measurer.width("WWWW", font));
    UIFont bold(UIFont::kSystemFamily, 16, true);
    EXPECT_GE(measurer.width("Bold text", bold), measurer.width("Bold text", font));
    // A width of 5.5 characters holds five per line, so twelve characters need three lines: 5, 5
    // and 2.
    CGSize wrapped = measurer.measure("中文字符测试中文字符测试", font, one * 5.5, 0, 0);
    EXPECT_LE(wrapped.width, one * 5.5);
    EXPECT_NEAR(wrapped.height, 3 * measurer.lineHeight(font), 0.01);
}

// A line of 300,010 characters keeps what fits its 100 points in every mode, its ellipsis where the mode puts it:
// 长 and the numbers are 10 wide, x 5, the ellipsis 10.
TEST_F(FixedMetricsTest, ALongLineKeepsWhatFitsInEveryBreakMode) {
    // The text is 5 + 300,000 + 5 CJK characters at 10 each, so a 100-point line holds ten. Tail
    // truncation keeps nine plus the ellipsis. Middle truncation gives four at the head and five
    // at the tail (40+10+50). With the leading x, the head is x plus three (35), which with the
    // ellipsis and five at the tail makes 95. One more head character would make 105. The x-only
    // cases keep 18×5=90 plus the ellipsis.
    const std::string numbers = "一二三四五" + [] {
        std::string line;
        for (int i = 0; i < 300'000; ++i) line += "长";
        return line;
    }() + "六七八九十";
    struct Case {
        NSLineBreakMode mode;
        int lines;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {NSLineBreakMode::ByTruncatingTail, 1, numbers, "一二三四五长长长长\u2026"},
        {NSLineBreakMode::ByTruncatingHead, 1, numbers, "\u2026长长长长六七八九十"},
        {NSLineBreakMode::ByTruncatingMiddle, 1, numbers, "一二三四\u2026六七八九十"},
        {NSLineBreakMode::ByTruncatingMiddle, 1, "x" + numbers, "x一二三\u2026六七八九十"},  // an odd count
        {NSLineBreakMode::ByClipping, 1, numbers, "一二三四五长长长长长"},
        {NSLineBreakMode::ByWordWrapping, 2, numbers, "一二三四五长长长长长\n长长长长长长长长长长"},
        {NSLineBreakMode::ByCharWrapping, 2, numbers, "一二三四五长长长长长\n长长长长长长长长长长"},
        {NSLineBreakMode::ByTruncatingTail, 3, numbers,
         "一二三四五长长长长长\n长长长长长长长长长长\n长长长长长长长长长\u2026"},
        {NSLineBreakMode::ByTruncatingTail, 1, std::string(300'000, 'x'), std::string(18, 'x') + "\u2026"},
        {NSLineBreakMode::ByTruncatingHead, 1, "ab " + std::string(300'000, 'x'), "\u2026" + std::string(18, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        auto l = label(c.text, c.lines);
        l->setLineBreakMode(c.mode);
        // The frame is exactly 12 points per line, so only the requested number of lines fits.
        l->setFrame(CGRectMake(0, 0, 100, 12 * c.lines));
        EXPECT_EQ(l->displayedText(), c.shown);
        // Every mode keeps the layout within 100 points and marks it truncated, clipping and the
        // wrapping modes included, since the text runs past the last line.
        EXPECT_LE(l->currentLayout().size.width, 100);
        EXPECT_TRUE(l->currentLayout().truncated);
    }
}
