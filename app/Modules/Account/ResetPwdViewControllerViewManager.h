#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Common/AccountFormFlow.h"
#include "Modules/Account/PhoneCodeFormViews.h"

// The form of the password reset screen: phone number, SMS code with its get-code button and resend
// countdown, the new password twice and "确定". Before a code is asked for, it checks that an account
// with the number exists.
class ResetPwdViewControllerViewManager : public PhoneCodeFormViews {
public:
    using CheckedNumberHandler = std::function<void(const std::string& phoneNumber)>;

    explicit ResetPwdViewControllerViewManager(UIViewController& viewController);

    // Receives the number the existence check accepted, for which a code may be sent. Should hold the
    // screen weakly.
    void setCheckedNumberHandler(CheckedNumberHandler handler) { checkedNumberHandler_ = std::move(handler); }

    // The get-code action: checks the trimmed number's account, then hands the number on. Taps while a
    // check runs are ignored.
    void sendVerificationCodeButtonClick();

    bool isCheckingUser() const { return checkingUser_; }
    std::shared_ptr<CommonTextField> pwdTf() const { return passwordFields().at(0); }
    std::shared_ptr<CommonTextField> newPwdTf() const { return passwordFields().at(1); }

private:
    void handleExistenceAnswer(const JSON& answer, const std::string& checkedPhoneNumber);

    CheckedNumberHandler checkedNumberHandler_;
    bool checkingUser_ = false;
};
