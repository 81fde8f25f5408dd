#pragma once
#include <cstdint>
#include <string>

#include "Common/Request/BaseRequest.h"

// A WeChat Pay order for a project: a POST of "app/weixinPay" whose answer carries the prepared order.
// The body holds "accessToken", "deviceId", "projectId", the title under "projectSummary", and "amount".
class WeixinPayRequest : public BaseRequest {
public:
    WeixinPayRequest(const std::string& projectId, const std::string& projectTitle, int64_t amount);
};
