#pragma once
#include <optional>

#include "Common/Views/XPVerticalButton.h"
#include "Modules/Account/ThirdLoginPlatform.h"

// A button of the quick-login strip: image above title, carrying its platform.
class ThirdLoginButton : public XPVerticalButton {
public:
    explicit ThirdLoginButton(CGRect frame = CGRectZero) : XPVerticalButton(frame) {}

    std::optional<ThirdLoginPlatform> platform;
};
