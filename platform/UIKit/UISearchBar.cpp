/*
 * Builds a search bar out of plain views: a rounded field holding a clipping text area with one
 * label, a clear button at the field's right end, and a cancel button beside the field that starts
 * hidden. Every text change, from code or from a person, goes through showTextOrPlaceholder, which
 * picks the label's text and colour, hides the clear button when the text is empty and asks for
 * layout. layoutSubviews then places every part and, while editing, shifts the label left by
 * editingTextScroll. Gesture and button callbacks find their bar by walking up superviews, and the
 * person-driven methods hold a strong reference to the bar while delegate calls run.
 */
#include "UISearchBar.h"

#include <algorithm>

#include "TextMeasurer.h"
#include "UIBarHeights.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UITapGestureRecognizer.h"
#include "UITextField.h"

namespace {

constexpr double kFieldHorizontalInset = 8;
constexpr double kFieldHeight = 28;
constexpr double kTextInset = 8;
constexpr double kCancelButtonWidth = 50;
const char* const kCancelTitle = "取消";

// The search bar a part of it belongs to.
UISearchBar* owningSearchBar(const UIView* part) {
    // Starts at the part's superview, not the part itself, and returns the nearest UISearchBar
    // ancestor. It gives null for a null part or for a part outside any bar, so the callbacks hold
    // no pointer to the bar.
    for (UIView* view = part ? part->superviewPointer() : nullptr; view; view = view->superviewPointer()) {
        if (auto* bar = dynamic_cast<UISearchBar*>(view)) return bar;
    }
    return nullptr;
}

}  // namespace

UISearchBar::UISearchBar(CGRect frame)
    : UIView(frame), searchField_(UIView::create()), textArea_(UIView::create()), textLabel_(UILabel::create()),
      cancelButton_(UIButton::create()) {
    searchField_->setBackgroundColor(UIColor::create(0.89, 0.89, 0.91));
    searchField_->setCornerRadius(5);
    searchField_->setClipsToBounds(true);
    // The recognizer sits on the whole field, so a tap anywhere in the box begins editing.
    searchField_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([](UIGestureRecognizer& recognizer) {
        if (auto* bar = owningSearchBar(recognizer.viewPointer())) bar->tapFromUser();
    }));
    textLabel_->setFont(UIFont::systemFontOfSize(14));
    textArea_->setClipsToBounds(true);
    // The text area ignores touches, so taps over the text reach the field's recognizer.
    textArea_->setUserInteractionEnabled(false);
    textArea_->addSubview(textLabel_);
    searchField_->addSubview(textArea_);
    clearButton_ = UITextField::makeClearButton([](UIControl& button) {
        if (auto* bar = owningSearchBar(&button)) bar->clearFromUser();
    });
    searchField_->addSubview(clearButton_);
    addSubview(searchField_);

    cancelButton_->setTitle(kCancelTitle, UIControlStateNormal);
    cancelButton_->setTitleColor(UIColor::create(0, 0.48, 1), UIControlStateNormal);
    cancelButton_->setHidden(true);
    cancelButton_->addTarget(
        [](UIControl& button) {
            if (auto* bar = owningSearchBar(&button)) bar->cancelButtonFromUser();
        },
        UIControlEventTouchUpInside);
    addSubview(cancelButton_);

    // Runs the style and text refresh once so the background, the placeholder and the hidden clear
    // button match the defaults before the first layout.
    applyStyle();
    showTextOrPlaceholder();
}

std::shared_ptr<UISearchBar> UISearchBar::create(CGRect frame) { return std::make_shared<UISearchBar>(frame); }

void UISearchBar::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    showTextOrPlaceholder();
}

void UISearchBar::setText(const std::string& text) {
    text_ = text;
    showTextOrPlaceholder();
}

void UISearchBar::setSearchBarStyle(UISearchBarStyle style) {
    style_ = style;
    applyStyle();
}

void UISearchBar::setShowsCancelButton(bool shows) {
    showsCancelButton_ = shows;
    // The field's width depends on whether the cancel button shows, so layout must run again.
    cancelButton_->setHidden(!shows);
    setNeedsLayout();
}

// MARK: Editing

bool UISearchBar::becomeFirstResponder() {
    // Already editing answers true without asking the delegate again or repeating didBeginEditing.
    if (isFirstResponder()) return true;
    // With no window, the request is deferred and its answer returned; the delegate is not asked
    // yet.
    if (!windowPointer()) return becomeFirstResponderInWindowLater();
    // A delegate callback may drop the last owner of the bar; this lock keeps it alive until the
    // method returns.
    auto keepAlive = weak_from_this().lock();
    if (auto delegate = delegate_.lock()) {
        // Only an explicit false vetoes; both nullopt and true let editing begin.
        if (delegate->searchBarShouldBeginEditing(*this) == false) return false;
    }
    if (!UIView::becomeFirstResponder()) return false;
    // editingTextScroll stops being 0 once editing starts, so the label must be placed again.
    setNeedsLayout();
    if (auto delegate = delegate_.lock()) delegate->searchBarTextDidBeginEditing(*this);
    return true;
}

bool UISearchBar::resignFirstResponder() {
    // When not editing, the base class decides and the delegate hears nothing.
    if (!isFirstResponder()) return UIView::resignFirstResponder();
    auto keepAlive = weak_from_this().lock();
    if (!UIView::resignFirstResponder()) return false;
    setNeedsLayout();
    if (auto delegate = delegate_.lock()) delegate->searchBarTextDidEndEditing(*this);
    return true;
}

