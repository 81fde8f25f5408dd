/*
 * Holds multi-line text with its font, colour, alignment and insets. Setters that change the
 * text's measured size mark layout needed. Layout then sets the scroll content to the view's width
 * and the measured text height.
 */
#include "UITextView.h"

#include "Foundation/NSNotificationCenter.h"
#include "UIColor.h"
#include "UIFont.h"

UITextView::UITextView(CGRect frame)
    : UIScrollView(frame), font_(UIFont::systemFontOfSize(12)), textColor_(UIColor::blackColor()) {
    setBackgroundColor(UIColor::whiteColor());
}

std::shared_ptr<UITextView> UITextView::create(CGRect frame) { return std::make_shared<UITextView>(frame); }

void UITextView::setText(const std::string& text) {
    text_ = text;
    setNeedsLayout();
}

void UITextView::setFont(std::shared_ptr<UIFont> font) {
    font_ = std::move(font);
    setNeedsLayout();
}

void UITextView::setTextContainerInset(UIEdgeInsets insets) {
    textContainerInset_ = insets;
    setNeedsLayout();
}

bool UITextView::insertTextFromUser(const std::string& text) {
    // When the view is not editable, typed text is refused and nothing is posted. Otherwise it is
    // appended at the end, and the notification's object is the view itself.
    if (!editable_) return false;
    text_ += text;
    setNeedsLayout();
    NSNotificationCenter::defaultCenter().postNotificationName("UITextViewTextDidChangeNotification",
                                                               weak_from_this().lock());
    return true;
}

CGSize UITextView::sizeThatFits(CGSize size) const {
    // Example: a width of 200 wraps the text at 190, and text 40 tall with the default 8/8 insets
    // gives a height of 56. A width of 0 leaves the wrap width at 0 and returns the text's width
    // plus 10.
    double inner = size.width > 0 ? size.width - 10 : 0;
    CGSize text = TextMeasurer::shared()->measure(text_, *font_, inner, 0, 0);
    return {size.width > 0 ? size.width : text.width + 10,
            text.height + textContainerInset_.top + textContainerInset_.bottom};
}

void UITextView::layoutSubviews() {
    UIScrollView::layoutSubviews();
    const double width = bounds().size.width;
    setContentSize(CGSizeMake(width, width > 0 ? sizeThatFits(CGSizeMake(width, 0)).height : 0));
}
