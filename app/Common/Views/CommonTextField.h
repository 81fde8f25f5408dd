#pragma once
#include <memory>

#include "UIKit/UITextField.h"

// The bordered text field of the app's forms: the stretched "content_border.png" behind it, a clear
// button while editing, and its text 10 points in from the left.
class CommonTextField : public UITextField {
public:
    using UITextField::UITextField;

    // A zero-frame field for auto layout, with the background and the clear button.
    static std::shared_ptr<CommonTextField> newInstance();

    // Fields from nibs: no border style, then the background and the clear button.
    void awakeFromNib() override;

    CGRect textRectForBounds(CGRect bounds) const override;
    CGRect editingRectForBounds(CGRect bounds) const override;

private:
    void applyBackground();
};
