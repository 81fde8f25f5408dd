#pragma once
#include <memory>
#include <string>

#include "TextMeasurer.h"
#include "UIScrollView.h"

class UIColor;
class UIFont;

// Multi-line text, optionally editable. Typing (insertTextFromUser) posts
// UITextViewTextDidChangeNotification; setting text from code does not. A scroll view: its content is
// the wrapped text at the view's width, so text taller than the view scrolls.
class UITextView : public UIScrollView {
public:
    explicit UITextView(CGRect frame = CGRectZero);
    static std::shared_ptr<UITextView> create(CGRect frame = CGRectZero);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    std::shared_ptr<UIFont> font() const { return font_; }
    void setFont(std::shared_ptr<UIFont> font);
    std::shared_ptr<UIColor> textColor() const { return textColor_; }
    void setTextColor(std::shared_ptr<UIColor> color) { textColor_ = std::move(color); }
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment alignment) { textAlignment_ = alignment; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable) { selectable_ = selectable; }
    UIEdgeInsets textContainerInset() const { return textContainerInset_; }
    void setTextContainerInset(UIEdgeInsets insets);

    bool canBecomeFirstResponder() const override { return editable_; }
    bool insertTextFromUser(const std::string& text);

    CGSize sizeThatFits(CGSize size) const override;
    // Also sizes the content to the text at the current width.
    void layoutSubviews() override;

private:
    std::string text_;
    std::shared_ptr<UIFont> font_;
    std::shared_ptr<UIColor> textColor_;
    NSTextAlignment textAlignment_ = NSTextAlignment::Left;
    bool editable_ = true;
    bool selectable_ = true;
    UIEdgeInsets textContainerInset_{8, 0, 8, 0};
};
