/*
 * Reads a login answer: the base envelope, the account data under "data" when it is an object, and
 * the error code. The code is mapped to an error type, which displayText turns into the Chinese
 * message shown to the user.
 */
#include "Common/Request/PasswordLoginResponse.h"

#include <utility>

std::string displayText(PasswordLoginErrorType type) {
    switch (type) {
        case PasswordLoginErrorType::UserNotFound: return "用户未找到";
        case PasswordLoginErrorType::IncorrectPassword: return "密码错误";
        case PasswordLoginErrorType::UserLocked: return "用户被锁定";
        case PasswordLoginErrorType::UserSuspended: return "用户被停用";
        case PasswordLoginErrorType::VerificationCodeError: return "验证码错误";
        case PasswordLoginErrorType::Unknown: break;
    }
    // Unknown, and any value outside the enum, falls through to the generic unknown-error text.
    return "未知错误";
}

PasswordLoginResponse::Data::Data() {
    registerField("accessToken", &accessToken);
    registerField("name", &name);
    registerField("phone", &phone);
    registerField("gender", &gender);
    registerField("birthday", &birthday);
    registerField("picture", &picture);
}

bool PasswordLoginResponse::parseWithJsonObject(const JSON& value) {
    if (!BaseModel::parseWithJsonObject(value)) return false;
    if (auto found = value.find("data"); found != value.end() && found->is_object()) data->parseWithJsonObject(*found);
    // Any non-empty error code marks the answer as failed, even a code not listed below.
    isError = !error.empty();
    static const std::pair<const char*, PasswordLoginErrorType> codes[] = {
        {"ERROR_USER_NOT_FOUND", PasswordLoginErrorType::UserNotFound},
        {"ERROR_USER_INCORRECT_PASSWORD", PasswordLoginErrorType::IncorrectPassword},
        {"ERROR_USER_LOCKED", PasswordLoginErrorType::UserLocked},
        {"ERROR_USER_SUSPENDED", PasswordLoginErrorType::UserSuspended},
        {"ERROR_USER_INCORRECT_VERIFICATION_CODE", PasswordLoginErrorType::VerificationCodeError},
    };
    // Only an exact, case-sensitive match counts; an unlisted code leaves errorType as it was,
    // which is Unknown for a fresh response.
    for (const auto& [code, type] : codes) {
        if (error == code) {
            errorType = type;
            break;
        }
    }
    return true;
}
