#pragma once
#include "Common/BaseModel.h"

// The answer of the binding call: "data" true when the number and the password were stored.
class ThirdLoginBindPhoneSetPwdResponse : public BaseModel {
public:
    ThirdLoginBindPhoneSetPwdResponse();

    NSNumber data = NSNumber::numberWithBool(false);

    // The platform refused the SMS code.
    bool isCaptchaError() const;
};
