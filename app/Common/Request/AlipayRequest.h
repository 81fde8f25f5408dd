#pragma once
#include <cstdint>
#include <string>

#include "Common/Request/BaseRequest.h"

// An Alipay order for a project: a POST of "app/aliPay" whose answer is the address of the payment page.
// The body holds "accessToken", "deviceId", "projectId", "projectTitle" and "amount".
class AlipayRequest : public BaseRequest {
public:
    AlipayRequest(const std::string& projectId, const std::string& projectTitle, int64_t amount);
};
