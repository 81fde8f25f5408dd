/*
 * Parses the WeChat Pay answer: first the base envelope with orderId, then the nested order, read
 * into the WeiXinPayModel made at construction.
 */
#include "Modules/Donate/WeixinResponse.h"

#include "Modules/Donate/WeiXinPayModel.h"

// weixinPay is made here, so it is never null, even for an answer without an order.
WeixinResponse::WeixinResponse() : weixinPay(std::make_shared<WeiXinPayModel>()) { registerField("orderId", &orderId); }

bool WeixinResponse::parseWithJsonObject(const JSON& value) {
    if (!BaseModel::parseWithJsonObject(value)) return false;
    auto order = value.find("weixinPay");
    // The nested parse's own result is not checked, so a partly filled order still returns true.
    if (order != value.end() && order->is_object()) weixinPay->parseWithJsonObject(*order);
    return true;
}
