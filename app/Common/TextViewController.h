#pragma once
#include <memory>
#include <string>

#include "BaseViewController.h"

class UITextView;

// A long read-only text (the donation statement, the user terms). The caller sets `text` and the title
// before the view loads; later changes of the text are not shown.
class TextViewController : public BaseViewController {
public:
    TextViewController() = default;

    const std::string& text() const { return text_; }
    void setText(const std::string& text) { text_ = text; }

    // The text view, once the view has loaded.
    std::shared_ptr<UITextView> textView() const { return textView_; }

    void viewDidLoad() override;

private:
    std::string text_;
    std::shared_ptr<UITextView> textView_;
};
