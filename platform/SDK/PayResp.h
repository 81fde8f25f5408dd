#pragma once
#include <string>

#include "SDK/BaseResp.h"

// The outcome of a WeChat Pay request: errCode 0 means paid.
class PayResp : public BaseResp {
public:
    std::string returnKey;
};
