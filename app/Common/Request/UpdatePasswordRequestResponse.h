#pragma once
#include "Common/BaseModel.h"

// The answer of a password change: "data" true when the password was replaced.
class UpdatePasswordRequestResponse : public BaseModel {
public:
    UpdatePasswordRequestResponse();

    NSNumber data = NSNumber::numberWithBool(false);

    // The platform refused the old password ("ERROR_USER_INCORRECT_PASSWORD", exactly).
    bool isOldPwdError() const { return error == "ERROR_USER_INCORRECT_PASSWORD"; }
};
