#pragma once
#include "Common/BaseModel.h"

// The answer of a follow-state call: "data" is true when the project is followed after the call.
class FollowProjectResponse : public BaseModel {
public:
    FollowProjectResponse();

    NSNumber data = NSNumber::numberWithBool(false);
};
