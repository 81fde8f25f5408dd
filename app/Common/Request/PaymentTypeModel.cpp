/*
 * Maps a payment entry's "key" and "value" strings, and turns the key into a PaymentType by exact
 * comparison with the two known codes.
 */
#include "Common/Request/PaymentTypeModel.h"

PaymentTypeModel::PaymentTypeModel() {
    registerField("key", &key);
    registerField("value", &value);
}

PaymentType PaymentTypeModel::type() const {
    if (key == kAlipayKey) return PaymentType::Alipay;
    if (key == kWeixinKey) return PaymentType::Weixin;
    return PaymentType::Unknown;
}
