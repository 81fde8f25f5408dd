#pragma once
#include <string>

#include "Common/XPModel.h"

// The payment types the platform can offer. Computed from an entry's key; never stored or sent.
enum class PaymentType { Alipay, Weixin, Unknown };

// One entry of the payment configuration: a payment type's code and whether it is offered now.
class PaymentTypeModel : public XPModel {
public:
    static inline const std::string kAlipayKey = "ALI_PAY_SUPPORTED";
    static inline const std::string kWeixinKey = "WEIXIN_PAY_SUPPORTED";

    PaymentTypeModel();

    std::string key;
    std::string value;

    // By the exact key text; any other key is Unknown.
    PaymentType type() const;
    // Offered exactly when the value is the text "1".
    bool supported() const { return value == "1"; }
};
