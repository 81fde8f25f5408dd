/*
 * Drives the category tab bar through its public calls: building tabs from titles, blending two
 * tabs' look for fractional swipe positions, selecting and scrolling, taps beyond the bar's frame,
 * and background styles. A fixed text measurer makes tab widths predictable. Each bar is added to
 * the host's key window so taps and timed scrolls run through the host, and the indices reported
 * by tabs collect in clicks.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/Views/IFClassBar.h"
#include "Common/Views/IFClassSelectButton.h"
#include "Common/Views/XPTouchEdgeScrollView.h"
#include "Testing/TestHost.h"
#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIWindow.h"
#include "support/TestHome.h"

namespace {

// Each CJK character is 13 points wide in the tabs' 13-point font: a four-character tab is 52 + 40 wide.
const std::vector<std::string> kTitles = {"教育助学", "医疗", "扶贫救灾", "环保", "动物保护", "文化"};

class CategoryBarTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
        window = host.makeKeyWindow();
    }
    void TearDown() override {
        TextMeasurer::setShared(nullptr);
        // The screen is reset because one test changes its size.
        UIScreen::resetForTesting();
        CarivoTestCase::TearDown();
    }

    // Each bar sits at window y 100 with the drawn background; its click callback only records
    // indices and never selects, so tests see exactly what the bar reports.
    std::shared_ptr<IFClassBar> makeBar(const std::vector<std::string>& titles, double height = 40) {
        auto bar = std::make_shared<IFClassBar>(CGRectMake(0, 100, 320, height));
        bar->setBarStyle(IFClassBar::kBarStyleDrawn);
        bar->setTitles(titles);
        bar->setClassButtonClick([this](int64_t index) { clicks.push_back(index); });
        window->addSubview(bar);
        return bar;
    }

    static std::vector<float> scales(const IFClassBar& bar) {
        std::vector<float> out;
        for (const auto& button : bar.buttons()) out.push_back(button->selectScale());
        return out;
    }

    TestHost host;
    std::shared_ptr<UIWindow> window;
    std::vector<int64_t> clicks;
};

TEST_F(CategoryBarTest, TabsAreSizedToTheirTitlesAndEmptyTitlesTakeNoIndex) {
    auto bar = makeBar({"教育助学", "", "ab"});
    ASSERT_EQ(bar->buttons().size(), 2u);
    EXPECT_EQ(bar->buttons()[0]->tag(), 0);
    EXPECT_EQ(bar->buttons()[1]->tag(), 1);
    // Tabs are 30 high, centred in the 40-point bar at y 5, and laid end to end: 92 for the
    // four-character title, then 53 for "ab" at x 92. The empty title gets neither a tab nor a
    // tag, so "ab" takes index 1.
    EXPECT_EQ(bar->buttons()[0]->frame(), CGRectMake(0, 5, 92, 30));
    EXPECT_EQ(bar->buttons()[1]->frame(), CGRectMake(92, 5, 53, 30));
    // The content is as wide as the tabs together, 92 + 53 = 145, and as high as the bar.
    EXPECT_EQ(bar->scrollView()->contentSize(), CGSizeMake(145, 40));
    EXPECT_EQ(bar->buttons()[0]->textLabel2()->frame(), CGRectMake(0, 0, 92, 30));
    // The button's own title stays empty; both labels carry the text.
    EXPECT_EQ(bar->buttons()[0]->titleForState(UIControlStateNormal), std::string());
    EXPECT_EQ(bar->buttons()[1]->textLabel1()->text(), "ab");
    EXPECT_EQ(bar->buttons()[1]->textLabel2()->text(), "ab");
}

TEST_F(CategoryBarTest, SwipePositionsBlendTheSelectedTabWithItsNeighbour) {
    struct Case {
        float position;
        std::vector<float> scales;
    };
    // In every case the tab below the position gets 1 minus the fraction and the next tab gets the
    // fraction: 1.25 gives tabs 1 and 2 values of 0.75 and 0.25, and 0.8 gives tabs 0 and 1 values
    // of 0.2 and 0.8.
    for (const auto& c : std::vector<Case>{{1.25f, {0, 0.75f, 0.25f}}, {0.8f, {0.2f, 0.8f, 0}}, {1.0f, {0, 1, 0}}}) {
        SCOPED_TRACE(c.position);
        // Each case uses a fresh bar, so one case's scales cannot leak into the next.
        auto bar = makeBar({"教育助学", "医疗", "环保"});
        bar->selectAtIndex(1);
        ASSERT_EQ(scales(*bar), (std::vector<float>{0, 1, 0}));
        bar->setSelectedPosition(c.position);
        auto actual = scales(*bar);
        for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], c.scales[i], 1e-6) << i;
        EXPECT_EQ(bar->selectedIndex(), 1);
    }
}

TEST_F(CategoryBarTest, SelectScaleIsClampedAndDrivesTheTwoLabels) {
    auto button = IFClassSelectButton::classSelectButtonWithTitle("医疗");
    ASSERT_TRUE(button);
    // An empty title yields no button.
    EXPECT_FALSE(IFClassSelectButton::classSelectButtonWithTitle(""));
    button->setSelectScale(1.7f);
    EXPECT_EQ(button->selectScale(), 1.0f);
    EXPECT_EQ(button->textLabel1()->alpha(), 0);
    EXPECT_EQ(button->textLabel2()->alpha(), 1);
    // At scale 1 the second label is scaled by 1 plus 0.2, to 1.2 on both axes, while the first
    // label is hidden.
    EXPECT_EQ(button->textLabel2()->transform(),
              CGAffineTransformMakeScale(1.0f + (1.2f - 1.0f), 1.0f + (1.2f - 1.0f)));
    button->setSelectScale(-0.3f);
    EXPECT_EQ(button->selectScale(), 0.0f);
    EXPECT_EQ(button->textLabel1()->alpha(), 1);
    EXPECT_TRUE(CGAffineTransformIsIdentity(button->textLabel1()->transform()));
}

TEST_F(CategoryBarTest, SelectAtIndexMovesTheSelectedLookAndIgnoresIndicesOutsideTheTabs) {
    auto bar = makeBar({"教育助学", "医疗", "环保"});
    bar->selectAtIndex(0);
    bar->selectAtIndex(2);
    EXPECT_FALSE(bar->buttons()[0]->isSelected());
    EXPECT_TRUE(bar->buttons()[2]->isSelected());
    // An index past the last tab is still stored, but no tab looks selected, and a position around
    // it has no tabs to blend.
    bar->selectAtIndex(7);
    EXPECT_EQ(bar->selectedIndex(), 7);
    EXPECT_EQ(scales(*bar), (std::vector<float>{0, 0, 0}));
    bar->setSelectedPosition(7.5f);  // nothing to blend
    EXPECT_EQ(scales(*bar), (std::vector<float>{0, 0, 0}));
}

TEST_F(CategoryBarTest, TapsReportOtherTabsOnlyAndReachBelowTheBar) {
    auto bar = makeBar({"教育助学", "医疗", "环保"}, 30);
    bar->selectAtIndex(0);
    // Tapping the tab that is already selected reports nothing.
    EXPECT_TRUE(host.tap(bar->buttons()[0]));
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(host.tap(bar->buttons()[1]));
    EXPECT_EQ(clicks, std::vector<int64_t>{1});
    EXPECT_EQ(bar->selectedIndex(), 0);  // the owner selects

    // The bar spans y 100…130; tabs answer 10 points around them, the bar 15 points below itself.
    clicks.clear();
    // Window y 138 is 8 points below the 30-point bar, within the tab's 10-point margin; x 120
    // falls on tab 1, which spans 92…158.
    EXPECT_TRUE(host.tapAt(*window, CGPointMake(120, 138)));
    EXPECT_EQ(clicks, std::vector<int64_t>{1});
    // In bar coordinates the bottom is y 30: 44 lies 14 points below and is accepted, while 45 is
    // the excluded edge of the 15-point extension.
    EXPECT_TRUE(bar->pointInside(CGPointMake(10, 44)));
    EXPECT_FALSE(bar->pointInside(CGPointMake(10, 45)));
    // Window y 146 is 16 points below the bar, outside both margins, so the tap hits nothing.
    EXPECT_FALSE(host.tapAt(*window, CGPointMake(120, 146)));
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(CategoryBarTest, SetSelectedIndexCentresTheTabWithinTheContentAndDoesNotOverlap) {
    auto bar = makeBar(kTitles);
    // Tabs of 92 and 66 alternate to a total of 474, wider than the 320-point bar, so scrolling
    // must clamp.
    double contentWidth = bar->scrollView()->contentSize().width;
    ASSERT_GT(contentWidth, 320);

    bar->setSelectedIndex(static_cast<int>(kTitles.size()) - 1);
    // The last tab's centre, 441, would need an offset of 281, but the offset stops at the content
    // end, 474 − 320 = 154. After that scroll, canScroll turns false.
    EXPECT_EQ(bar->scrollView()->contentOffset(), CGPointMake(contentWidth - 320, 0));
    EXPECT_FALSE(bar->canScroll());
    bar->setSelectedIndex(0);  // within 0.3 s: stored, no scroll
    EXPECT_EQ(bar->selectedIndex(), 0);
    EXPECT_EQ(bar->scrollView()->contentOffset(), CGPointMake(contentWidth - 320, 0));

    // Once 0.3 s has passed scrolling is allowed again; centring tab 2 at 204 takes an offset of
    // 204 − 160 = 44.
    host.advance(0.3);
    EXPECT_TRUE(bar->canScroll());
    bar->setSelectedIndex(2);  // tab 2 spans 158…250: centred at 204
    EXPECT_EQ(bar->scrollView()->contentOffset(), CGPointMake(44, 0));
    host.advance(0.3);
    bar->setSelectedIndex(0);
    // Tab 0's centre, 46, would need a negative offset, which is clamped to 0.
    EXPECT_EQ(bar->scrollView()->contentOffset(), CGPointMake(0, 0));
}

TEST_F(CategoryBarTest, SelectAtIndexScrollsTheTabIntoViewHalfASecondLater) {
    auto bar = makeBar(kTitles);
    bar->selectAtIndex(static_cast<int>(kTitles.size()) - 1);
    // selectAtIndex does not scroll at once; the offset reaches the content end only after the
    // host advances half a second.
    EXPECT_EQ(bar->scrollView()->contentOffset(), CGPointMake(0, 0));
    host.advance(0.5);
    EXPECT_EQ(bar->scrollView()->contentOffset().x, bar->scrollView()->contentSize().width - 320);
}

TEST_F(CategoryBarTest, BarStylesReplaceTheBackground) {
    auto bar = makeBar({"医疗"});
    ASSERT_TRUE(bar->bgView());
    // The background is the first subview, behind the scroll view, and its drawn image matches the
    // 320 × 40 bar.
    EXPECT_EQ(bar->subviews().front(), bar->bgView());
    ASSERT_TRUE(bar->bgView()->image());
    EXPECT_EQ(bar->bgView()->image()->size(), CGSizeMake(320, 40));
    TestHost::setScreenSize(CGSizeMake(375, 667));
    bar->setBarStyle(IFClassBar::kBarStyleImage);  // reaches a 320-based 5 points below the bar
    ASSERT_TRUE(bar->bgView());
    // On a 375-wide screen the image-style background keeps the bar's width and is 5 × 375 / 320 ≈
    // 5.86 points taller than the bar.
    EXPECT_EQ(bar->bgView()->frame(), CGRectMake(0, 0, 320, 40 + 5 * 375.0 / 320));
    EXPECT_EQ(bar->subviews().front(), bar->bgView());
    EXPECT_EQ(bar->subviews().size(), 2u);
    // An unrecognised style value removes the background view.
    bar->setBarStyle(7);
    EXPECT_FALSE(bar->bgView());
    EXPECT_EQ(bar->subviews().size(), 1u);  // the scroll view only
}

}  // namespace
