#pragma once
#include "Common/BaseModel.h"

// The answer of the profile update: "data" true when the update was stored.
class UpdateMyInfoResponse : public BaseModel {
public:
    UpdateMyInfoResponse();

    NSNumber data = NSNumber::numberWithBool(false);
};
