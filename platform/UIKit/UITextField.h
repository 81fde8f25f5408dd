#pragma once
#include <memory>
#include <optional>
#include <string>

#include "NSRange.h"
#include "TextMeasurer.h"
#include "UIControl.h"

class UIColor;
class UIFont;
class UIImage;
class UIButton;
class UITextField;
class NSAttributedString;

enum class UIKeyboardType {
    Default,
    ASCIICapable,
    NumbersAndPunctuation,
    URL,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
    Twitter,
    WebSearch
};
enum class UIReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class UITextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class UITextBorderStyle { None, Line, Bezel, RoundedRect };

// The field's delegate. Every operation is optional: the defaults answer nullopt ("not implemented"), and
// the field then behaves as if allowed.
class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual std::optional<bool> textFieldShouldBeginEditing(UITextField&) { return std::nullopt; }
    virtual void textFieldDidBeginEditing(UITextField&) {}
    virtual std::optional<bool> textFieldShouldEndEditing(UITextField&) { return std::nullopt; }
    virtual void textFieldDidEndEditing(UITextField&) {}
    // Range in UTF-16 units of the current text.
    virtual std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(UITextField&, NSRange,
                                                                                          const std::string&) {
        return std::nullopt;
    }
    virtual std::optional<bool> textFieldShouldClear(UITextField&) { return std::nullopt; }
    virtual std::optional<bool> textFieldShouldReturn(UITextField&) { return std::nullopt; }
};

inline constexpr const char* UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* UITextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

