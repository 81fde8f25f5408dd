#pragma once

#include <optional>
#include <string>

#include "EndpointTable.h"
#include "ServedFile.h"

class DemoCatalog;
class DonationLedger;

// The payment configuration and the two payment orders, and the pages of the two payment providers that
// the demo platform plays itself. An order is recorded unpaid in the ledger; it becomes a paid donation
// of its user to its project when the provider confirms it: the WeChat client visiting the order's
// confirmation address (the order's "package"), or the browser visiting the Alipay page.
namespace DonationEndpoints {

inline const std::string alipayPagePath = "/pay/alipay";       // ?orderId=<id>
inline const std::string weixinPaidPath = "/pay/weixin/paid";  // ?orderId=<id>
inline const std::string demoWeixinAppId = "wxcarivodemo";
inline const std::string demoWeixinPartnerId = "1900000109";
// The most one order may give, in yuan; a larger amount is refused with `amountTooLarge`.
inline constexpr double maxOrderAmount = 100000;
inline const std::string amountTooLarge = "ERROR_AMOUNT_TOO_LARGE";

void registerAll(EndpointTable& table);

struct ProviderPage {
    int status = 200;
    ServedFile file;
};

// The provider page at `path` for the order, which it marks paid (once; later visits find it paid):
// an HTML page for the Alipay page, a JSON confirmation for WeChat's. Nothing for another path; status
// 404 for an order that is unknown or of the other provider.
std::optional<ProviderPage> paymentPage(const std::string& path, const std::string& orderId, DonationLedger& ledger,
                                        const DemoCatalog& catalog);

// The amount text of an order read as yuan: decimal digits with an optional fraction ("50", "50.0"), at
// least 1; nothing otherwise. The maximum is checked apart, so that it has its own answer.
std::optional<double> orderAmount(const std::string& text);

}  // namespace DonationEndpoints
