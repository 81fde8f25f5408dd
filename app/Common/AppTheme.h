#pragma once
#include <memory>

#include "Foundation/NSObject.h"
#include "UIKit/CGGeometry.h"

class UIColor;
class UIFont;

// Status bar styles: dark content (0) and light content (1).
enum class UIStatusBarStyle { Default = 0, LightContent = 1 };

// The app's palette, fonts, spacing and the one-time configuration of the system bars. All members are
// class-level; each constant is made once, on first use, and shared afterwards.
//
// The platform's UIApplication has no status bar; AppTheme keeps the status bar state it sets and lets
// callers read it back.
class AppTheme : public NSObject {
public:
    AppTheme() = delete;

    // Shows the status bar, dark content, and sets the bar appearances (navigation bar, bar button items,
    // tab bar, tab bar items). Calling it again sets the same values.
    static void applyTheme();
    static void applyStatusBarToWhite();
    static void applyStatusBarToBlack();

    static std::shared_ptr<UIColor> themeColor();
    static std::shared_ptr<UIColor> themeHighlightColor();
    static std::shared_ptr<UIColor> defaultLineColor();
    static std::shared_ptr<UIColor> darkTextColor();
    static std::shared_ptr<UIColor> lightTextColor();
    static std::shared_ptr<UIColor> orangeTextColor();
    static std::shared_ptr<UIColor> tabBarGrayColor();
    static std::shared_ptr<UIColor> defaultViewColor();

    static double commonSpace();
    static UIEdgeInsets commonTableEdge();
    static std::shared_ptr<UIFont> commonSmallFont();
    static std::shared_ptr<UIFont> commonLargeFont();
    // Width of a one-pixel line: 1 / the main screen's scale (1 when the scale is not positive).
    static double commonLineW();

    // The status bar as the theme last set it.
    static UIStatusBarStyle statusBarStyle();
    static bool isStatusBarHidden();
    static void resetStatusBarForTesting();
};
