#pragma once
#include <memory>
#include <optional>
#include <string>

#include "UIView.h"

class UILabel;
class UIButton;
class UISearchBar;

// Every operation optional.
class UISearchBarDelegate {
public:
    virtual ~UISearchBarDelegate() = default;
    // nullopt means "not implemented" (editing may begin).
    virtual std::optional<bool> searchBarShouldBeginEditing(UISearchBar&) { return std::nullopt; }
    virtual void searchBarTextDidBeginEditing(UISearchBar&) {}
    virtual void searchBarTextDidEndEditing(UISearchBar&) {}
    virtual void searchBar_textDidChange(UISearchBar&, const std::string&) {}
    virtual void searchBarSearchButtonClicked(UISearchBar&) {}
    virtual void searchBarCancelButtonClicked(UISearchBar&) {}
};

enum class UISearchBarStyle { Default, Prominent, Minimal };

// A search field: a rounded grey box showing the text, or the placeholder when the text is empty, with a
// round clear button at its right end while there is text, and an optional cancel button ("取消") on the
// right. Editing means being the window's first responder; while editing, text longer than the box scrolls
// as a text field's does, so that its end and the caret after it show.
class UISearchBar : public UIView {
public:
    explicit UISearchBar(CGRect frame = CGRectZero);
    static std::shared_ptr<UISearchBar> create(CGRect frame = CGRectZero);

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const std::string& text() const { return text_; }
    // From code: the delegate hears nothing.
    void setText(const std::string& text);
    // Held weakly.
    void setDelegate(const std::shared_ptr<UISearchBarDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<UISearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setSearchBarStyle(UISearchBarStyle style);
    UISearchBarStyle searchBarStyle() const { return style_; }
    void setShowsCancelButton(bool shows);
    bool showsCancelButton() const { return showsCancelButton_; }

    bool canBecomeFirstResponder() const override { return true; }
    // Asks searchBarShouldBeginEditing; false keeps the bar from editing. Needs a window. Then
    // searchBarTextDidBeginEditing.
    bool becomeFirstResponder() override;
    // Ends editing with searchBarTextDidEndEditing (nothing when not editing).
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return UIView::isFirstResponder(); }
    bool isEditing() const { return isFirstResponder(); }

    // A person's actions (test host).
    // A tap on the field: becomeFirstResponder; answers whether the bar is editing afterwards.
    bool tapFromUser();
    // Typing (begins editing first when needed; nothing is typed when editing cannot begin): the text is
    // appended and searchBar:textDidChange: reports the new text once. Answers whether it was typed.
    bool typeFromUser(const std::string& text);
    // The backspace key: the last character goes and textDidChange reports the new text; false when
    // there was nothing to delete or editing cannot begin.
    bool deleteBackwardFromUser();
    // The clear button: the text goes and textDidChange reports the empty text, then the bar begins
    // editing if it was not (ready for typing); false without text.
    bool clearFromUser();
    // The keyboard's search key and the cancel button: the delegate hears of them.
    void searchButtonFromUser();
    void cancelButtonFromUser();

    // The parts, for rendering and tests.
    std::shared_ptr<UIView> searchField() const { return searchField_; }
    // In a clipping area of the box that it scrolls in.
    std::shared_ptr<UILabel> textLabel() const { return textLabel_; }
    std::shared_ptr<UIButton> cancelButton() const { return cancelButton_; }
    std::shared_ptr<UIButton> clearButton() const { return clearButton_; }

    // How far the text is moved left while editing (UITextField::scrollShowingEndOf); 0 otherwise.
    double editingTextScroll() const;

    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;

private:
    void showTextOrPlaceholder();
    void applyStyle();
    void changeTextFromUser(std::string text);

    std::string placeholder_;
    std::string text_;
    std::weak_ptr<UISearchBarDelegate> delegate_;
    UISearchBarStyle style_ = UISearchBarStyle::Default;
    bool showsCancelButton_ = false;
    std::shared_ptr<UIView> searchField_;
    std::shared_ptr<UIView> textArea_;
    std::shared_ptr<UILabel> textLabel_;
    std::shared_ptr<UIButton> cancelButton_;
    std::shared_ptr<UIButton> clearButton_;
};
