/*
 * Small builders for colours, fonts, labels and scroll insets. Hex values are split into bytes and
 * scaled to 0–1 components, fonts come from the system, and labels get one fixed base look.
 */
#include "UIKitHelpers.h"

#include <cstdlib>

#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScrollView.h"

std::shared_ptr<UIColor> colorWithHexValue(long value, double alpha) {
    // Each byte is scaled to 0–1. For 0xFF8000, red is 255/255 = 1.0, green is 128/255 ≈ 0.502 and
    // blue is 0.
    const double red = static_cast<double>((value >> 16) & 0xFF) / 255.0;
    const double green = static_cast<double>((value >> 8) & 0xFF) / 255.0;
    const double blue = static_cast<double>(value & 0xFF) / 255.0;
    return UIColor::colorWithRed(red, green, blue, alpha);
}

std::shared_ptr<UIColor> colorWithHexString(const std::string& hex) {
    // strtol saturates at LONG_MIN/LONG_MAX on overflow, never undefined behaviour.
    return colorWithHexValue(std::strtol(hex.c_str(), nullptr, 16));
}

std::shared_ptr<UIFont> defaultFont(double size) { return UIFont::systemFontOfSize(size); }

std::shared_ptr<UIFont> boldFont(double size) { return UIFont::boldSystemFontOfSize(size); }

std::shared_ptr<UILabel> makeLabel(std::shared_ptr<UIColor> color, std::shared_ptr<UIFont> font,
                                   NSTextAlignment alignment, bool useAutoLayout, bool multiLine) {
    auto label = UILabel::create(CGRectZero);
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(alignment);
    label->setTextColor(std::move(color));
    label->setFont(std::move(font));
    label->setTranslatesAutoresizingMaskIntoConstraints(!useAutoLayout);
    // A line count of 0 lets the label take as many lines as its text needs.
    label->setNumberOfLines(multiLine ? 0 : 1);
    return label;
}

void setBottomContentInset(UIScrollView& scrollView, double height) {
    // The current insets are read first, so the top, left and right insets stay as they were.
    UIEdgeInsets insets = scrollView.contentInset();
    insets.bottom = height;
    scrollView.setContentInset(insets);
}