// MARK: A person's actions

bool UISearchBar::tapFromUser() { return becomeFirstResponder(); }

bool UISearchBar::typeFromUser(const std::string& text) {
    // tapFromUser is tried only when not editing; if it fails, nothing is appended.
    if (!isFirstResponder() && !tapFromUser()) return false;
    changeTextFromUser(text_ + text);
    return true;
}

bool UISearchBar::deleteBackwardFromUser() {
    // The empty check comes first, so a backspace on empty text does not begin editing.
    if (text_.empty()) return false;
    if (!isFirstResponder() && !tapFromUser()) return false;
    auto graphemes = splitGraphemes(text_);
    // Cuts off the byte length of the last piece splitGraphemes returns. For example, "ab"
    // followed by a 3-byte character has size 5, so substr(0, 2) leaves "ab".
    changeTextFromUser(text_.substr(0, text_.size() - graphemes.back().size()));
    return true;
}

bool UISearchBar::clearFromUser() {
    if (text_.empty()) return false;
    auto keepAlive = weak_from_this().lock();
    changeTextFromUser("");
    // The text is cleared and reported before editing begins; if beginning is refused, the answer
    // is still true.
    if (!isFirstResponder()) tapFromUser();
    return true;
}

// This is the single path for person-driven text changes; setText skips the delegate.
void UISearchBar::changeTextFromUser(std::string text) {
    auto keepAlive = weak_from_this().lock();
    text_ = std::move(text);
    showTextOrPlaceholder();
    if (auto delegate = delegate_.lock()) delegate->searchBar_textDidChange(*this, text_);
}

void UISearchBar::searchButtonFromUser() {
    auto keepAlive = weak_from_this().lock();
    if (auto delegate = delegate_.lock()) delegate->searchBarSearchButtonClicked(*this);
}

void UISearchBar::cancelButtonFromUser() {
    auto keepAlive = weak_from_this().lock();
    if (auto delegate = delegate_.lock()) delegate->searchBarCancelButtonClicked(*this);
}

// MARK: Look

CGSize UISearchBar::sizeThatFits(CGSize size) const { return {size.width, UIBarHeight}; }

void UISearchBar::layoutSubviews() {
    UIView::layoutSubviews();
    CGSize size = bounds().size;
    double cancelWidth = showsCancelButton_ ? kCancelButtonWidth : 0;
    // Example: a 320-point bar with cancel shown gets a field 320 - 16 - 50 = 254 wide; narrow
    // bars clamp it to 0.
    double fieldWidth = std::max(0.0, size.width - 2 * kFieldHorizontalInset - cancelWidth);
    double fieldHeight = std::min(kFieldHeight, size.height);
    // The field is at most 28 tall and centred vertically; in a 44-point bar it sits at y = 8.
    searchField_->setFrame(CGRectMake(kFieldHorizontalInset, (size.height - fieldHeight) / 2, fieldWidth, fieldHeight));
    double clearRoom = clearButton_->isHidden() ? 0 : UITextField::kClearButtonSize + UITextField::kClearButtonMargin;
    // Room for the clear button is kept only while it shows, that is, while there is text.
    const double textWidth = std::max(0.0, fieldWidth - 2 * kTextInset - clearRoom);
    textArea_->setFrame(CGRectMake(kTextInset, 0, textWidth, fieldHeight));
    // The text's end, where the caret is, stays in view: the label grows to the left out of the area.
    const double scroll = editingTextScroll();
    textLabel_->setLineBreakMode(scroll > 0 ? NSLineBreakMode::ByClipping : NSLineBreakMode::ByTruncatingTail);
    // The label is widened by the scroll and shifted left by it, so its right edge stays at the
    // area's right edge. Clipping, instead of tail truncation, keeps the end visible while the
    // area hides the start.
    textLabel_->setFrame(CGRectMake(-scroll, 0, textWidth + scroll, fieldHeight));
    const double clearSize = UITextField::kClearButtonSize;
    clearButton_->setFrame(CGRectMake(fieldWidth - UITextField::kClearButtonMargin - clearSize,
                                      (fieldHeight - clearSize) / 2, clearSize, clearSize));
    // The cancel button sits half an inset from the bar's right edge. When hidden, it is
    // zero-width.
    cancelButton_->setFrame(
        CGRectMake(size.width - kFieldHorizontalInset / 2 - cancelWidth, 0, cancelWidth, size.height));
}

double UISearchBar::editingTextScroll() const {
    if (!isEditing()) return 0;
    // Falls back to the same 14-point system font the constructor sets.
    auto font = textLabel_->font() ? textLabel_->font() : UIFont::systemFontOfSize(14);
    // Uses the text area's current width; layoutSubviews sets that frame just before it asks for
    // this value.
    return UITextField::scrollShowingEndOf(text_, *font, textArea_->bounds().size.width);
}

void UISearchBar::showTextOrPlaceholder() {
    bool showsPlaceholder = text_.empty();
    textLabel_->setText(showsPlaceholder ? placeholder_ : text_);
    textLabel_->setTextColor(showsPlaceholder ? UIColor::grayColor() : UIColor::blackColor());
    clearButton_->setHidden(showsPlaceholder);
    // The text's place depends on its width while editing.
    setNeedsLayout();
}

void UISearchBar::applyStyle() {
    bool minimal = style_ == UISearchBarStyle::Minimal;
    // Only Minimal differs: Default and Prominent share the grey background.
    setBackgroundColor(minimal ? UIColor::clearColor() : UIColor::create(0.79, 0.79, 0.81));
}
