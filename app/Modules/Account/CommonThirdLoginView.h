#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "Modules/Account/ThirdLoginPlatform.h"
#include "UIKit/UIView.h"

class ThirdLoginButton;

// The quick-login strip: "快速登录" over a separator image, then one button per platform in one row
// of equal widths. Its frame is (0, 0, 100, Q + 80), Q the height of "qq_login.png"; the owner
// stretches it to its width. A tap on a button calls the matching closure, when set.
class CommonThirdLoginView : public UIView {
public:
    using LoginCallBack = std::function<void()>;

    // The strip showing the platforms in that order; nullptr for an empty list.
    static std::shared_ptr<CommonThirdLoginView> create(const std::vector<ThirdLoginPlatform>& platforms);

    explicit CommonThirdLoginView(CGRect frame = CGRectZero) : UIView(frame) {}

    LoginCallBack wxLoginCallBack;
    LoginCallBack qqLoginCallBack;
    LoginCallBack wbLoginCallBack;

    // The action of every button.
    void btnClick(const ThirdLoginButton& button);

private:
    void buildViews(const std::vector<ThirdLoginPlatform>& platforms);
    std::shared_ptr<ThirdLoginButton> makeButton(ThirdLoginPlatform platform);
};
