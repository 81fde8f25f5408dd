/*
 * Implements a one-line text field. All user edits funnel into replaceFromUser, which checks that
 * the field is enabled and that the UTF-16 range is valid, asks the delegate, splices the text,
 * sends EditingChanged and posts the change notification; insert, delete-backward and clear are
 * built on it. Editing means being first responder. becomeFirstResponder and resignFirstResponder
 * bracket it with delegate questions, control events and notifications. textRectForBounds removes
 * the border inset, visible side views and the clear button from the bounds. layoutSubviews adds
 * or removes the side views and the clear button according to their modes.
 */
#include "UITextField.h"

#include <algorithm>
#include <string_view>

#include "Foundation/NSNotificationCenter.h"
#include "Foundation/StringHelpers.h"
#include "NSAttributedString.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"

namespace {
// Applied on each side when the border style is not None, and counted twice in sizeThatFits.
constexpr double kSideInset = 7;  // text inset of bordered fields
}

UITextField::UITextField(CGRect frame)
    : UIControl(frame), font_(UIFont::systemFontOfSize(17)), textColor_(UIColor::blackColor()) {
    setOpaque(false);
}

std::shared_ptr<UITextField> UITextField::create(CGRect frame) { return std::make_shared<UITextField>(frame); }

void UITextField::setText(const std::string& text) {
    text_ = text;
    // Asks no delegate and posts nothing. Layout is needed because clear-button visibility depends
    // on whether the text is empty.
    setNeedsLayout();
}

std::shared_ptr<NSAttributedString> UITextField::attributedText() const {
    // Built fresh on each call from the plain text, font and color.
    NSAttributes attributes;
    attributes.font = font_;
    attributes.foregroundColor = textColor_;
    return NSAttributedString::create(text_, attributes);
}

void UITextField::setAttributedText(const std::shared_ptr<NSAttributedString>& text) {
    // Only the string is stored, and a null argument empties the text.
    text_ = text ? text->string() : "";
}

void UITextField::setAttributedPlaceholder(std::shared_ptr<NSAttributedString> placeholder) {
    attributedPlaceholder_ = std::move(placeholder);
    // The plain placeholder mirrors the attributed one, so sizeThatFits measures it. A null
    // placeholder clears it to empty.
    placeholder_ = attributedPlaceholder_ ? attributedPlaceholder_->string() : "";
}

void UITextField::setLeftView(std::shared_ptr<UIView> view) {
    // The old view is detached now. The new one is added only when layoutSubviews finds its mode
    // visible.
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    setNeedsLayout();
}

void UITextField::setLeftViewMode(UITextFieldViewMode mode) {
    leftViewMode_ = mode;
    setNeedsLayout();
}

void UITextField::setRightView(std::shared_ptr<UIView> view) {
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    setNeedsLayout();
}

void UITextField::setRightViewMode(UITextFieldViewMode mode) {
    rightViewMode_ = mode;
    setNeedsLayout();
}

// MARK: Editing

bool UITextField::becomeFirstResponder() {
    // Already editing: returns true without asking the delegate again.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // Outside a window, the request is handed to becomeFirstResponderInWindowLater and its result
    // is returned.
    if (!windowPointer()) return becomeFirstResponderInWindowLater();
    // Holds a strong reference so that callbacks dropping the last owner cannot destroy the field
    // mid-call. It is also the posted notification's object.
    auto keepAlive = weak_from_this().lock();
    if (auto delegate = delegate_.lock()) {
        // Comparing the optional with false vetoes only on an explicit false. nullopt (not
        // implemented) lets editing begin.
        if (delegate->textFieldShouldBeginEditing(*this) == false) return false;
    }
    if (!UIControl::becomeFirstResponder()) return false;
    // The field is first responder before EditingDidBegin, didBegin and the notification run, so
    // isEditing() is already true inside them.
    sendActionsForControlEvents(UIControlEventEditingDidBegin);
    if (auto delegate = delegate_.lock()) delegate->textFieldDidBeginEditing(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidBeginEditingNotification, keepAlive);
    // Side views and the clear button in WhileEditing or UnlessEditing modes change visibility.
    setNeedsLayout();
    return true;
}

