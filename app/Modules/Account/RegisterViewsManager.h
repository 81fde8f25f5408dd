#pragma once
#include <memory>

#include "Foundation/NSObject.h"

class CommonTextField;
class LightRedButton;
class RegisterViewController;
class UIScrollView;

// The views of the registration's last step: name, login password and "立即注册".
// Create with `create`; the screen owns the manager and outlives it.
class RegisterViewsManager : public NSObject {
public:
    static std::shared_ptr<RegisterViewsManager> create(RegisterViewController& registerVC);

    // Builds the views into the screen's view and lays them out.
    void buildViews();

    std::shared_ptr<CommonTextField> nickNameTf() const { return nickNameTf_; }
    std::shared_ptr<CommonTextField> pwdTf() const { return pwdTf_; }
    std::shared_ptr<LightRedButton> registerBtn() const { return registerBtn_; }
    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }

private:
    explicit RegisterViewsManager(RegisterViewController& registerVC);
    void createViews();
    void layoutViews();

    std::shared_ptr<CommonTextField> nickNameTf_;
    std::shared_ptr<CommonTextField> pwdTf_;
    std::shared_ptr<LightRedButton> registerBtn_;
    RegisterViewController& registerVC_;
    std::shared_ptr<UIScrollView> scrollView_;
};
