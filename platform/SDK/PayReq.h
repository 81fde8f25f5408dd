#pragma once
#include <cstdint>
#include <string>

#include "SDK/BaseReq.h"

// A WeChat Pay request: the prepared order that the WeChat client pays. The app identifier is the one
// registered with WXApi, not part of the request.
class PayReq : public BaseReq {
public:
    std::string partnerId;
    std::string prepayId;
    std::string nonceStr;
    uint32_t timeStamp = 0;
    std::string package;
    std::string sign;
};
