/*
 * Gives the app's form field its stretched border background and a 10-point left text inset.
 * Fields made in code and fields from nibs both run the same applyBackground, and the text and
 * editing rectangles share one inset helper.
 */
#include "CommonTextField.h"

#include "UIKit/UIImage.h"

namespace {
constexpr double kFieldTextInset = 10;

// Moves the left edge in and keeps the right edge where it was, e.g. (0, 0, 200, 30) becomes (10,
// 0, 190, 30).
CGRect shiftedRight(CGRect rect) {
    rect.origin.x += kFieldTextInset;
    rect.size.width -= kFieldTextInset;
    return rect;
}
}  // namespace

std::shared_ptr<CommonTextField> CommonTextField::newInstance() {
    auto field = std::make_shared<CommonTextField>(CGRectZero);
    field->setTranslatesAutoresizingMaskIntoConstraints(false);
    field->applyBackground();
    return field;
}

void CommonTextField::awakeFromNib() {
    UITextField::awakeFromNib();
    setBorderStyle(UITextBorderStyle::None);
    applyBackground();
}

void CommonTextField::applyBackground() {
    auto border = UIImage::imageNamed("content_border.png");
    if (border) {
        // Caps of half the image width on every side, the top and bottom included, leave only the
        // middle to stretch; a 20-point-wide border gets caps of 10.
        const double cap = border->size().width * 0.5;
        setBackground(border->resizableImageWithCapInsets(UIEdgeInsetsMake(cap, cap, cap, cap)));
    } else {
        setBackground(nullptr);
    }
    setClearButtonMode(UITextFieldViewMode::WhileEditing);
}

CGRect CommonTextField::textRectForBounds(CGRect bounds) const {
    return shiftedRight(UITextField::textRectForBounds(bounds));
}

// The base class's editing rectangle is its text rectangle; it is taken from the base directly so the
// inset is applied once.
CGRect CommonTextField::editingRectForBounds(CGRect bounds) const {
    return shiftedRight(UITextField::textRectForBounds(bounds));
}
