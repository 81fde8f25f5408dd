#pragma once
#include <map>
#include <optional>
#include <string>

#include "Foundation/NSObject.h"

// An Alipay order; description() is its order string: key="value" pairs of the fields that are set,
// joined with "&" (the partner pair has no separator before it), then the extra parameters.
// Values are written unchanged, without escaping.
class Order : public NSObject {
public:
    std::optional<std::string> partner;
    std::optional<std::string> seller;
    std::optional<std::string> tradeNO;
    std::optional<std::string> productName;
    std::optional<std::string> productDescription;
    std::optional<std::string> amount;
    std::optional<std::string> notifyURL;
    std::optional<std::string> service;
    std::optional<std::string> paymentType;
    std::optional<std::string> inputCharset;
    std::optional<std::string> itBPay;
    std::optional<std::string> showUrl;
    std::optional<std::string> rsaDate;
    std::optional<std::string> appID;
    std::map<std::string, std::string> extraParams;

    std::string description() const override;
};
