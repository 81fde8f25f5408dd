#pragma once
#include "Common/BaseModel.h"

// The answer of a follow removal: "data" true when the follows were removed.
class RemoveMyFollowedProjectResponse : public BaseModel {
public:
    RemoveMyFollowedProjectResponse();

    NSNumber data = NSNumber::numberWithBool(false);
};
