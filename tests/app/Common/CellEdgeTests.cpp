/*
 * Checks the helpers that set table cell edges by OS version. Version strings set on the shared
 * device are compared numerically, field by field. Cells always take the common edge as their
 * separator inset, but take it as layout margins only from version 8. Hidden separators get insets
 * of half the screen width from each side.
 */
#include <gtest/gtest.h>
#include <memory>

#include "Common/AppTheme.h"
#include "Common/CellEdge.h"
#include "Common/SystemVersion.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITableViewCell.h"

namespace {

class CellEdgeTest : public ::testing::Test {
protected:
    // The tests change the shared device's version and the main screen's bounds, so both are reset
    // after each test to keep one test's values out of the next.
    void TearDown() override {
        UIDevice::resetForTesting();
        UIScreen::resetForTesting();
    }
};

TEST_F(CellEdgeTest, VersionsCompareFieldByField) {
    const struct {
        const char* version;
        bool atLeast8;
        bool atLeast9;
        bool atLeast8_4_2;
    } cases[] = {
        {"7.1.2", false, false, false}, {"8", true, false, false},   {"8.0", true, false, false},
        {"8.4.1", true, false, false},  {"8.10", true, false, true}, {"9.0", true, true, true},
        {"10.3", true, true, true},     {"", false, false, false},   {"beta", false, false, false},
    };
    // "8.10" passes 8.4.2 only because fields compare as numbers (10 > 4). "8" counts as 8.0, and
    // an empty or non-numeric version passes no check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        UIDevice::currentDevice()->setSystemVersion(c.version);
        EXPECT_EQ(systemVersionAtLeast(8), c.atLeast8);
        EXPECT_EQ(systemHasLayoutMargins(), c.atLeast8);
        EXPECT_EQ(systemVersionAtLeast(9), c.atLeast9);
        EXPECT_EQ(systemVersionAtLeast(8, 4, 2), c.atLeast8_4_2);
    }
}

TEST_F(CellEdgeTest, CellTakesTheEdgeAsMarginsOnlyWhereTheSystemHasThem) {
    const UIEdgeInsets edge = AppTheme::commonTableEdge();
    for (const char* version : {"7.1", "8.0"}) {
        SCOPED_TRACE(version);
        UIDevice::currentDevice()->setSystemVersion(version);
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default);
        const UIEdgeInsets marginsBefore = cell->layoutMargins();
        // Guards that the default margins differ from the edge, so that under version 7.1 the test
        // can tell kept margins from set ones.
        ASSERT_NE(marginsBefore, edge);
        applyCommonTableEdge(*cell);
        EXPECT_EQ(cell->separatorInset(), edge);
        EXPECT_EQ(cell->layoutMargins(), systemHasLayoutMargins() ? edge : marginsBefore);
    }
}

TEST_F(CellEdgeTest, HiddenSeparatorInsetsMeetInTheMiddleOfTheScreen) {
    UIScreen::mainScreen()->setBounds(CGRectMake(0, 0, 320, 568));
    const UIEdgeInsets insets = hiddenSeparatorInsets();
    // A screen 320 wide gives 160 on each side, so the two insets meet at the middle.
    EXPECT_EQ(insets, (UIEdgeInsets{0, 160, 0, 160}));
}

}  // namespace
