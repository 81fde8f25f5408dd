#pragma once
#include "Common/BaseModel.h"

// Why a password reset was refused.
enum class ResetPwdResponseErrorType { Unknown, VerificationError, UserNotFound };

// The answer of the password reset: "data" true when the password was changed.
class ResetPwdResponse : public BaseModel {
public:
    ResetPwdResponse();

    NSNumber data = NSNumber::numberWithBool(false);

    ResetPwdResponseErrorType errorType() const;
};