// A one-line editable text. Setting text from code neither asks the delegate nor notifies; the *FromUser
// operations (the test host types with them) go through the delegate's shouldChangeCharactersInRange,
// then change the text, send EditingChanged and post UITextFieldTextDidChangeNotification (object: the
// field). Edits need no first responder status.
class UITextField : public UIControl {
public:
    explicit UITextField(CGRect frame = CGRectZero);
    static std::shared_ptr<UITextField> create(CGRect frame = CGRectZero);

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    std::shared_ptr<NSAttributedString> attributedText() const;
    void setAttributedText(const std::shared_ptr<NSAttributedString>& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder) { placeholder_ = placeholder; }
    std::shared_ptr<NSAttributedString> attributedPlaceholder() const { return attributedPlaceholder_; }
    void setAttributedPlaceholder(std::shared_ptr<NSAttributedString> placeholder);
    std::shared_ptr<UIFont> font() const { return font_; }
    void setFont(std::shared_ptr<UIFont> font) { font_ = std::move(font); }
    std::shared_ptr<UIColor> textColor() const { return textColor_; }
    void setTextColor(std::shared_ptr<UIColor> color) { textColor_ = std::move(color); }
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment alignment) { textAlignment_ = alignment; }
    bool isSecureTextEntry() const { return secureTextEntry_; }
    void setSecureTextEntry(bool secure) { secureTextEntry_ = secure; }
    UIKeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(UIKeyboardType type) { keyboardType_ = type; }
    // The characters of `text` that a keyboard of the type has keys for, in order: a number pad types
    // digits, a phone pad digits and * # +, a decimal pad digits and the decimal point; the others type
    // anything.
    static std::string charactersOnKeyboard(UIKeyboardType type, const std::string& text);
    UIReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(UIReturnKeyType type) { returnKeyType_ = type; }
    UITextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(UITextFieldViewMode mode) { clearButtonMode_ = mode; }
    UITextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(UITextBorderStyle style) { borderStyle_ = style; }
    std::shared_ptr<UIImage> background() const { return background_; }
    void setBackground(std::shared_ptr<UIImage> image) { background_ = std::move(image); }
    std::shared_ptr<UIView> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<UIView> view);
    UITextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(UITextFieldViewMode mode);
    std::shared_ptr<UIView> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<UIView> view);
    UITextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(UITextFieldViewMode mode);
    std::shared_ptr<UIView> inputAccessoryView() const { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<UIView> view) { inputAccessoryView_ = std::move(view); }

    std::shared_ptr<UITextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UITextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

    bool isEditing() const { return isFirstResponder(); }
    bool canBecomeFirstResponder() const override { return isEnabled(); }
    // Asks the delegate's shouldBegin, then becomes first responder, sends EditingDidBegin and calls didBegin.
    bool becomeFirstResponder() override;
    // Asks shouldEnd, resigns, sends EditingDidEnd and calls didEnd.
    bool resignFirstResponder() override;

    // User edits. Return whether the text changed.
    bool insertTextFromUser(const std::string& text);
    bool deleteBackwardFromUser();
    bool replaceFromUser(NSRange range, const std::string& replacement);
    // The return key: asks textFieldShouldReturn, sends EditingDidEndOnExit. Returns the delegate's answer
    // (true when not implemented).
    bool returnFromUser();
    // The clear button: asks textFieldShouldClear, then empties the text as a user edit.
    bool clearFromUser();

    // A tap starts editing.
    void endTrackingFromUser(CGPoint pointInView) override;
    // The clear button (a small round button at the right end) while the clear-button mode shows it and
    // there is text; a tap on it is clearFromUser. Null while hidden.
    std::shared_ptr<UIView> clearButton() const;
    virtual CGRect clearButtonRectForBounds(CGRect bounds) const;
    // The small round × button of fields and search bars; a tap on it runs `clear` with the button.
    static std::shared_ptr<UIButton> makeClearButton(UIControl::Action clear);
    static constexpr double kClearButtonSize = 16;
    // Between the clear button and the field's right end.
    static constexpr double kClearButtonMargin = 6;

    virtual CGRect borderRectForBounds(CGRect bounds) const { return bounds; }
    virtual CGRect textRectForBounds(CGRect bounds) const;
    virtual CGRect editingRectForBounds(CGRect bounds) const { return textRectForBounds(bounds); }
    virtual CGRect placeholderRectForBounds(CGRect bounds) const { return textRectForBounds(bounds); }
    virtual CGRect leftViewRectForBounds(CGRect bounds) const;
    virtual CGRect rightViewRectForBounds(CGRect bounds) const;
    // The text as shown: bullets for secure entry.
    std::string displayedText() const;
    // While editing, how far the shown text is moved left so that its end, where the caret is, stays in
    // the editing rectangle (room for the caret included); 0 while it fits or the field is not editing.
    double editingTextScroll() const;
    // How far text shown in `visibleWidth` is moved left so that its end and the caret after it show (0
    // while it fits); fields and search bars scroll their text by it while editing.
    static double scrollShowingEndOf(const std::string& text, const UIFont& font, double visibleWidth);
    // Room kept after the text's end for the caret.
    static constexpr double kCaretRoom = 2;

    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;

private:
    bool sideViewVisible(UITextFieldViewMode mode) const;
    bool clearButtonVisible() const;
    void placeClearButton();

    std::string text_;
    std::string placeholder_;
    std::shared_ptr<NSAttributedString> attributedPlaceholder_;
    std::shared_ptr<UIFont> font_;
    std::shared_ptr<UIColor> textColor_;
    NSTextAlignment textAlignment_ = NSTextAlignment::Left;
    bool secureTextEntry_ = false;
    UIKeyboardType keyboardType_ = UIKeyboardType::Default;
    UIReturnKeyType returnKeyType_ = UIReturnKeyType::Default;
    UITextFieldViewMode clearButtonMode_ = UITextFieldViewMode::Never;
    UITextBorderStyle borderStyle_ = UITextBorderStyle::None;
    std::shared_ptr<UIImage> background_;
    std::shared_ptr<UIView> leftView_;
    UITextFieldViewMode leftViewMode_ = UITextFieldViewMode::Never;
    std::shared_ptr<UIView> rightView_;
    UITextFieldViewMode rightViewMode_ = UITextFieldViewMode::Never;
    std::shared_ptr<UIView> inputAccessoryView_;
    std::shared_ptr<UIControl> clearButton_;
    std::weak_ptr<UITextFieldDelegate> delegate_;
};
