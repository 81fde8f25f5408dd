#pragma once
#include <string>

#include "Common/BaseModel.h"

// The answer of the quick binding: a non-empty "accessToken" when the code was accepted.
class BindPhoneResponse : public BaseModel {
public:
    BindPhoneResponse();

    std::string accessToken;
};
