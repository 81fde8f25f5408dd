#pragma once
#include "Common/BaseModel.h"

// The answer of the existence check (registration): with "success" true, "data" true means that an
// account with the number exists.
class CheckUserExistModel : public BaseModel {
public:
    CheckUserExistModel();

    NSNumber data = NSNumber::numberWithBool(false);
};
