/*
 * Checks the app theme: fonts and spacing, the one-pixel line width, colours built from numbers
 * and hex strings, the label builder, and the appearance proxies and status bar that applyTheme
 * sets up. The fixture clears four process-wide stores (appearance proxies, device, screen and
 * status bar) before and after each test. So applyTheme always starts from no proxies and a hidden
 * status bar. The last test checks the appearance store itself: one proxy per class and container,
 * values kept per control state, and lookups that never create a proxy.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "UIKit/UIAppearance.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"

namespace {

// Expects the colour to be exactly the 24-bit value with the given alpha.
void expectColor(const std::shared_ptr<UIColor>& color, long rgb, double alpha = 1.0) {
    // Stops the helper on a null colour so the channel reads below never dereference it. Each
    // channel is one byte of rgb divided by 255, so 0xFF8C2D gives red 1.0, green 140/255 and blue
    // 45/255.
    ASSERT_TRUE(color);
    EXPECT_DOUBLE_EQ(color->red(), ((rgb >> 16) & 0xFF) / 255.0) << std::hex << rgb;
    EXPECT_DOUBLE_EQ(color->green(), ((rgb >> 8) & 0xFF) / 255.0) << std::hex << rgb;
    EXPECT_DOUBLE_EQ(color->blue(), (rgb & 0xFF) / 255.0) << std::hex << rgb;
    EXPECT_DOUBLE_EQ(color->alpha(), alpha);
}

class ThemeTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    // SetUp and TearDown both call this, so a failing test cannot leave proxies, a changed scale
    // or a shown status bar for the next one.
    static void resetAll() {
        UIAppearance::resetForTesting();
        UIDevice::resetForTesting();
        UIScreen::resetForTesting();
        AppTheme::resetStatusBarForTesting();
    }
};

TEST_F(ThemeTest, FontsAndMetrics) {
    EXPECT_EQ(AppTheme::commonSmallFont()->pointSize(), 12);
    EXPECT_FALSE(AppTheme::commonSmallFont()->isBold());
    EXPECT_EQ(AppTheme::commonLargeFont()->pointSize(), 15);
    // The large font is handed out as one shared object, so two calls compare equal by pointer.
    EXPECT_EQ(AppTheme::commonLargeFont(), AppTheme::commonLargeFont());
    EXPECT_TRUE(boldFont(18)->isBold());
    EXPECT_FALSE(defaultFont(18)->isBold());
    EXPECT_EQ(boldFont(18)->pointSize(), 18);

    EXPECT_EQ(AppTheme::commonSpace(), 10.0);
    EXPECT_EQ(AppTheme::commonTableEdge(), UIEdgeInsetsMake(0, 15, 0, 15));
}

TEST_F(ThemeTest, OnePixelLineFollowsTheScreenScale) {
    // The width is one physical pixel in points, 1 / scale: 1 at scale 1, 0.5 at scale 2 and a
    // third at scale 3.
    for (const auto& [scale, width] : std::vector<std::pair<double, double>>{{1, 1.0}, {2, 0.5}, {3, 1.0 / 3}}) {
        UIScreen::mainScreen()->setScale(scale);
        EXPECT_DOUBLE_EQ(AppTheme::commonLineW(), width) << "scale " << scale;
    }
}

// Only bits 0 to 23 count. 0x1000000 has none of them set and gives black, while -1 has all of
// them set and gives white. The optional second argument is the alpha, 1.0 by default.
TEST_F(ThemeTest, HexValueUsesTheLow24BitsOnly) {
    const struct {
        long value;
        long rgb;
    } cases[] = {
        {0, 0x000000},         {0xFF8C2D, 0xFF8C2D}, {0x7F00FF8C2D, 0xFF8C2D},  // bits above 24 ignored
        {0x1000000, 0x000000}, {-1, 0xFFFFFF},
    };
    for (const auto& c : cases) expectColor(colorWithHexValue(c.value), c.rgb);
    expectColor(colorWithHexValue(0x000000, 0.8), 0x000000, 0.8);
}

// Parsing follows strtol in base 16. Leading spaces and a sign are skipped, a 0x or 0X prefix is
// accepted, and parsing stops at the first non-hex character. A string starting with # or any
// other non-hex character therefore gives 0, which is black. A minus sign negates, so -1 becomes
// white through the low 24 bits.
TEST_F(ThemeTest, HexStringFollowsStrtolBase16) {
    const struct {
        const char* text;
        long rgb;
    } cases[] = {
        {"FF8C2D", 0xFF8C2D},
        {"0xff8c2d", 0xFF8C2D},
        {"0XFF8C2D", 0xFF8C2D},
        {"0xff0000", 0xFF0000},
        {"#FF0000", 0x000000},
        {"#FF8C2D", 0x000000},
        {"", 0x000000},
        {"12xyz", 0x000012},
        {"  12ab", 0x0012AB},
        {"+ff", 0x0000FF},
        {"-1", 0xFFFFFF},
        {"zz", 0x000000},
        // Overflow saturates at LONG_MAX, whose low 24 bits are all set.
        {"FFFFFFFFFFFFFFFFFFFF", 0xFFFFFF},
    };
    for (const auto& c : cases) {
        // Names the input in any failure reported inside expectColor.
        SCOPED_TRACE(c.text);
        expectColor(colorWithHexString(c.text), c.rgb);
    }
}

TEST_F(ThemeTest, LabelBuilderDefaultsAndOptions) {
    // Given only a colour and a font, the label gets a zero frame, one line, left alignment, a
    // clear background and autoresizing translation left on.
    auto plain = makeLabel(AppTheme::darkTextColor(), defaultFont(14));
    EXPECT_EQ(plain->frame(), CGRectZero);
    EXPECT_EQ(plain->numberOfLines(), 1);
    EXPECT_EQ(plain->textAlignment(), NSTextAlignment::Left);
    EXPECT_TRUE(UIColor::equal(plain->backgroundColor(), UIColor::clearColor()));
    EXPECT_TRUE(plain->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(plain->textColor(), AppTheme::darkTextColor());
    EXPECT_EQ(plain->font()->pointSize(), 14);

    // Passing both trailing flags gives unlimited lines (0) and turns autoresizing translation
    // off.
    auto multi = makeLabel(UIColor::whiteColor(), boldFont(16), NSTextAlignment::Center, true, true);
    EXPECT_EQ(multi->numberOfLines(), 0);
    EXPECT_EQ(multi->textAlignment(), NSTextAlignment::Center);
    EXPECT_FALSE(multi->translatesAutoresizingMaskIntoConstraints());
    EXPECT_TRUE(multi->font()->isBold());
}

// The appearance values applyTheme leaves for bars and bar items on a 9.0 system.
void expectThemeAppearance() {
    auto navigationBar = UIAppearance::existingAppearance("UINavigationBar");
    ASSERT_TRUE(navigationBar);
    auto navTitle = navigationBar->titleTextAttributes();
    ASSERT_TRUE(navTitle);
    EXPECT_TRUE(navTitle->font->isBold());
    EXPECT_EQ(navTitle->font->pointSize(), 18);
    EXPECT_TRUE(UIColor::equal(navTitle->foregroundColor, UIColor::blackColor()));
    ASSERT_TRUE(navTitle->shadow);
    EXPECT_TRUE(UIColor::equal(navTitle->shadow->shadowColor, UIColor::clearColor()));
    EXPECT_TRUE(UIColor::equal(navigationBar->tintColor(), UIColor::blackColor()));
    EXPECT_FALSE(navigationBar->barTintColor()) << "bar tint stays at the system default";
    EXPECT_FALSE(navigationBar->backgroundImage()) << "no bar background image";
    EXPECT_FALSE(navigationBar->translucent());

    // The bar-button proxy here is the one contained in a navigation bar, so the lookup must name
    // that same container to find it.
    auto barButtonItem = UIAppearance::existingAppearance("UIBarButtonItem", "UINavigationBar");
    ASSERT_TRUE(barButtonItem);
    auto itemTitle = barButtonItem->titleTextAttributes(UIControlStateNormal);
    ASSERT_TRUE(itemTitle);
    EXPECT_FALSE(itemTitle->font->isBold());
    EXPECT_EQ(itemTitle->font->pointSize(), 15);
    EXPECT_EQ(itemTitle->foregroundColor, AppTheme::themeColor());
    ASSERT_TRUE(itemTitle->shadow);
    EXPECT_TRUE(UIColor::equal(itemTitle->shadow->shadowColor, UIColor::clearColor()));

    auto tabBar = UIAppearance::existingAppearance("UITabBar");
    ASSERT_TRUE(tabBar);
    EXPECT_EQ(tabBar->tintColor(), AppTheme::themeColor());
    EXPECT_FALSE(tabBar->barTintColor());

    auto tabBarItem = UIAppearance::existingAppearance("UITabBarItem", "UITabBar");
    ASSERT_TRUE(tabBarItem);
    // Tab titles are gray in the normal state and theme-coloured when highlighted or selected.
    // Only the colour is set; the font is left to the system.
    const std::pair<UIControlState, std::shared_ptr<UIColor>> states[] = {
        {UIControlStateNormal, AppTheme::tabBarGrayColor()},
        {UIControlStateHighlighted, AppTheme::themeColor()},
        {UIControlStateSelected, AppTheme::themeColor()},
    };
    for (const auto& [state, color] : states) {
        auto attributes = tabBarItem->titleTextAttributes(state);
        ASSERT_TRUE(attributes) << "state " << state;
        EXPECT_EQ(attributes->foregroundColor, color);
        EXPECT_FALSE(attributes->font) << "colour only";
    }
}

TEST_F(ThemeTest, ApplyThemeSetsBarAppearancesAndShowsTheDarkStatusBar) {
    // The reset leaves the status bar hidden, which shows it is applyTheme that makes it visible.
    ASSERT_TRUE(AppTheme::isStatusBarHidden());
    AppTheme::applyTheme();
    EXPECT_FALSE(AppTheme::isStatusBarHidden());
    EXPECT_EQ(AppTheme::statusBarStyle(), UIStatusBarStyle::Default);
    expectThemeAppearance();
    // There are exactly four proxies: navigation bar, contained bar button item, tab bar and
    // contained tab bar item. Any extra proxy made by applyTheme would change this count.
    EXPECT_EQ(UIAppearance::proxyCount(), 4u) << "nothing else is configured";
}

// applyTheme returns the status bar to the dark style even after it was switched to white. A
// second call reuses the same four proxies instead of adding more.
TEST_F(ThemeTest, ApplyThemeTwiceSetsTheSameValuesAgain) {
    AppTheme::applyTheme();
    AppTheme::applyStatusBarToWhite();
    AppTheme::applyTheme();
    EXPECT_EQ(AppTheme::statusBarStyle(), UIStatusBarStyle::Default);
    expectThemeAppearance();
    EXPECT_EQ(UIAppearance::proxyCount(), 4u);
}

// Versions compare by numeric component, so 8.10 is still below 9. Below 9 the item proxies apply
// to every bar button item and tab bar item; from 9 on they are limited to items inside a
// navigation bar or tab bar. In each case exactly one of the two lookups finds a proxy.
TEST_F(ThemeTest, ItemAppearanceNamesItsContainerFromSystem9On) {
    const struct {
        const char* version;
        bool contained;
    } cases[] = {
        {"8.0", false}, {"8.4.1", false}, {"8.10", false}, {"9", true}, {"9.0", true}, {"9.3.2", true}, {"10.0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Cleared on each pass so proxies left by the previous version's applyTheme do not count
        // for this one.
        UIAppearance::resetForTesting();
        UIDevice::currentDevice()->setSystemVersion(c.version);
        AppTheme::applyTheme();

        auto containedItem = UIAppearance::existingAppearance("UIBarButtonItem", "UINavigationBar");
        auto anyItem = UIAppearance::existingAppearance("UIBarButtonItem");
        auto containedTab = UIAppearance::existingAppearance("UITabBarItem", "UITabBar");
        auto anyTab = UIAppearance::existingAppearance("UITabBarItem");
        EXPECT_EQ(containedItem != nullptr, c.contained);
        EXPECT_EQ(anyItem != nullptr, !c.contained);
        EXPECT_EQ(containedTab != nullptr, c.contained);
        EXPECT_EQ(anyTab != nullptr, !c.contained);
        auto item = c.contained ? containedItem : anyItem;
        ASSERT_TRUE(item && item->titleTextAttributes(UIControlStateNormal));
        EXPECT_EQ(item->titleTextAttributes(UIControlStateNormal)->foregroundColor, AppTheme::themeColor());
        auto tab = c.contained ? containedTab : anyTab;
        ASSERT_TRUE(tab && tab->titleTextAttributes(UIControlStateSelected));
        EXPECT_EQ(tab->titleTextAttributes(UIControlStateSelected)->foregroundColor, AppTheme::themeColor());
    }
}

TEST_F(ThemeTest, StatusBarStyleSwitches) {
    AppTheme::applyStatusBarToWhite();
    EXPECT_EQ(AppTheme::statusBarStyle(), UIStatusBarStyle::LightContent);
    // The light style's raw value is 1.
    EXPECT_EQ(static_cast<int>(AppTheme::statusBarStyle()), 1);
    AppTheme::applyStatusBarToBlack();
    EXPECT_EQ(AppTheme::statusBarStyle(), UIStatusBarStyle::Default);
}

TEST(AppearanceStore, ProxiesAreSharedPerClassAndContainerAndKeepValuesPerState) {
    UIAppearance::resetForTesting();
    auto all = UIAppearance::appearance("UIButton");
    // Asking twice for the same class returns the same proxy, while naming a container gives a
    // separate one.
    EXPECT_EQ(all, UIAppearance::appearance("UIButton"));
    auto contained = UIAppearance::appearanceWhenContainedIn("UIButton", "UIToolbar");
    EXPECT_NE(all, contained);
    EXPECT_TRUE(all->isEmpty());

    // Setting values for one state leaves the other states and the contained proxy untouched.
    all->setTitleTextAttributes({defaultFont(10), UIColor::redColor(), std::nullopt}, UIControlStateSelected);
    EXPECT_FALSE(all->titleTextAttributes(UIControlStateNormal)) << "states are kept apart";
    EXPECT_TRUE(all->titleTextAttributes(UIControlStateSelected));
    EXPECT_FALSE(contained->titleTextAttributes(UIControlStateSelected)) << "containers are kept apart";
    EXPECT_FALSE(UIAppearance::existingAppearance("UISwitch")) << "reading does not create";
    // Clears the store so later tests start with no proxies.
    UIAppearance::resetForTesting();
    EXPECT_EQ(UIAppearance::proxyCount(), 0u);
}

}  // namespace
