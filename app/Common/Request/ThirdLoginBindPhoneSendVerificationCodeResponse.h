#pragma once
#include "Common/BaseModel.h"

// The answer of the binding code call: "data" true when the code was sent, "exists" true when the
// number already belongs to an account.
class ThirdLoginBindPhoneSendVerificationCodeResponse : public BaseModel {
public:
    ThirdLoginBindPhoneSendVerificationCodeResponse();

    NSNumber data = NSNumber::numberWithBool(false);
    NSNumber exists = NSNumber::numberWithBool(false);
};