bool UITextField::resignFirstResponder() {
    // A field that is not editing defers to the base class and does not ask the delegate.
    if (!isFirstResponder()) return UIControl::resignFirstResponder();
    auto keepAlive = weak_from_this().lock();
    if (auto delegate = delegate_.lock()) {
        if (delegate->textFieldShouldEndEditing(*this) == false) return false;
    }
    if (!UIControl::resignFirstResponder()) return false;
    sendActionsForControlEvents(UIControlEventEditingDidEnd);
    if (auto delegate = delegate_.lock()) delegate->textFieldDidEndEditing(*this);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidEndEditingNotification, keepAlive);
    setNeedsLayout();
    return true;
}

bool UITextField::replaceFromUser(NSRange range, const std::string& replacement) {
    if (!isEnabled()) return false;
    size_t length = utf16Length(text_);
    // The range is checked in UTF-16 units, written as length − location so the sum cannot
    // overflow. For "abc" (length 3), {1,2} and {3,0} pass, but {2,2} fails.
    if (range.location > length || range.length > length - range.location) return false;
    auto keepAlive = weak_from_this().lock();
    if (auto delegate = delegate_.lock()) {
        if (delegate->textField_shouldChangeCharactersInRange_replacementString(*this, range, replacement) == false) {
            return false;
        }
    }
    // Prefix before the range, then the replacement, then the suffix from the range's end. "abcd"
    // with {1,2} and "X" gives "a" + "X" + "d" = "aXd".
    text_ = utf16Substring(text_, 0, range.location) + replacement +
            utf16Substring(text_, NSMaxRange(range), length - NSMaxRange(range));
    setNeedsLayout();
    // Both the event and the notification follow the assignment, so their receivers see the new
    // text.
    sendActionsForControlEvents(UIControlEventEditingChanged);
    NSNotificationCenter::defaultCenter().postNotificationName(UITextFieldTextDidChangeNotification, keepAlive);
    return true;
}

std::string UITextField::charactersOnKeyboard(UIKeyboardType type, const std::string& text) {
    std::string_view keys;
    switch (type) {
        case UIKeyboardType::NumberPad: keys = "0123456789"; break;
        case UIKeyboardType::PhonePad: keys = "0123456789*#+"; break;
        case UIKeyboardType::DecimalPad: keys = "0123456789."; break;
        default: return text;
    }
    // The keys are ASCII: every byte of a longer UTF-8 character is dropped with it.
    std::string typed;
    // Keeps the allowed characters in order. A number pad turns "a1-2" into "12".
    for (char c : text)
        if (keys.find(c) != std::string_view::npos) typed += c;
    return typed;
}

// Always appends at the end of the text, as a zero-length range at the current UTF-16 length.
bool UITextField::insertTextFromUser(const std::string& text) { return replaceFromUser({utf16Length(text_), 0}, text); }

bool UITextField::deleteBackwardFromUser() {
    // Empty text returns false without asking the delegate.
    if (text_.empty()) return false;
    // The last user-perceived character.
    auto graphemes = splitGraphemes(text_);
    // Removes the whole last grapheme, counted in UTF-16 units. A character outside the Basic
    // Multilingual Plane removes the range {length−2, 2}.
    size_t lastLength = utf16Length(graphemes.back());
    size_t length = utf16Length(text_);
    return replaceFromUser({length - lastLength, lastLength}, "");
}

bool UITextField::returnFromUser() {
    auto keepAlive = weak_from_this().lock();
    bool answer = true;
    // A missing answer counts as yes. The action is sent whatever the answer, and neither the text
    // nor the first-responder status changes.
    if (auto delegate = delegate_.lock()) answer = delegate->textFieldShouldReturn(*this).value_or(true);
    sendActionsForControlEvents(UIControlEventEditingDidEndOnExit);
    return answer;
}

