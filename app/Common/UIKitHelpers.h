#pragma once
#include <memory>
#include <string>

#include "UIKit/TextMeasurer.h"

class UIColor;
class UIFont;
class UILabel;
class UIScrollView;

// Small builders every view of the app uses for its colours, fonts and labels.

// A colour from a 24-bit 0xRRGGBB value; bits above the low 24 are ignored.
std::shared_ptr<UIColor> colorWithHexValue(long value, double alpha = 1.0);

// A colour from text read as a base-16 number with strtol's rules: leading white space, an optional
// sign and an optional 0x prefix; reading stops at the first non-hex character; no digits give black.
std::shared_ptr<UIColor> colorWithHexString(const std::string& hex);

// The system font and the bold system font of the given size.
std::shared_ptr<UIFont> defaultFont(double size);
std::shared_ptr<UIFont> boldFont(double size);

// A label with a zero frame, clear background, the given alignment, colour and font;
// translatesAutoresizingMaskIntoConstraints is !useAutoLayout; 0 lines when multiLine, else 1.
std::shared_ptr<UILabel> makeLabel(std::shared_ptr<UIColor> color, std::shared_ptr<UIFont> font,
                                   NSTextAlignment alignment = NSTextAlignment::Left, bool useAutoLayout = false,
                                   bool multiLine = false);

// Sets the bottom content inset alone, to keep the end of the content clear of a bar that lies over the
// bottom of the scroll view.
void setBottomContentInset(UIScrollView& scrollView, double height);
