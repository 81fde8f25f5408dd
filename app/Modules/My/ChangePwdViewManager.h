#pragma once
#include <memory>

#include "Foundation/NSObject.h"

class ChangePwdViewController;
class ChangePwdViewManagerDelegate;
class CommonTextField;
class LightRedButton;
class UIScrollView;

// The form of the password change screen: old password, new password, new password again and "确定".
// "确定" checks the trimmed fields in that order (the first failing one is named in a toast) and hands
// the old and new password to the delegate. The screen owns the manager and outlives it.
class ChangePwdViewManager : public NSObject {
public:
    static std::shared_ptr<ChangePwdViewManager> create(ChangePwdViewController& viewController);

    std::shared_ptr<ChangePwdViewManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ChangePwdViewManagerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Builds the form into the screen's view and lays it out.
    void buildViews();
    void resignKeyboard();
    // The action of "确定".
    void obButtonClick();

    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<CommonTextField> originPasswordTf() const { return originPasswordTf_; }
    std::shared_ptr<CommonTextField> newPasswordTf() const { return newPasswordTf_; }
    std::shared_ptr<CommonTextField> renewPasswordTf() const { return renewPasswordTf_; }
    std::shared_ptr<LightRedButton> okBtn() const { return okBtn_; }

private:
    explicit ChangePwdViewManager(ChangePwdViewController& viewController) : viewController_(viewController) {}
    void createViews();
    void layoutViews();

    std::weak_ptr<ChangePwdViewManagerDelegate> delegate_;
    ChangePwdViewController& viewController_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<CommonTextField> originPasswordTf_;
    std::shared_ptr<CommonTextField> newPasswordTf_;
    std::shared_ptr<CommonTextField> renewPasswordTf_;
    std::shared_ptr<LightRedButton> okBtn_;
};
