/*
 * Places demo donation orders and plays the payment provider's side of each payment. weixinPay and
 * aliPay both go through placeOrder, which checks the project, amount and user and records an
 * unpaid order in the DonationLedger. Both then answer with provider-shaped fields that point back
 * at this server. paymentPage serves those loopback addresses: a request for an order of the
 * matching pay type marks the order paid. It then returns an HTML page for Alipay or a JSON
 * confirmation for WeChat Pay.
 */
#include "DonationEndpoints.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <regex>

#include "ApiAnswer.h"
#include "DemoCatalog.h"
#include "DonationLedger.h"

namespace DonationEndpoints {

namespace {

const char* const weixinPayType = "WEIXIN";
const char* const alipayPayType = "ALIPAY";
const char* const htmlContentType = "text/html; charset=utf-8";

// An empty orderId means the order was refused and `error` holds the answer; otherwise `error` is
// null.
struct PlacedOrder {
    std::string orderId;
    nlohmann::ordered_json error;
};

// Checks the project and amount, then records an unpaid order of the session's user.
PlacedOrder placeOrder(const EndpointRequest& request, const std::string& payType) {
    const CharityProject* project = request.catalog.project(request.param("projectId"));
    const auto amount = orderAmount(request.param("amount"));
    // A missing user takes precedence: with no user and an unknown project the answer is
    // notAuthorized. Otherwise a bad project or amount gives invalidParameters.
    if (!project || !amount || !request.user)
        return {"", ApiAnswer::failure(request.user ? ApiAnswer::invalidParameters : ApiAnswer::notAuthorized)};
    // An amount that orderAmount read as infinity is refused here as too large.
    if (*amount > maxOrderAmount) return {"", ApiAnswer::failure(amountTooLarge)};
    return {request.donations.placeOrder(request.user->id, project->id, *amount, payType), nullptr};
}

// Sixteen zero-padded hex digits of std::hash over the text, so the same order id always yields
// the same nonce and prepay id within one build.
std::string hexDigest(const std::string& text) {
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016zx", std::hash<std::string>{}(text));
    return digest;
}

std::string providerAddress(const EndpointRequest& request, const std::string& path, const std::string& orderId) {
    return request.baseURL + path + "?orderId=" + orderId;
}

// Escapes <, >, & and " so that titles and order ids can be placed into page text.
std::string escapeHTML(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '&': escaped += "&amp;"; break;
            case '"': escaped += "&quot;"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

std::string wholeYuan(double amount) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", amount);
    return text;
}

ServedFile alipayPaidPage(const DonationLedger::Order& order, const DemoCatalog& catalog) {
    const CharityProject* project = catalog.project(order.projectId);
    // Falls back to the project id when the catalog no longer knows the project.
    const std::string title = project ? project->title : order.projectId;
    return {
        "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>支付宝</title>\n"
        "</head>\n<body>\n<h1>支付成功</h1>\n<p>您已向“" +
            escapeHTML(title) + "”捐赠 " + wholeYuan(order.amount) + " 元。</p>\n<p>订单号：" +
            escapeHTML(order.orderId) + "</p>\n<p>请返回 Carivo 继续。</p>\n</body>\n</html>\n",
        htmlContentType};
}

ServedFile weixinConfirmation(const DonationLedger::Order& order) {
    // "out_trade_no" echoes the order id the confirmation is for.
    nlohmann::ordered_json answer{{"return_code", "SUCCESS"}, {"out_trade_no", order.orderId}};
    return {answer.dump(), "application/json"};
}

}  // namespace

// {"list": [{"key", "value"}]}: Alipay and WeChat Pay, both offered.
nlohmann::ordered_json getPaymentConfig(const EndpointRequest&) {
    auto answer = ApiAnswer::success();
    // Both providers are always reported as offered.
    answer["list"] = nlohmann::ordered_json::array({
        {{"key", "ALI_PAY_SUPPORTED"}, {"value", "1"}},
        {{"key", "WEIXIN_PAY_SUPPORTED"}, {"value", "1"}},
    });
    return answer;
}

// A WeChat order of the signed-in user for the "projectId" and "amount" (yuan, at least 1):
// {"orderId", "weixinPay": {"appid", "partnerid", "prepayid", "noncestr", "timestamp", "package", "sign"}}.
// ERROR_INVALID_PARAMETERS for an unknown project or an amount that is not a number of at least 1;
// `amountTooLarge` for an amount above `maxOrderAmount`.
nlohmann::ordered_json weixinPay(const EndpointRequest& request) {
    const PlacedOrder placed = placeOrder(request, weixinPayType);
    if (placed.orderId.empty()) return placed.error;
    const std::string nonce = hexDigest("nonce:" + placed.orderId);
    // Whole seconds from std::time, as text.
    const std::string timestamp = std::to_string(static_cast<long long>(std::time(nullptr)));
    // The package is the loopback address that pays this order when it is requested.
    const std::string package = providerAddress(request, weixinPaidPath, placed.orderId);
    const std::string prepayId = "wx" + hexDigest("prepay:" + placed.orderId);
    auto answer = ApiAnswer::success();
    answer["orderId"] = placed.orderId;
    answer["weixinPay"] = {
        {"appid", demoWeixinAppId},
        {"partnerid", demoWeixinPartnerId},
        {"prepayid", prepayId},
        {"noncestr", nonce},
        {"timestamp", timestamp},
        {"package", package},
        {"sign", hexDigest(prepayId + nonce + timestamp + package)},
    };
    return answer;
}

// An Alipay order, checked the same way: {"url": the loopback address of the order's payment page}.
nlohmann::ordered_json aliPay(const EndpointRequest& request) {
    const PlacedOrder placed = placeOrder(request, alipayPayType);
    if (placed.orderId.empty()) return placed.error;
    auto answer = ApiAnswer::success();
    answer["url"] = providerAddress(request, alipayPagePath, placed.orderId);
    return answer;
}

std::optional<ProviderPage> paymentPage(const std::string& path, const std::string& orderId, DonationLedger& ledger,
                                        const DemoCatalog& catalog) {
    // Any path other than the two provider paths gives nullopt, so the caller can serve that
    // request some other way.
    const bool alipay = path == alipayPagePath;
    if (!alipay && path != weixinPaidPath) return std::nullopt;
    const auto order = ledger.order(orderId);
    // An unknown order, or one placed with the other provider, gets 404; for example, an Alipay
    // order id requested on the WeChat path is not found.
    if (!order || order->payType != (alipay ? alipayPayType : weixinPayType))
        return ProviderPage{404, {"Not Found", "text/plain"}};
    // The request for this page is itself what pays the order.
    ledger.markPaid(orderId);
    return ProviderPage{200, alipay ? alipayPaidPage(*order, catalog) : weixinConfirmation(*order)};
}

std::optional<double> orderAmount(const std::string& text) {
    // Digits with an optional fraction only, so "-5", "1e3", ".5" and " 5" are all refused.
    static const std::regex decimal("[0-9]+(\\.[0-9]+)?");
    if (!std::regex_match(text, decimal)) return std::nullopt;
    // Digits too many for a double read as infinity, which the maximum refuses.
    const double amount = std::strtod(text.c_str(), nullptr);
    // Amounts below 1 are refused: "0.99" gives nothing, while "1" is accepted.
    if (amount < 1) return std::nullopt;
    return amount;
}

void registerAll(EndpointTable& table) {
    table.add("app/getPaymentConfig", UserPolicy::None, getPaymentConfig);
    table.add("app/weixinPay", UserPolicy::Required, weixinPay);
    table.add("app/aliPay", UserPolicy::Required, aliPay);
}

}  // namespace DonationEndpoints
