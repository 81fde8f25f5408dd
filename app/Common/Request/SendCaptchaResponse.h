#pragma once
#include "Common/BaseModel.h"

// The answer of a code request: with "success" true, "data" true means that the SMS code was sent.
class SendCaptchaResponse : public BaseModel {
public:
    SendCaptchaResponse();

    NSNumber data = NSNumber::numberWithBool(false);
};
