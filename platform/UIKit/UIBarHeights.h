#pragma once

// The heights of the system's bars, in points.
inline constexpr double UIStatusBarHeight = 20;
// A navigation bar, a toolbar or a search bar.
inline constexpr double UIBarHeight = 44;
// A navigation bar together with the status bar above it.
inline constexpr double UINavigationBarTotalHeight = UIStatusBarHeight + UIBarHeight;
inline constexpr double UITabBarHeight = 49;