bool UITextField::clearFromUser() {
    auto keepAlive = weak_from_this().lock();
    if (auto delegate = delegate_.lock()) {
        if (delegate->textFieldShouldClear(*this) == false) return false;
    }
    // Passes through replaceFromUser, so the delegate's shouldChangeCharacters is asked as well,
    // after shouldClear.
    return replaceFromUser({0, utf16Length(text_)}, "");
}

void UITextField::endTrackingFromUser(CGPoint pointInView) {
    // A touch that ended without tracking is ignored.
    if (!isTracking()) return;
    auto keepAlive = weak_from_this().lock();
    UIControl::endTrackingFromUser(pointInView);
    // Tracking is ended first. Editing starts only if the touch ended near the field.
    if (isTouchNear(pointInView)) becomeFirstResponder();
}

// MARK: Clear button

bool UITextField::clearButtonVisible() const { return !text_.empty() && sideViewVisible(clearButtonMode_); }

// Returns null while the button is hidden, even though the button object may exist.
std::shared_ptr<UIView> UITextField::clearButton() const { return clearButtonVisible() ? clearButton_ : nullptr; }

CGRect UITextField::clearButtonRectForBounds(CGRect bounds) const {
    // The button sits left of a visible right view. With bounds 0..200 × 30 and no right view, the
    // button is at x = 178 and y = 7, 16 points square.
    double right = CGRectGetMaxX(bounds) - kClearButtonMargin;
    if (rightView_ && sideViewVisible(rightViewMode_))
        right = rightViewRectForBounds(bounds).origin.x - kClearButtonMargin;
    return CGRectMake(right - kClearButtonSize, bounds.origin.y + (bounds.size.height - kClearButtonSize) / 2,
                      kClearButtonSize, kClearButtonSize);
}

std::shared_ptr<UIButton> UITextField::makeClearButton(UIControl::Action clear) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    button->setTitle("\u00D7", UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::boldSystemFontOfSize(13));
    button->setBackgroundColor(UIColor::create(0.7, 0.7, 0.72));
    // A radius of half the side, plus clipping, makes the button a circle.
    button->setCornerRadius(kClearButtonSize / 2);
    button->setClipsToBounds(true);
    button->addTarget(std::move(clear), UIControlEventTouchUpInside);
    return button;
}

void UITextField::placeClearButton() {
    if (!clearButtonVisible()) {
        // Detaches the button only if this field is its parent.
        if (clearButton_ && clearButton_->superviewPointer() == this) clearButton_->removeFromSuperview();
        return;
    }
    if (!clearButton_) {
        // The weak capture keeps the button's action from holding the field alive. weak_from_this
        // yields an NSObject pointer, so it is cast back to the field.
        std::weak_ptr<NSObject> weakField = weak_from_this();
        clearButton_ = makeClearButton([weakField](UIControl&) {
            if (auto field = std::static_pointer_cast<UITextField>(weakField.lock())) field->clearFromUser();
        });
    }
    if (clearButton_->superviewPointer() != this) addSubview(clearButton_);
    // Reframed on every layout, so the button follows changes to the bounds and the right view.
    clearButton_->setFrame(clearButtonRectForBounds(bounds()));
}

// MARK: Geometry

bool UITextField::sideViewVisible(UITextFieldViewMode mode) const {
    switch (mode) {
        case UITextFieldViewMode::Never: return false;
        case UITextFieldViewMode::Always: return true;
        case UITextFieldViewMode::WhileEditing: return isEditing();
        case UITextFieldViewMode::UnlessEditing: return !isEditing();
    }
    // Reached only for a value outside the enumerators.
    return false;
}

