/*
 * Checks how CustomPageControl lays out and colours its dots. The fixture uses 5x5 dots spaced 7
 * apart in a 320x20 frame, so a row of n dots is n*5 + (n-1)*7 wide and is centred both ways.
 * setNumberOfPages rebuilds the dots, later size or spacing changes wait for the next layout, and
 * the corner radius changes only on a rebuild.
 */
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "Common/Views/CustomPageControl.h"
#include "UIKit/UIColor.h"
#include "support/TestHome.h"

namespace {

class PageControlTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        control = std::make_shared<CustomPageControl>(CGRectMake(0, 150, 320, 20));
        control->setDotSize(CGSizeMake(5, 5));
        control->setDotSpace(7);
        control->setPageIndicatorTintColor(other);
        control->setCurrentPageIndicatorTintColor(current);
    }

    // 'o' for a dot in the other pages' colour, 'c' for the current page's colour.
    std::string colours() const {
        std::string out;
        for (const auto& dot : control->dots())
            out += UIColor::equal(dot->backgroundColor(), current) ? 'c'
                   : UIColor::equal(dot->backgroundColor(), other) ? 'o'
                                                                   : '?';
        return out;
    }

    std::shared_ptr<UIColor> other = UIColor::lightGrayColor();
    std::shared_ptr<UIColor> current = UIColor::redColor();
    std::shared_ptr<CustomPageControl> control;
};

TEST_F(PageControlTest, DotsFormACentredRow) {
    struct Case {
        int pages;
        double rowWidth;
        double firstX;
    };
    // Five dots are 5*5 + 4*7 = 53 wide, so the first starts at (320-53)/2 = 133.5 and each next
    // one 12 further on. A single dot starts at 157.5, and zero pages give an empty row.
    for (const auto& c : std::vector<Case>{{5, 53, 133.5}, {1, 5, 157.5}, {0, 0, 0}}) {
        SCOPED_TRACE(c.pages);
        control->setNumberOfPages(c.pages);
        // The argument 99 is passed, yet the size matches the dots actually built, c.pages of
        // them.
        EXPECT_EQ(control->sizeForNumberOfPages(99), CGSizeMake(c.rowWidth, 5));
        ASSERT_EQ(control->dots().size(), static_cast<size_t>(c.pages));
        EXPECT_EQ(control->subviews().size(), static_cast<size_t>(c.pages));
        for (size_t i = 0; i < control->dots().size(); ++i) {
            const auto& dot = control->dots()[i];
            // y is (20-5)/2 = 7.5.
            EXPECT_EQ(dot->frame(), CGRectMake(c.firstX + 12.0 * static_cast<double>(i), 7.5, 5, 5));
            // The radius is half the 5-point side, which makes the dots round.
            EXPECT_EQ(dot->cornerRadius(), 2.5);
            EXPECT_TRUE(dot->masksToBounds());
        }
    }
}

TEST_F(PageControlTest, CurrentPageRecoloursTheOldAndTheNewDot) {
    control->setNumberOfPages(5);
    EXPECT_EQ(colours(), "ooooo");  // building highlights nothing
    control->setCurrentPage(2);
    EXPECT_EQ(colours(), "oocoo");
    control->setCurrentPage(4);
    EXPECT_EQ(colours(), "ooooc");
    // An out-of-range page is stored as given, clears the old highlight and highlights no dot.
    control->setCurrentPage(9);
    EXPECT_EQ(control->currentPage(), 9);
    EXPECT_EQ(colours(), "ooooo");
    // -1 is likewise stored without highlighting any dot.
    control->setCurrentPage(-1);
    control->setCurrentPage(0);
    EXPECT_EQ(colours(), "coooo");
}

TEST_F(PageControlTest, NewDotSizesApplyOnlyAtTheNextLayoutOrRebuild) {
    control->setNumberOfPages(3);
    control->setDotSize(CGSizeMake(10, 10));
    control->setDotSpace(4);
    // This is still the old layout: three 5-point dots 7 apart are 29 wide, so x is (320-29)/2 =
    // 145.5.
    EXPECT_EQ(control->dots()[0]->frame(), CGRectMake(145.5, 7.5, 5, 5));

    control->setFrame(CGRectMake(0, 0, 200, 30));
    control->layoutIfNeeded();
    // After layout the row is 3*10 + 2*4 = 38 wide in 200, giving x 81 and y (30-10)/2 = 10; dot 2
    // sits at 81 + 2*14 = 109.
    EXPECT_EQ(control->dots()[0]->frame(), CGRectMake(81, 10, 10, 10));
    EXPECT_EQ(control->dots()[2]->frame(), CGRectMake(109, 10, 10, 10));
    // Layout keeps the radius from the old 5-point size.
    EXPECT_EQ(control->dots()[0]->cornerRadius(), 2.5);

    control->setNumberOfPages(3);
    // Rebuilding applies half of the new 10-point side.
    EXPECT_EQ(control->dots()[0]->cornerRadius(), 5);
}

}  // namespace
