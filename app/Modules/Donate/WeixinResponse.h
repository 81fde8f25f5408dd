#pragma once
#include <memory>
#include <string>

#include "Common/BaseModel.h"

class WeiXinPayModel;

// The answer of "app/weixinPay": the platform's order number and the prepared WeChat order.
class WeixinResponse : public BaseModel {
public:
    WeixinResponse();

    // The envelope and "orderId"; then the order from "weixinPay" when that is an object (anything else
    // leaves the empty order). False only when the value is not a JSON object.
    bool parseWithJsonObject(const JSON& value) override;

    std::string orderId;  // kept, never read by the app
    std::shared_ptr<WeiXinPayModel> weixinPay;
};
