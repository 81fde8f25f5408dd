#pragma once
#include <string>

#include "Common/BaseModel.h"

// The answer of "app/aliPay": the address of the payment page the platform prepared for the order.
class AlipayResponse : public BaseModel {
public:
    AlipayResponse();

    std::string url;
};
