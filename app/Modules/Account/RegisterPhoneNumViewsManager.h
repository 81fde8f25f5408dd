#pragma once
#include <memory>

#include "Common/AccountFormViews.h"

class CommonTextField;
class LightRedButton;
class PhoneNumberFieldLimit;
class UIButton;
class UILabel;
class UIViewController;

// The views of the registration's phone-number step: the number field (at most 11 characters), "下一步"
// and the centred line "注册账号表示同意《Carivo网用户条款》" whose link the screen answers.
class RegisterPhoneNumViewsManager : public AccountFormViews {
public:
    explicit RegisterPhoneNumViewsManager(UIViewController& registerVC) : AccountFormViews(registerVC) {}

    std::shared_ptr<CommonTextField> phoneNumberTf() const { return phoneNumberTf_; }
    std::shared_ptr<LightRedButton> nextStepButton() const { return nextStepButton_; }
    std::shared_ptr<UILabel> tipsL() const { return tipsL_; }
    std::shared_ptr<UIButton> EULABtn() const { return EULABtn_; }

private:
    void createViews() override;
    void layoutViews() override;

    std::shared_ptr<CommonTextField> phoneNumberTf_;
    std::shared_ptr<PhoneNumberFieldLimit> phoneNumberLimit_;
    std::shared_ptr<LightRedButton> nextStepButton_;
    std::shared_ptr<UILabel> tipsL_;
    std::shared_ptr<UIButton> EULABtn_;
};
