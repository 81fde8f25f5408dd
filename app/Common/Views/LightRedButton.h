#pragma once
#include <memory>
#include <string>

#include "UIKit/UIButton.h"

class UIFont;

// The filled submit button of the app's forms: a white title on the theme red (made in code) or on
// grey (loaded from a nib).
class LightRedButton : public UIButton {
public:
    using UIButton::UIButton;

    // A custom button with the title in white on the one-point image of the theme colour.
    static std::shared_ptr<LightRedButton> newInstance(const std::string& title, std::shared_ptr<UIFont> font);

    // Buttons from nibs: white title on the one-point image of the light text colour.
    void awakeFromNib() override;
};
