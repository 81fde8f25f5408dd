#pragma once
#include <memory>
#include <string>

#include "Common/BaseModel.h"

// Why a login failed, from the answer's error code.
enum class PasswordLoginErrorType {
    Unknown,
    UserNotFound,
    IncorrectPassword,
    UserLocked,
    UserSuspended,
    VerificationCodeError
};

std::string displayText(PasswordLoginErrorType type);

// The answer of the password login and of the QQ, WeChat and Weibo logins.
class PasswordLoginResponse : public BaseModel {
public:
    // The access token and profile of the logged-in account.
    class Data : public XPModel {
    public:
        Data();
        std::string accessToken;
        std::string name;
        std::string phone;
        NSNumber gender = NSNumber::numberWithInteger(-1);  // 0 female, 1 male
        std::string birthday;
        std::string picture;
    };

    PasswordLoginResponse() = default;
    bool parseWithJsonObject(const JSON& value) override;

    std::shared_ptr<Data> data = std::make_shared<Data>();
    bool isError = false;
    PasswordLoginErrorType errorType = PasswordLoginErrorType::Unknown;
};
