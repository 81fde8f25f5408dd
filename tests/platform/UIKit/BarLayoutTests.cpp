/*
 * Checks the frames and colours that bars and their contents get under FixedTextMeasurer's exact
 * metrics: buttons with edge insets, tab bar items, navigation bar title views and items, toolbar
 * items and nine-slice images. SetUp resets application and appearance state and installs the
 * fixed measurer, and TearDown undoes both, so appearance settings made in one test cannot reach
 * another. Each test builds its views, calls layoutIfNeeded, and compares the results with numbers
 * worked out by hand from those metrics.
 */
#include <gtest/gtest.h>

#include "UIKit/FixedTextMeasurer.h"
#include "UIKit/UIAppearance.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIBarButtonItem.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationBar.h"
#include "UIKit/UINavigationItem.h"
#include "UIKit/UISearchBar.h"
#include "UIKit/UITabBar.h"
#include "UIKit/UITabBarItem.h"
#include "UIKit/UIToolbar.h"
#include "support/TestHome.h"

namespace {

// The layout of bars and of what they hold, with exact text metrics: every CJK character is as wide as
// the font size, lines are 1.2 × the size high.
class BarLayoutTest : public CarivoTestCase {
protected:
    void SetUp() override {
        CarivoTestCase::SetUp();
        UIApplication::resetForTesting();
        UIAppearance::resetForTesting();
        TextMeasurer::setShared(std::make_shared<FixedTextMeasurer>());
    }
    void TearDown() override {
        TextMeasurer::setShared(nullptr);
        UIAppearance::resetForTesting();
        UIApplication::resetForTesting();
        CarivoTestCase::TearDown();
    }

