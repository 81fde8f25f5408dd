/*
 * Keeps the status-bar style and visibility in atomics that the accessors can read from any
 * thread. applyTheme sets the app's bar appearance through appearance proxies. The colours and
 * fonts are each made once and then shared. resetStatusBarForTesting restores the launch state:
 * hidden, with the default style.
 */
#include "AppTheme.h"

#include <atomic>
#include <mutex>

#include "SystemVersion.h"
#include "UIKit/UIAppearance.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIScreen.h"
#include "UIKitHelpers.h"

namespace {

std::atomic<UIStatusBarStyle> gStatusBarStyle{UIStatusBarStyle::Default};
// Hidden during launch until the theme shows it.
std::atomic<bool> gStatusBarHidden{true};

// A colour made once, on first use, and shared afterwards.
template <long Hex>
const std::shared_ptr<UIColor>& onceColor() {
    // Each distinct Hex gets its own static, so two accessors with the same value share one colour
    // object.
    static const std::shared_ptr<UIColor> color = colorWithHexValue(Hex);
    return color;
}

void applyNavigationBarAppearance(const NSShadow& clearShadow) {
    auto navigationBar = UIAppearance::appearance("UINavigationBar");
    navigationBar->setTitleTextAttributes({boldFont(18), UIColor::blackColor(), clearShadow});
    navigationBar->setTintColor(UIColor::blackColor());
}

void applyBarButtonItemAppearance(const NSShadow& clearShadow, bool containedInBars) {
    // From system version 9 the style applies only to items inside navigation bars; below that it
    // applies to every bar button item.
    auto barButtonItem = containedInBars ? UIAppearance::appearanceWhenContainedIn("UIBarButtonItem", "UINavigationBar")
                                         : UIAppearance::appearance("UIBarButtonItem");
    barButtonItem->setTitleTextAttributes({defaultFont(15), AppTheme::themeColor(), clearShadow}, UIControlStateNormal);
}

void applyTabBarAppearance(bool containedInBars) {
    // The bar's tint and the item titles in the highlighted and selected states all use the theme
    // colour, while normal titles use the grey.
    UIAppearance::appearance("UITabBar")->setTintColor(AppTheme::themeColor());
    auto tabBarItem = containedInBars ? UIAppearance::appearanceWhenContainedIn("UITabBarItem", "UITabBar")
                                      : UIAppearance::appearance("UITabBarItem");
    tabBarItem->setTitleTextAttributes({nullptr, AppTheme::tabBarGrayColor(), std::nullopt}, UIControlStateNormal);
    tabBarItem->setTitleTextAttributes({nullptr, AppTheme::themeColor(), std::nullopt}, UIControlStateHighlighted);
    tabBarItem->setTitleTextAttributes({nullptr, AppTheme::themeColor(), std::nullopt}, UIControlStateSelected);
}

}  // namespace

void AppTheme::applyTheme() {
    // The bar becomes visible and the style returns to Default, so calling this again undoes
    // applyStatusBarToWhite.
    gStatusBarHidden = false;
    gStatusBarStyle = UIStatusBarStyle::Default;

    NSShadow clearShadow;
    // A clear shadow colour makes the shadow under the bar titles invisible.
    clearShadow.shadowColor = UIColor::clearColor();

    // The version is computed once so the bar button and tab bar choices agree.
    const bool containedInBars = systemVersionAtLeast(9);
    applyNavigationBarAppearance(clearShadow);
    applyBarButtonItemAppearance(clearShadow, containedInBars);
    applyTabBarAppearance(containedInBars);
}

void AppTheme::applyStatusBarToWhite() { gStatusBarStyle = UIStatusBarStyle::LightContent; }

void AppTheme::applyStatusBarToBlack() { gStatusBarStyle = UIStatusBarStyle::Default; }

std::shared_ptr<UIColor> AppTheme::themeColor() { return onceColor<0xDD2727>(); }
std::shared_ptr<UIColor> AppTheme::themeHighlightColor() { return onceColor<0xCC1616>(); }
std::shared_ptr<UIColor> AppTheme::defaultLineColor() { return onceColor<0xCDCDCD>(); }
std::shared_ptr<UIColor> AppTheme::darkTextColor() { return onceColor<0x383838>(); }
std::shared_ptr<UIColor> AppTheme::lightTextColor() { return onceColor<0x888888>(); }
std::shared_ptr<UIColor> AppTheme::orangeTextColor() { return onceColor<0xFF8C2D>(); }
std::shared_ptr<UIColor> AppTheme::tabBarGrayColor() { return onceColor<0x6C7A81>(); }
std::shared_ptr<UIColor> AppTheme::defaultViewColor() { return onceColor<0xEFEFF4>(); }

double AppTheme::commonSpace() { return 10.0; }

UIEdgeInsets AppTheme::commonTableEdge() { return UIEdgeInsetsMake(0, 15, 0, 15); }

std::shared_ptr<UIFont> AppTheme::commonSmallFont() {
    // The font is built on the first call; later calls return the same object.
    static const std::shared_ptr<UIFont> font = defaultFont(12);
    return font;
}

std::shared_ptr<UIFont> AppTheme::commonLargeFont() {
    static const std::shared_ptr<UIFont> font = defaultFont(15);
    return font;
}

double AppTheme::commonLineW() {
    const double scale = UIScreen::mainScreen()->scale();
    // This is the thinnest line the screen can draw. Scale 2 gives 0.5 points and scale 3 about
    // 0.333, and a scale of 0 or less falls back to 1.
    return scale > 0 ? 1.0 / scale : 1.0;
}

UIStatusBarStyle AppTheme::statusBarStyle() { return gStatusBarStyle; }

bool AppTheme::isStatusBarHidden() { return gStatusBarHidden; }

void AppTheme::resetStatusBarForTesting() {
    gStatusBarStyle = UIStatusBarStyle::Default;
    gStatusBarHidden = true;
}
