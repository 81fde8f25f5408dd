#pragma once
#include "Common/XPModel.h"

// The answer envelope every endpoint returns.
class BaseModel : public XPModel {
public:
    BaseModel();

    NSNumber success = NSNumber::numberWithBool(false);
    std::string error;

    // The platform rejected the session's access token.
    bool isAccessTokenError() const;
};
