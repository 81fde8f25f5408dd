#pragma once
#include <string>

#include "Common/Request/BaseRequest.h"

// GET "app/getCharityFund" with the fund's "id".
class FundRequest : public BaseRequest {
public:
    explicit FundRequest(const std::string& id);
};
