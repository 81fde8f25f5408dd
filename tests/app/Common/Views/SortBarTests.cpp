/*
 * Exercises the sort bar's layout, highlight, rebuild, tap and truncation behaviour inside a
 * 320-point-wide window at scale 2. SetUp builds the bar 44 points high at y 64, records every
 * reported tap index in `clicks`, configures three titles and lays the bar out, so each test
 * starts from three unhighlighted buttons with final frames. `highlights()` is the shared probe:
 * it returns each button's highlight flag and, as a side check, expects the title colour to match
 * that flag.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/AppTheme.h"
#include "Common/Views/SortButton.h"
#include "Common/Views/SortView.h"
#include "LongDemoNames.h"
#include "Testing/TestHost.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIWindow.h"
#include "support/AppResources.h"
#include "support/CutLabel.h"
#include "support/TestHome.h"

namespace {

class SortBarTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        // The bar's arrows are the app's own pictures.
        NSBundle::setMainBundlePath(appResourcesFolder());
        // Scale 2 makes a 0.5-point separator exactly one device pixel, and the 320-point width
        // matches the bar's width.
        TestHost::setScreenSize(CGSizeMake(320, 568), 2);
        window = host.makeKeyWindow();
        bar = std::make_shared<SortView>(CGRectMake(0, 64, 320, 44));
        window->addSubview(bar);
        // Tap indices are appended in order, so a test can compare the whole sequence of reports.
        bar->setClickCallBack([this](int64_t index) { clicks.push_back(index); });
        bar->configure({"全部", "最新上线", "筹款中"});
        // Laying out here gives the tests final button and separator frames to read.
        bar->layoutIfNeeded();
    }
    void TearDown() override {
        // Undoes the screen size and scale set in SetUp, so later tests do not inherit them.
        UIScreen::resetForTesting();
        NSBundle::setMainBundlePath("");
        CarivoTestCase::TearDown();
    }

    // Returns one flag per button in order, and expects the theme colour for a highlighted button
    // and the dark text colour otherwise.
    std::vector<bool> highlights() const {
        std::vector<bool> out;
        for (const auto& button : bar->buttons()) {
            out.push_back(button->isHighLight());
            auto expected = button->isHighLight() ? AppTheme::themeColor() : AppTheme::darkTextColor();
            // The same colour is expected for normal, selected and highlighted states, so pressing
            // or selecting a button never changes its title colour; the tag in the message
            // identifies the failing button.
            for (UIControlState state : {UIControlStateNormal, UIControlStateSelected, UIControlStateHighlighted})
                EXPECT_TRUE(UIColor::equal(button->titleColorForState(state), expected)) << button->tag();
        }
        return out;
    }

    TestHost host;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<SortView> bar;
    std::vector<int64_t> clicks;
};

TEST_F(SortBarTest, ButtonsShareTheWidthWithPixelSeparatorsOnTheirRightEdges) {
    ASSERT_EQ(bar->buttons().size(), 3u);
    ASSERT_EQ(bar->lines().size(), 2u);
    // Three buttons split 320 points evenly, about 106.667 points each, at x 0, 106.667 and
    // 213.333.
    const double width = 320.0 / 3;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(bar->buttons()[i]->tag(), static_cast<int64_t>(i));
        EXPECT_DOUBLE_EQ(bar->buttons()[i]->frame().origin.x, width * static_cast<double>(i));
        EXPECT_DOUBLE_EQ(bar->buttons()[i]->frame().size.width, width);
        EXPECT_EQ(bar->buttons()[i]->frame().size.height, 44);
    }
    // A separator 0.5 wide ends on a button's right edge: 106.667 - 0.5 = 106.167 and 213.333 -
    // 0.5 = 212.833. No separator follows the last button, so three buttons give two separators.
    const double expectedX[] = {106.1666667, 212.8333333};
    for (size_t j = 0; j < 2; ++j) {
        CGRect line = bar->lines()[j]->frame();
        EXPECT_NEAR(line.origin.x, expectedX[j], 1e-6);
        EXPECT_EQ(line.size.width, 0.5);
        // A 24-point separator at y 10 leaves 10 points above and below it in the 44-point bar.
        EXPECT_EQ(line.origin.y, 10);
        EXPECT_EQ(line.size.height, 24);
    }
    EXPECT_EQ(highlights(), (std::vector<bool>{false, false, false}));
}

TEST_F(SortBarTest, SelectedIndexMovesTheHighlightAndIgnoresIndicesOutsideTheButtons) {
    bar->setSelectedIndex(1);
    EXPECT_EQ(highlights(), (std::vector<bool>{false, true, false}));
    // Selecting the already selected index keeps the same single highlight.
    bar->setSelectedIndex(1);
    EXPECT_EQ(highlights(), (std::vector<bool>{false, true, false}));
    bar->setSelectedIndex(2);
    EXPECT_EQ(highlights(), (std::vector<bool>{false, false, true}));
    // Indices 5 and -1 fall outside the three buttons and leave the highlight on the third button,
    // although the getter then reports -1, so the stored index and the highlight can differ.
    bar->setSelectedIndex(5);
    bar->setSelectedIndex(-1);
    EXPECT_EQ(bar->selectedIndex(), -1);
    EXPECT_EQ(highlights(), (std::vector<bool>{false, false, true}));
}

TEST_F(SortBarTest, ReconfiguringRebuildsWithoutHighlightAndAnEmptyListClearsTheBar) {
    bar->setSelectedIndex(0);
    // Configuring again replaces the buttons, so the earlier selection of index 0 does not carry
    // over.
    bar->configure({"教育", "医疗"});
    bar->layoutIfNeeded();
    EXPECT_EQ(highlights(), (std::vector<bool>{false, false}));
    EXPECT_EQ(bar->lines().size(), 1u);
    // Three subviews means two buttons and one separator, so the views from the first
    // configuration were removed.
    EXPECT_EQ(bar->subviews().size(), 3u);

    // An empty title list removes every button, separator and subview, and laying out the empty
    // bar afterwards is expected to complete.
    bar->configure({});
    EXPECT_TRUE(bar->buttons().empty());
    EXPECT_TRUE(bar->lines().empty());
    EXPECT_TRUE(bar->subviews().empty());
    bar->layoutIfNeeded();
}

TEST_F(SortBarTest, TapsReportTheButtonIndexEvenWhenHighlighted) {
    bar->setSelectedIndex(2);
    // Tapping the highlighted button still reports its index, so the bar does not swallow repeat
    // choices.
    EXPECT_TRUE(host.tap(bar->buttons()[2]));
    EXPECT_TRUE(host.tap(bar->buttons()[0]));
    EXPECT_EQ(clicks, (std::vector<int64_t>{2, 0}));
    EXPECT_EQ(highlights(), (std::vector<bool>{false, false, true}));  // the owner moves the highlight
    // Tapping changes no titles.
    EXPECT_EQ(TestHost::visibleTexts(bar), (std::vector<std::string>{"全部", "最新上线", "筹款中"}));
}

TEST_F(SortBarTest, ALongCategoryTitleEndsWithAnEllipsisBeforeItsArrowAndTheNextButton) {
    bar->configure({LongDemoNames::lengthened("医疗救助", 0), "最新上线"});
    bar->layoutIfNeeded();
    // Each button is laid out too, so its title label and arrow image view have current frames
    // before they are measured.
    for (const auto& button : bar->buttons()) button->layoutIfNeeded();
    auto& category = *bar->buttons()[0];
    auto& sort = *bar->buttons()[1];

    EXPECT_TRUE(endsWithEllipsisInside(*category.titleLabel()));
    // The truncated title, its arrow and the whole button must stay inside the button and end
    // before the next button, with all frames compared in the bar's coordinates.
    EXPECT_TRUE(liesAcrossWithin(*category.titleLabel(), category, *bar));
    EXPECT_TRUE(endsBefore(*category.titleLabel(), *category.imageView(), *bar));
    EXPECT_TRUE(liesAcrossWithin(*category.imageView(), category, *bar));
    EXPECT_TRUE(endsBefore(category, sort, *bar));

    // The sort button keeps its whole title, centred with its arrow as before.
    EXPECT_EQ(sort.titleLabel()->displayedText(), "最新上线");
    EXPECT_TRUE(endsBefore(*sort.titleLabel(), *sort.imageView(), *bar));
    EXPECT_TRUE(liesAcrossWithin(*sort.imageView(), sort, *bar));
}

}  // namespace
