#pragma once
#include "Common/BaseModel.h"

// The answer of the existence check (password reset): with "success" true, "data" true means that an
// account with the number exists.
class UserExistingModel : public BaseModel {
public:
    UserExistingModel();

    NSNumber data = NSNumber::numberWithBool(false);
};