    // A solid red image `points` wide and high, used wherever only an image's size matters.
    static std::shared_ptr<UIImage> square(double points) {
        return UIImage::imageWithColor(UIColor::redColor(), {points, points});
    }
};

// Compares only red, green and blue, not alpha; a failed ASSERT_TRUE returns from this helper
// alone, and the calling test goes on.
void expectSameColor(const std::shared_ptr<UIColor>& actual, const std::shared_ptr<UIColor>& expected) {
    ASSERT_TRUE(actual && expected);
    EXPECT_DOUBLE_EQ(actual->red(), expected->red());
    EXPECT_DOUBLE_EQ(actual->green(), expected->green());
    EXPECT_DOUBLE_EQ(actual->blue(), expected->blue());
}

// A toolbar button of the detail screen: 80 wide, a 22-point image moved left by the image insets and
// the title moved right by the title insets; the title keeps its whole width.
TEST_F(BarLayoutTest, EdgeInsetsMoveImageAndTitleWithoutCuttingTheTitle) {
    struct Case {
        const char* title;
        double titleWidth;
    };
    // At 13 points the widths work out to a space being half the font size: "关  注" is 2 × 13 + 2 ×
    // 6.5 = 39, and "分 享" is 2 × 13 + 6.5 = 32.5.
    for (const Case& c : {Case{"关  注", 39}, Case{"已关注", 39}, Case{"分 享", 32.5}}) {
        SCOPED_TRACE(c.title);
        auto button = UIButton::buttonWithType(UIButtonType::Custom);
        button->setBounds(CGRectMake(0, 0, 80, 50));
        button->setImage(square(22), UIControlStateNormal);
        button->setTitle(std::string(c.title), UIControlStateNormal);
        button->titleLabel()->setFont(UIFont::systemFontOfSize(13));
        button->setImageEdgeInsets(UIEdgeInsets{0, -5, 0, 0});
        button->setTitleEdgeInsets(UIEdgeInsets{0, 5, 0, 0});
        button->layoutIfNeeded();

        CGRect image = button->imageView()->frame();
        CGRect title = button->titleLabel()->frame();
        // The image and title are centred together as one block; for a 39-wide title, (80 − 22 −
        // 39) / 2 = 9.5, with the image's y at (50 − 22) / 2 = 14.
        double blockX = (80 - 22 - c.titleWidth) / 2;
        // Opposite insets of 5 move each part by half of 5, so the image starts at 9.5 − 2.5 = 7
        // and the title at 9.5 + 22 + 2.5 = 34, ending at 73 within the 80 width.
        EXPECT_EQ(image, CGRectMake(blockX - 2.5, 14, 22, 22));
        EXPECT_DOUBLE_EQ(title.origin.x, blockX + 22 + 2.5);
        EXPECT_DOUBLE_EQ(title.size.width, c.titleWidth);
        EXPECT_EQ(button->titleLabel()->currentLayout().text(), c.title);
        EXPECT_FALSE(button->titleLabel()->currentLayout().truncated);
        EXPECT_LE(CGRectGetMaxX(image), title.origin.x);
        EXPECT_LE(CGRectGetMaxX(title), 80);
    }
}

// Each tab: the image centred above the title, the title whole in one line at the bottom; an image
// taller than the room above the title shrinks to fit it.
TEST_F(BarLayoutTest, TabBarItemsShowTheirImageAboveTheirTitle) {
    // Two items split the 320-wide bar into buttons 160 wide, each centred on x = 80 in its own
    // coordinates.
    auto bar = std::make_shared<UITabBar>(CGRectMake(0, 0, 320, 49));
    bar->setItems({std::make_shared<UITabBarItem>("首页", square(25), nullptr),
                   std::make_shared<UITabBarItem>("Carivo", square(50), nullptr)});
    bar->layoutIfNeeded();
    // The bar adds one button subview per item, in item order.
    ASSERT_EQ(bar->subviews().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto button = std::dynamic_pointer_cast<UIButton>(bar->subviews()[i]);
        ASSERT_TRUE(button);
        button->layoutIfNeeded();
        EXPECT_EQ(button->frame(), CGRectMake(160 * static_cast<double>(i), 0, 160, 49));
        CGRect image = button->imageView()->frame();
        CGRect title = button->titleLabel()->frame();
        EXPECT_DOUBLE_EQ(CGRectGetMidX(image), 80);
        EXPECT_DOUBLE_EQ(CGRectGetMidX(title), 80);
        // A 10-point title line is 1.2 × 10 = 12 high and ends 3 points above the bar's bottom, at
        // 46.
        EXPECT_DOUBLE_EQ(title.size.height, 12);
        EXPECT_DOUBLE_EQ(CGRectGetMaxY(title), 49 - 3);
        EXPECT_LE(CGRectGetMaxY(image), title.origin.y);
        EXPECT_GE(image.origin.y, 0);
    }
    auto home = std::dynamic_pointer_cast<UIButton>(bar->subviews()[0]);
    auto carivo = std::dynamic_pointer_cast<UIButton>(bar->subviews()[1]);
    // The 25-point image fits the room above the title and keeps its size.
    EXPECT_EQ(home->imageView()->frame().size, CGSizeMake(25, 25));
    // "首页" is 2 × 10 = 20 wide, and "Carivo" at 30 works out to its six Latin letters being half
    // the font size each.
    EXPECT_DOUBLE_EQ(home->titleLabel()->frame().size.width, 20);
    EXPECT_DOUBLE_EQ(carivo->titleLabel()->frame().size.width, 30);
    // 49 - 4 - 2 - 12 - 3 high
    EXPECT_NEAR(carivo->imageView()->frame().size.width, 28, 1e-9);
    EXPECT_NEAR(carivo->imageView()->frame().size.height, 28, 1e-9);
}

TEST_F(BarLayoutTest, TabTitlesTakeTheColoursSetOnTheTabBarItemAppearance) {
    auto grey = UIColor::create(0x6C / 255.0, 0x7A / 255.0, 0x81 / 255.0);
    auto red = UIColor::create(0xDD / 255.0, 0x27 / 255.0, 0x27 / 255.0);
    // Title attributes set for UITabBarItem inside UITabBar: grey for the normal state and red for
    // the selected state.
    auto proxy = UIAppearance::appearanceWhenContainedIn("UITabBarItem", "UITabBar");
    proxy->setTitleTextAttributes({nullptr, grey, std::nullopt}, UIControlStateNormal);
    proxy->setTitleTextAttributes({nullptr, red, std::nullopt}, UIControlStateSelected);
    auto bar = std::make_shared<UITabBar>(CGRectMake(0, 0, 320, 49));
    bar->setItems({std::make_shared<UITabBarItem>("首页", nullptr, nullptr),
                   std::make_shared<UITabBarItem>("项目", nullptr, nullptr)});
    bar->layoutIfNeeded();
    // The first item is selected once the bar is laid out, so its title takes the selected colour.
    auto selected = std::dynamic_pointer_cast<UIButton>(bar->subviews()[0]);
    auto normal = std::dynamic_pointer_cast<UIButton>(bar->subviews()[1]);
    expectSameColor(selected->titleLabel()->textColor(), red);
    expectSameColor(normal->titleLabel()->textColor(), grey);
    // The attributes give no font, so the title keeps the 10-point default tab font.
    EXPECT_DOUBLE_EQ(normal->titleLabel()->font()->pointSize(), 10);
}

// A search bar made without a size takes the room between the left item and the bar's right edge;
// a sized title view stays centred.
TEST_F(BarLayoutTest, TitleViewWithoutSizeFillsTheRoomBesideTheItems) {
    auto bar = std::make_shared<UINavigationBar>(CGRectMake(0, 0, 375, 64));
    auto item = std::make_shared<UINavigationItem>();
    // The logo's own 80×22 frame decides its width in the bar, not the 80-point image.
    auto logo = std::make_shared<UIImageView>(square(80));
    logo->setFrame(CGRectMake(0, 0, 80, 22));
    item->setLeftBarButtonItem(UIBarButtonItem::itemWithCustomView(logo));
    auto search = UISearchBar::create(CGRectZero);
    item->setTitleView(search);
    bar->setItems({item});
    bar->layoutIfNeeded();
    // The logo sits at the 8-point margin, centred in the 44-point band under the top 20 points:
    // 20 + (44 − 22) / 2 = 31.
    EXPECT_EQ(logo->frame(), CGRectMake(8, 31, 80, 22));
    // The search bar starts 8 points after the logo (8 + 80 + 8 = 96) and stops at the right
    // margin, leaving 375 − 96 − 8 = 271.
    EXPECT_EQ(search->frame(), CGRectMake(96, 20, 375 - 96 - 8, 44));

    bar->setFrame(CGRectMake(0, 0, 320, 64));  // a new width lays it out again
    bar->layoutIfNeeded();
    // After the bar shrinks to 320 wide, the title view is refitted to 216.
    EXPECT_EQ(search->frame(), CGRectMake(96, 20, 320 - 96 - 8, 44));

    auto sized = UILabel::create(CGRectMake(0, 0, 100, 30));
    item->setTitleView(sized);
    // The title view changed on an item the bar already shows, and the bar is told before its next
    // layout.
    bar->itemsDidChange();
    bar->layoutIfNeeded();
    // A title view with its own size is centred instead of stretched: x = (320 − 100) / 2 = 110
    // and y = 20 + (44 − 30) / 2 = 27.
    EXPECT_EQ(sized->frame(), CGRectMake(110, 27, 100, 30));
}

// The search screen's bar: a back arrow without a title and a 200-point search bar as the title view.
TEST_F(BarLayoutTest, ASizedTitleViewBesideABackArrowStaysCentred) {
    auto bar = std::make_shared<UINavigationBar>(CGRectMake(0, 0, 375, 64));
    auto previous = std::make_shared<UINavigationItem>();
    // The back button shown over the top item comes from the item below it, here with an empty
    // title.
    previous->setBackBarButtonItem(UIBarButtonItem::itemWithTitle("", UIBarButtonItemStyle::Plain, nullptr));
    auto top = std::make_shared<UINavigationItem>();
    auto search = UISearchBar::create(CGRectMake(0, 0, 200, 30));
    top->setTitleView(search);
    bar->setItems({previous, top});
    bar->layoutIfNeeded();
    // The search bar stays centred on the full 375 width even with a back button on the left.
    EXPECT_DOUBLE_EQ(CGRectGetMidX(search->frame()), 375.0 / 2);
    auto back = bar->backButton();
    ASSERT_TRUE(back);
    EXPECT_GE(back->frame().size.width, 44) << "still a finger wide";
    // The back button ends before the centred search bar begins, so the two do not overlap.
    EXPECT_LE(CGRectGetMaxX(back->frame()), search->frame().origin.x);
}

TEST_F(BarLayoutTest, NavigationTitlesAndItemsTakeTheAppearanceAndBackShowsAnArrow) {
    auto red = UIColor::create(0xDD / 255.0, 0x27 / 255.0, 0x27 / 255.0);
    // Bar titles take a bold 18-point black font; items in navigation bars take a red 15-point
    // font.
    UIAppearance::appearance("UINavigationBar")
        ->setTitleTextAttributes({UIFont::boldSystemFontOfSize(18), UIColor::blackColor(), {}});
    UIAppearance::appearance("UINavigationBar")->setTintColor(UIColor::blackColor());
    UIAppearance::appearanceWhenContainedIn("UIBarButtonItem", "UINavigationBar")
        ->setTitleTextAttributes({UIFont::systemFontOfSize(15), red, {}});
    auto bar = std::make_shared<UINavigationBar>(CGRectMake(0, 0, 375, 64));
    auto previous = std::make_shared<UINavigationItem>();
    previous->setBackBarButtonItem(UIBarButtonItem::itemWithTitle("", UIBarButtonItemStyle::Plain, nullptr));
    auto top = std::make_shared<UINavigationItem>();
    top->setTitle("登录");
    top->setRightBarButtonItem(UIBarButtonItem::itemWithTitle("注册", UIBarButtonItemStyle::Plain, nullptr));
    bar->setItems({previous, top});
    bar->layoutIfNeeded();

    EXPECT_EQ(bar->titleLabel()->text(), "登录");
    EXPECT_DOUBLE_EQ(bar->titleLabel()->font()->pointSize(), 18);
    std::shared_ptr<UIButton> registerButton;
    for (const auto& view : bar->subviews())
        if (auto button = std::dynamic_pointer_cast<UIButton>(view); button && button->currentTitle() == "注册")
            registerButton = button;
    ASSERT_TRUE(registerButton);
    expectSameColor(registerButton->titleLabel()->textColor(), red);
    EXPECT_DOUBLE_EQ(registerButton->titleLabel()->font()->pointSize(), 15);
    // The right item ends at the 8-point right margin.
    EXPECT_DOUBLE_EQ(CGRectGetMaxX(registerButton->frame()), 375 - 8);

    auto back = bar->backButton();
    ASSERT_TRUE(back && back->currentImage());
    back->layoutIfNeeded();
    // With an empty title the back button still shows a 12×21 arrow image.
    EXPECT_EQ(back->currentImage()->size(), CGSizeMake(12, 21));
    // The arrow sits at the button's left edge, centred vertically: (44 − 21) / 2 = 11.5.
    EXPECT_EQ(back->imageView()->frame(), CGRectMake(0, 11.5, 12, 21));
    EXPECT_FALSE(back->imageView()->isHidden());
}

// An item disabled while its bar shows it (the nickname editor's "完成" while its request runs) is drawn as
// a disabled button, in the disabled grey, in a navigation bar and in a toolbar, and in its colour again
// once enabled.
TEST_F(BarLayoutTest, AnItemDisabledWhileShownLooksDisabledUntilEnabledAgain) {
    auto red = UIColor::create(0xDD / 255.0, 0x27 / 255.0, 0x27 / 255.0);
    UIAppearance::appearanceWhenContainedIn("UIBarButtonItem", "UINavigationBar")
        ->setTitleTextAttributes({UIFont::systemFontOfSize(15), red, {}});
    int taps = 0;
    auto done = UIBarButtonItem::itemWithTitle("完成", UIBarButtonItemStyle::Plain, [&](UIBarButtonItem&) { ++taps; });
    auto top = std::make_shared<UINavigationItem>();
    top->setRightBarButtonItem(done);
    auto bar = std::make_shared<UINavigationBar>(CGRectMake(0, 0, 375, 64));
    bar->setItems({top});
    bar->layoutIfNeeded();
    auto toolItem =
        UIBarButtonItem::itemWithTitle("支持", UIBarButtonItemStyle::Plain, [&](UIBarButtonItem&) { ++taps; });
    // The toolbar item's colour comes from its own tint; the navigation bar item's red comes from
    // the appearance.
    toolItem->setTintColor(red);
    auto toolbar = UIToolbar::create(CGRectMake(0, 0, 375, 44));
    toolbar->setItems({toolItem});
    toolbar->layoutIfNeeded();

    std::shared_ptr<UIButton> shown[2];
    for (const auto& view : bar->subviews())
        if (auto button = std::dynamic_pointer_cast<UIButton>(view); button && button->currentTitle() == "完成")
            shown[0] = button;
    // The toolbar's first item view is the button built for toolItem.
    shown[1] = std::dynamic_pointer_cast<UIButton>(toolbar->itemViews().front());
    ASSERT_TRUE(shown[0] && shown[1]);
    // Both items are disabled after their buttons are already shown, so the buttons have to follow
    // the change.
    for (const auto& item : {done, toolItem}) item->setEnabled(false);
    for (const auto& button : shown) {
        EXPECT_FALSE(button->isEnabled());
        expectSameColor(button->titleLabel()->textColor(), UIColor::lightGrayColor());
        // Tapping a disabled button must not reach either handler, so taps stays 0.
        button->sendActionsForControlEvents(UIControlEventTouchUpInside);
    }
    EXPECT_EQ(taps, 0);
    for (const auto& item : {done, toolItem}) item->setEnabled(true);
    for (const auto& button : shown) {
        EXPECT_TRUE(button->isEnabled());
        // Once enabled again, each button returns to the colour it had before.
        expectSameColor(button->titleLabel()->textColor(), red);
    }
}

// Nine slices: corners keep their size, the pixel between caps that leave no middle stretches, and caps
// larger than the destination shrink in proportion; the slices cover the destination without a gap.
TEST_F(BarLayoutTest, StretchableImagesAreDrawnByTheirCapInsets) {
    // A 40×40 image with 20-point caps on every side has no middle left between them: 40 − 20 − 20
    // = 0.
    auto border = UIImage::imageWithColor(UIColor::whiteColor(), {40, 40})
                      ->resizableImageWithCapInsets(UIEdgeInsetsMake(20, 20, 20, 20));
    struct Case {
        CGRect destination;
        double capWidth;
        double capHeight;
    };
    // The 280×30 case is shorter than the two 20-point caps, so the vertical caps shrink in
    // proportion to 20 × 30 / 40 = 15; the 40×40 case draws the caps at their own size.
    for (const Case& c : {Case{CGRectMake(20, 10, 335, 44), 20, 20}, Case{CGRectMake(0, 0, 280, 30), 20, 15},
                          Case{CGRectMake(0, 0, 40, 40), 20, 20}}) {
        SCOPED_TRACE(NSStringFromCGRect(c.destination));
        auto slices = border->slicesForDrawingInRect(c.destination);
        double area = 0;
        for (const auto& slice : slices) {
            area += slice.destination.size.width * slice.destination.size.height;
            EXPECT_TRUE(CGRectContainsRect(c.destination, slice.destination));
            EXPECT_GT(slice.source.size.width, 0);
            EXPECT_GT(slice.source.size.height, 0);
        }
        // Every slice lies inside the destination and their areas add up to its area, so together
        // they cover it.
        EXPECT_NEAR(area, c.destination.size.width * c.destination.size.height, 1e-6);
        ASSERT_FALSE(slices.empty());
        // The first slice is the top-left corner and the last is the bottom-right, each at its cap
        // size.
        EXPECT_EQ(slices.front().source, CGRectMake(0, 0, 20, 20));
        EXPECT_EQ(slices.front().destination,
                  CGRectMake(c.destination.origin.x, c.destination.origin.y, c.capWidth, c.capHeight));
        EXPECT_EQ(slices.back().destination,
                  CGRectMake(CGRectGetMaxX(c.destination) - c.capWidth, CGRectGetMaxY(c.destination) - c.capHeight,
                             c.capWidth, c.capHeight));
    }
    auto middle = border->slicesForDrawingInRect(CGRectMake(0, 0, 100, 60));
    // Nine slices in row order put the middle slice at index 4.
    ASSERT_EQ(middle.size(), 9u);
    // The middle draws the single pixel at the caps' meeting point, stretched over 100 − 40 = 60
    // by 60 − 40 = 20.
    EXPECT_EQ(middle[4].source, CGRectMake(20, 20, 1, 1));
    EXPECT_EQ(middle[4].destination, CGRectMake(20, 20, 60, 20));

    auto plain = UIImage::imageWithColor(UIColor::whiteColor(), {40, 40});
    // An image without cap insets is drawn as one slice stretched over the whole destination.
    auto whole = plain->slicesForDrawingInRect(CGRectMake(0, 0, 100, 60));
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].destination, CGRectMake(0, 0, 100, 60));
}

}  // namespace
