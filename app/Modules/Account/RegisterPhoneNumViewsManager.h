#pragma once
#include <memory>
#include <string>

#include "Foundation/NSObject.h"
#include "UIKit/UITextField.h"

class CommonTextField;
class LightRedButton;
class RegisterPhoneNumViewController;
class RegisterPhoneNumViewsManagerDelegate;
class UIButton;
class UILabel;
class UIScrollView;

// The views of the registration's phone-number step: the number field (at most 11 characters), "下一步"
// and the centred line "注册账号表示同意《Carivo网用户条款》" whose link is reported to the delegate.
// Create with `create`; the screen owns the manager and outlives it.
class RegisterPhoneNumViewsManager : public NSObject, public UITextFieldDelegate {
public:
    static constexpr size_t kMaximumPhoneLength = 11;

    static std::shared_ptr<RegisterPhoneNumViewsManager> create(RegisterPhoneNumViewController& registerVC);

    std::shared_ptr<RegisterPhoneNumViewsManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<RegisterPhoneNumViewsManagerDelegate> delegate) { delegate_ = std::move(delegate); }

    // Builds the views into the screen's view and lays them out.
    void buildViews();
    // The terms link's action.
    void eulaButtonClick();

    std::optional<bool> textField_shouldChangeCharactersInRange_replacementString(UITextField& textField, NSRange range,
                                                                                const std::string& string) override;

    std::shared_ptr<CommonTextField> phoneNumberTf() const { return phoneNumberTf_; }
    std::shared_ptr<LightRedButton> nextStepButton() const { return nextStepButton_; }
    std::shared_ptr<UIScrollView> scrollView() const { return scrollView_; }
    std::shared_ptr<UILabel> tipsL() const { return tipsL_; }
    std::shared_ptr<UIButton> EULABtn() const { return EULABtn_; }

private:
    explicit RegisterPhoneNumViewsManager(RegisterPhoneNumViewController& registerVC);
    void createViews();
    void layoutViews();

    std::shared_ptr<CommonTextField> phoneNumberTf_;
    std::shared_ptr<LightRedButton> nextStepButton_;
    std::weak_ptr<RegisterPhoneNumViewsManagerDelegate> delegate_;
    RegisterPhoneNumViewController& registerVC_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::shared_ptr<UILabel> tipsL_;
    std::shared_ptr<UIButton> EULABtn_;
};
