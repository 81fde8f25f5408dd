#pragma once
#include <memory>
#include <optional>
#include <string>

#include "UIKit/CGGeometry.h"

class NSAttributedString;
class UIFont;
class UIViewController;

// The app's string, storyboard and device shortcuts. They hold no state.
class AppStringHelpers {
public:
    AppStringHelpers() = delete;

    // Lower-case hexadecimal digests of the UTF-8 bytes; nothing when the text is not valid UTF-8.
    static std::optional<std::string> md5(const std::string& text);
    static std::optional<std::string> sha1(const std::string& text);

    // True when the whole text matches the ICU pattern (case-sensitive).
    static bool matchRegex(const std::string& text, const std::string& pattern);
    static bool isEmail(const std::string& text);
    // Eleven digits, the first an ASCII 1; the others may be any Unicode decimal digits.
    static bool isCellPhone(const std::string& text);

    // Size of the text on one line in the font.
    static CGSize singleLineSizeWithFont(const std::string& text, const std::shared_ptr<UIFont>& font);
    // Bounding size of the text wrapped to textWidth; maxHeight 0 means no height limit. Not rounded.
    static CGSize multiLineSizeWithFont(const std::string& text, const std::shared_ptr<UIFont>& font, double textWidth,
                                        double maxHeight = 0);
    static CGSize singleLineSize(const NSAttributedString& text);
    static CGSize multiLineSizeWithTextWidth(const NSAttributedString& text, double textWidth, double maxHeight = 0);

    static std::string stringByAppendingPathComponent(const std::string& path, const std::string& component);
    // Nothing when the extension cannot be appended (no last component, or an extension holding "/").
    static std::optional<std::string> stringByAppendingPathExtension(const std::string& path,
                                                                     const std::string& extension);

    // The controller of that identifier in the storyboard of that name; nullptr when either is unknown.
    static std::shared_ptr<UIViewController> viewControllerWithStoryboardId(const std::string& identifier,
                                                                            const std::string& storyboardName = "Main");

    // True when a network interface other than loopback is up and running with an address.
    static bool networkIsAvailable();
    static bool isIpad();
};
