#pragma once
#include "Common/BaseModel.h"

// The answer of a follow-state call: "data" is true when the user follows the project.
class UserIsFollowingProjectResponse : public BaseModel {
public:
    UserIsFollowingProjectResponse();

    NSNumber data = NSNumber::numberWithBool(false);
};
