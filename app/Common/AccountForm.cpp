/*
 * Builds the account forms' scroll view, fields and get-code button, and pins the rows in a single
 * column. The first row fixes the width, each later row copies a reference row's side edges, and
 * pinContentEnd closes the content from the row count.
 */
#include "Common/AccountForm.h"

#include "Common/ImageCache.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/CommonTextField.h"
#include "Common/Views/LightRedButton.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIScrollView.h"

namespace {

constexpr double kGetCodeButtonWidth = 85;
constexpr double kGetCodeButtonGap = 5;
// The navigation bar and the status bar above the form, and 15 points more.
constexpr double kContentShortfall = 79;

}  // namespace

std::shared_ptr<UIScrollView> AccountForm::addScrollView(UIView& root) {
    // The zero frame leaves the size to the caller's constraints, which is why the view is added
    // to root before it is returned.
    auto scrollView = std::make_shared<UIScrollView>(CGRectZero);
    scrollView->setAlwaysBounceVertical(true);
    scrollView->setKeyboardDismissMode(UIScrollViewKeyboardDismissMode::OnDrag);
    root.addSubview(scrollView);
    return scrollView;
}

std::shared_ptr<CommonTextField> AccountForm::makeField(const std::string& placeholder, UIKeyboardType keyboard,
                                                        bool secure, std::shared_ptr<UIFont> font) {
    auto field = CommonTextField::newInstance();
    field->setKeyboardType(keyboard);
    field->setPlaceholder(placeholder);
    // With no font given, the field keeps its class's own font.
    if (font) field->setFont(std::move(font));
    field->setSecureTextEntry(secure);
    return field;
}

std::shared_ptr<LightRedButton> AccountForm::makeGetCodeButton() {
    auto button = LightRedButton::newInstance("获取验证码", defaultFont(13));
    // Only the disabled state is styled here; the enabled look comes from LightRedButton.
    button->setBackgroundImage(ImageCache::imageWithColor(colorWithHexValue(0xCBCBCB)), UIControlStateDisabled);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateDisabled);
    return button;
}

// The explicit width equals what the side pins leave, formWidth - 40, e.g. 280 on a 320-point
// form. Later rows take their width from this row through pinRowBelow.
void AccountForm::pinFirstRow(const std::shared_ptr<UIView>& view, double formWidth) {
    Layout::pinEdgeToSuperview(view, LayoutEdge::Leading, kSideMargin);
    Layout::pinEdgeToSuperview(view, LayoutEdge::Top, kSideMargin);
    Layout::pinEdgeToSuperview(view, LayoutEdge::Trailing, kSideMargin);
    Layout::setDimensions(view, CGSizeMake(formWidth - 2 * kSideMargin, kRowHeight));
}

void AccountForm::pinRowBelow(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& above,
                              const std::shared_ptr<UIView>& widthReference, double spacing) {
    Layout::pinEdge(view, LayoutEdge::Leading, LayoutEdge::Leading, widthReference);
    Layout::pinEdge(view, LayoutEdge::Trailing, LayoutEdge::Trailing, widthReference);
    Layout::pinEdge(view, LayoutEdge::Top, LayoutEdge::Bottom, above, spacing);
    Layout::setDimension(view, LayoutDimension::Height, kRowHeight);
}

// The button is placed first so the code field's trailing edge can hang off it. On a 320-point
// form the field is 320 - 40 - 85 - 5 = 190 wide.
void AccountForm::pinCodeRow(const std::shared_ptr<UIView>& codeField, const std::shared_ptr<UIView>& getCodeButton,
                             const std::shared_ptr<UIView>& phoneField) {
    Layout::pinEdgeToSuperview(getCodeButton, LayoutEdge::Trailing, kSideMargin);
    Layout::pinEdge(getCodeButton, LayoutEdge::Top, LayoutEdge::Bottom, phoneField, kRowSpacing);
    Layout::setDimensions(getCodeButton, CGSizeMake(kGetCodeButtonWidth, kRowHeight));

    Layout::pinEdge(codeField, LayoutEdge::Leading, LayoutEdge::Leading, phoneField);
    Layout::pinEdge(codeField, LayoutEdge::Top, LayoutEdge::Bottom, phoneField, kRowSpacing);
    Layout::pinEdge(codeField, LayoutEdge::Trailing, LayoutEdge::Leading, getCodeButton, kGetCodeButtonGap);
    Layout::setDimension(codeField, LayoutDimension::Height, kRowHeight);
}

void AccountForm::pinContentEnd(const std::shared_ptr<UIView>& lastRow, const std::shared_ptr<UIView>& scrollView,
                                int rowCount, double screenHeight) {
    // The bottom of the last row is worked out from the rows alone. For 3 rows that is 20 + 3*35 +
    // 2*15 = 155, and on a 568-point screen the offset is 155 + 79 - 568 = -334.
    const double lastRowBottom = kSideMargin + rowCount * kRowHeight + (rowCount - 1) * kRowSpacing;
    Layout::pinEdge(lastRow, LayoutEdge::Bottom, LayoutEdge::Bottom, scrollView,
                    lastRowBottom + kContentShortfall - screenHeight);
}
