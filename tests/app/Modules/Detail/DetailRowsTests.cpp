/*
 * Tests the building blocks of the project detail screen directly, without loading a screen: the
 * text cell's paragraph builder, the picture and title row heights, the count row model and the
 * toolbar. boldMarked renders a paragraph's runs as plain text with bold runs bracketed, so the
 * bold result of each markup case reads as one string. The fixture sets a 320 × 568 screen, so row
 * widths derive from 320 points. TearDown clears any text measurer a test installed.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Common/DetailContent/DetailContentImageCell.h"
#include "Common/DetailContent/DetailContentImageCellModel.h"
#include "Common/DetailContent/DetailContentTextCell.h"
#include "Modules/Detail/DetailCountCellModel.h"
#include "Modules/Detail/DetailTitleCell.h"
#include "Modules/Detail/DetailTitleCellModel.h"
#include "Modules/Detail/DetailToolBar.h"
#include "Testing/TestHost.h"
#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/NSAttributedString.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIFont.h"
#include "UIKit/UINib.h"
#include "support/TestHome.h"

namespace {

// The text of a paragraph with each bold character wrapped in [ ].
std::string boldMarked(const NSAttributedString& paragraph) {
    std::string marked;
    for (const auto& run : paragraph.runs()) {
        const std::string part = paragraph.attributedSubstringFromRange(run.range)->string();
        // A run without a font counts as plain.
        const bool bold = run.attributes.font && run.attributes.font->isBold();
        marked += bold ? "[" + part + "]" : part;
    }
    return marked;
}

class DetailRowsTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        host = std::make_unique<TestHost>();
        TestHost::setScreenSize(CGSizeMake(320, 568));
    }
    void TearDown() override {
        TextMeasurer::setShared(nullptr);
        host.reset();
        CarivoTestCase::TearDown();
    }
    std::unique_ptr<TestHost> host;
};

}  // namespace

TEST_F(DetailRowsTest, StrongRunsBecomeBoldWhenTheirLowerCaseTagsMatchOnOneLine) {
    // A lowercase, attribute-free strong pair on one line becomes bold, and its tags are removed.
    // An uppercase pair is bolded but keeps its tags as text. A nested pair closes at the first
    // closing tag, so "ab" is bold and the outer close tag is left as text. An unclosed pair, or
    // one spanning a newline, stays untouched. An emoji before the tag does not shift the bold
    // range.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain text", "plain text"},
        {"a<strong>b</strong>c<strong>d</strong>", "a[b]c[d]"},
        {"x<STRONG>y</STRONG>", "x[<STRONG>y</STRONG>]"},
        {"<strong>a\nb</strong>", "<strong>a\nb</strong>"},
        {"<strong class=\"k\">a</strong>", "<strong class=\"k\">a</strong>"},
        {"<strong>a<strong>b</strong>c</strong>", "[ab]c</strong>"},
        {"<em>a</em><strong>open", "<em>a</em><strong>open"},
        {"😀<strong>b</strong>c", "😀[b]c"},
    };
    for (const auto& [text, expected] : cases) {
        auto paragraph = DetailContentTextCell::paragraph(text);
        EXPECT_EQ(boldMarked(*paragraph), expected) << text;
        // Every run, bold or not, uses a 14-point font with 5 points of line spacing.
        for (const auto& run : paragraph->runs()) {
            ASSERT_TRUE(run.attributes.font) << text;
            EXPECT_EQ(run.attributes.font->pointSize(), 14) << text;
            EXPECT_EQ(run.attributes.lineSpacing, 5.0) << text;
        }
    }
}

TEST_F(DetailRowsTest, PictureRowsFollowTheStatedRatioAndStayFiniteForUnusableSizes) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The height is (320 − 30) × height / width + 16. A width that is zero, negative, NaN or
    // infinite, or a height that is zero, NaN or infinite, falls back to a square picture: 290 +
    // 16 = 306. A real 300 × 300 picture gives the same 306.
    const std::vector<std::tuple<float, float, float>> cases = {
        {600, 300, 161},  // 290 × 300 / 600 + 16
        {300, 300, 306}, {0, 300, 306}, {-5, 300, 306},  {nan, 300, 306},
        {inf, 300, 306}, {300, 0, 306}, {300, nan, 306}, {300, inf, 306},
    };
    for (const auto& [width, height, expected] : cases) {
        const float rowHeight = DetailContentImageCell::cellHeight(DetailContentImageCellModel("p", width, height));
        EXPECT_FLOAT_EQ(rowHeight, expected) << width << " × " << height;
    }
    // A ratio too large for a float still gives a finite, non-negative height.
    const float extreme = DetailContentImageCell::cellHeight(DetailContentImageCellModel("p", 1e-30f, 1e30f));
    EXPECT_TRUE(std::isfinite(extreme) && extreme >= 0);
}

TEST_F(DetailRowsTest, TitleRowsGrowOnlyPastFortyFivePoints) {
    TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
    // Bold 18 in 320 - 79 = 241 points: 13 wide characters a line, 21.6 points a line.
    const std::string line = "一二三四五六七八九十一二三";
    // An empty title and titles of up to two full lines (26 characters) keep the 45-point minimum.
    // A 27th character starts a third line, and the row grows to 69.8.
    const std::vector<std::pair<std::string, float>> cases = {
        {"", 45},
        {"助学", 45},
        {line + line, 45},
        {line + line + "一", 69.8f},
    };
    for (const auto& [title, expected] : cases)
        EXPECT_FLOAT_EQ(DetailTitleCell::cellHeightForModel(DetailTitleCellModel(title)), expected) << title;
}

TEST_F(DetailRowsTest, TheCountRowCarriesTheUnitOnTheAmountOnly) {
    // The amount gets the unit suffix even when it is empty; the support count passes through
    // unchanged.
    DetailCountCellModel counts("1200", "35");
    EXPECT_EQ(counts.collectionCount, "1200元");
    EXPECT_EQ(counts.supportCount, "35");
    DetailCountCellModel empty("", "");
    EXPECT_EQ(empty.collectionCount, "元");
    EXPECT_EQ(empty.supportCount, "");
}

TEST_F(DetailRowsTest, TheToolbarShowsFollowStateAndEnablesOnlyWhatItIsTold) {
    auto bar = std::make_shared<DetailToolBar>(CGRectMake(0, 0, 320, 50));
    UINib::awakeViewTree(bar);
    EXPECT_EQ(bar->subscribeButton()->currentTitle(), "关  注");
    EXPECT_EQ(bar->shareButton()->currentTitle(), "分 享");
    EXPECT_EQ(bar->supportButton()->currentTitle(), "我要支持");
    EXPECT_TRUE(bar->subscribeButton()->isEnabled());
    // The subscribe button starts enabled while subscribeButtonEnable() reports false, so the two
    // are separate states.
    EXPECT_FALSE(bar->subscribeButtonEnable());

    int donations = 0;
    bar->donateCallBack = [&] { ++donations; };
    bar->supportButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // Disabling the support button keeps the second tap from reaching donateCallBack, so donations
    // stays at 1.
    bar->setSupportButtonEnable(false);
    EXPECT_FALSE(bar->supportButton()->isEnabled());
    bar->supportButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(donations, 1);
    bar->setSupportButtonEnable(true);
    EXPECT_TRUE(bar->supportButton()->isEnabled());

    // setIsSubscribe switches the subscribe title in both directions.
    bar->setIsSubscribe(true);
    EXPECT_EQ(bar->subscribeButton()->currentTitle(), "已关注");
    bar->setIsSubscribe(false);
    EXPECT_EQ(bar->subscribeButton()->currentTitle(), "关  注");
    // Unset closures make taps do nothing.
    bar->subscribeButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    bar->shareButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
}