CGRect UITextField::leftViewRectForBounds(CGRect bounds) const {
    if (!leftView_) return CGRectZero;
    CGSize size = leftView_->frame().size;
    // Placed at the bounds' left edge, vertically centred, at its own size.
    return CGRectMake(bounds.origin.x, bounds.origin.y + (bounds.size.height - size.height) / 2, size.width,
                      size.height);
}

CGRect UITextField::rightViewRectForBounds(CGRect bounds) const {
    if (!rightView_) return CGRectZero;
    CGSize size = rightView_->frame().size;
    return CGRectMake(CGRectGetMaxX(bounds) - size.width, bounds.origin.y + (bounds.size.height - size.height) / 2,
                      size.width, size.height);
}

CGRect UITextField::textRectForBounds(CGRect bounds) const {
    double left = borderStyle_ == UITextBorderStyle::None ? 0 : kSideInset;
    double right = left;
    if (leftView_ && sideViewVisible(leftViewMode_))
        left = std::max(left, CGRectGetMaxX(leftViewRectForBounds(bounds)) - bounds.origin.x);
    if (rightView_ && sideViewVisible(rightViewMode_)) {
        right = std::max(right, CGRectGetMaxX(bounds) - rightViewRectForBounds(bounds).origin.x);
    }
    if (clearButtonVisible())
        right = std::max(right, CGRectGetMaxX(bounds) - clearButtonRectForBounds(bounds).origin.x);
    return CGRectMake(bounds.origin.x + left, bounds.origin.y, std::max(0.0, bounds.size.width - left - right),
                      bounds.size.height);
}

std::string UITextField::displayedText() const {
    if (!secureTextEntry_) return text_;
    std::string bullets;
    // Shows one bullet per grapheme, not per byte, so multi-byte characters show a single bullet.
    for (size_t i = 0, n = graphemeCount(text_); i < n; ++i) bullets += "\u2022";
    return bullets;
}

double UITextField::editingTextScroll() const {
    if (!isEditing()) return 0;
    // Falls back to 17 points when no font is set.
    auto font = font_ ? font_ : UIFont::systemFontOfSize(17);
    return scrollShowingEndOf(displayedText(), *font, editingRectForBounds(bounds()).size.width);
}

double UITextField::scrollShowingEndOf(const std::string& text, const UIFont& font, double visibleWidth) {
    if (text.empty()) return 0;
    // Text 150 wide plus 2 points of caret room in a 120-wide rect gives a scroll of 32.
    return std::max(0.0, TextMeasurer::shared()->width(text, font) + kCaretRoom - visibleWidth);
}

void UITextField::layoutSubviews() {
    UIControl::layoutSubviews();
    // Attaches a visible view and frames it, and detaches a hidden one only if this field is its
    // parent.
    auto place = [this](const std::shared_ptr<UIView>& view, bool visible, CGRect frame) {
        if (!view) return;
        if (!visible) {
            if (view->superviewPointer() == this) view->removeFromSuperview();
            return;
        }
        if (view->superviewPointer() != this) addSubview(view);
        view->setFrame(frame);
    };
    place(leftView_, sideViewVisible(leftViewMode_), leftViewRectForBounds(bounds()));
    place(rightView_, sideViewVisible(rightViewMode_), rightViewRectForBounds(bounds()));
    placeClearButton();
}

CGSize UITextField::sizeThatFits(CGSize size) const {
    // Measures the placeholder while the text is empty, and ignores the size argument. The height
    // is at least 1.2 × the point size, plus 4: 17 points gives at least 24.4.
    CGSize text = TextMeasurer::shared()->measure(text_.empty() ? placeholder_ : text_, *font_, 0, 1, 0);
    double insets = borderStyle_ == UITextBorderStyle::None ? 0 : 2 * kSideInset;
    return {text.width + insets, std::max(text.height, font_->pointSize() * 1.2) + 4};
}

// The intrinsic size is the same as sizeThatFits with a zero size.
CGSize UITextField::intrinsicContentSize() const { return sizeThatFits({0, 0}); }
