/*
 * Renders an Alipay order as its order string, writing each set field in a fixed order and the
 * extra parameters after them.
 */
#include "Modules/Donate/Order.h"

#include <utility>
#include <vector>

namespace {

// For example, pair("total_fee", "5") gives total_fee="5".
std::string pair(const std::string& key, const std::string& value) { return key + "=\"" + value + "\""; }

}  // namespace

std::string Order::description() const {
    std::string text;
    // When partner is unset, the first set field that follows still gets its "&". With only amount
    // "5" set, the result is &total_fee="5".
    if (partner) text += pair("partner", *partner);
    // Pointers into the members keep one table in which the row order is the output order. An
    // unset optional is skipped.
    const std::vector<std::pair<const char*, const std::optional<std::string>*>> others = {
        {"seller_id", &seller},
        {"out_trade_no", &tradeNO},
        {"subject", &productName},
        {"body", &productDescription},
        {"total_fee", &amount},
        {"notify_url", &notifyURL},
        {"service", &service},
        {"payment_type", &paymentType},
        {"_input_charset", &inputCharset},
        {"it_b_pay", &itBPay},
        {"show_url", &showUrl},
        {"sign_date", &rsaDate},
        {"app_id", &appID},
    };
    for (const auto& [key, value] : others) {
        if (*value) text += "&" + pair(key, **value);
    }
    // The map iterates in sorted key order, so extra parameters follow key order, not the order
    // they were added in.
    for (const auto& [key, value] : extraParams) text += "&" + pair(key, value);
    return text;
}
