/*
 * Builds the platform-wide summary answer. totals() adds the fixed figures of the catalog's
 * projects to the paid orders in the ledger, and the handler puts them into one success answer
 * with today's date and the category list.
 */
#include "DonationSummaryEndpoints.h"

#include <ctime>
#include <string>

#include "ApiAnswer.h"
#include "DemoCatalog.h"
#include "DonationLedger.h"

namespace DonationSummaryEndpoints {

namespace {

struct Totals {
    int projectCount = 0;
    long long donationCount = 0;
    double donationAmount = 0;
};

Totals totals(const DemoCatalog& catalog, const DonationLedger& donations) {
    Totals result;
    result.projectCount = static_cast<int>(catalog.projects().size());
    for (const auto& project : catalog.projects()) {
        result.donationCount += project.totalDonationCount;
        result.donationAmount += project.raisedAmount;
    }
    // Each paid order in the ledger adds one donation and its amount on top of the catalog
    // figures; unpaid orders are not counted.
    for (const auto& order : donations.paidOrders()) {
        result.donationCount += 1;
        result.donationAmount += order.amount;
    }
    return result;
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    // The date is in the server's local time zone; if strftime cannot fill the buffer the date
    // comes back empty.
    return std::strftime(text, sizeof text, "%Y-%m-%d", &local) > 0 ? text : "";
}

}  // namespace

// "currentDate" (today, "yyyy-MM-dd"), "projectCount", "donationCount", "donationAmount" and "catgories"
// ({"name", "title"}, as the platform spells the key). The counts are those of the demo projects plus
// every donation paid through the ledger.
nlohmann::ordered_json getCharityProjectDonationSummaryWithCategories(const EndpointRequest& request) {
    const Totals figures = totals(request.catalog, request.donations);
    nlohmann::ordered_json categories = nlohmann::ordered_json::array();
    for (const auto& category : request.catalog.categories())
        categories.push_back({{"name", category.name}, {"title", category.title}});

    auto answer = ApiAnswer::success();
    answer["currentDate"] = today();
    answer["projectCount"] = figures.projectCount;
    answer["donationCount"] = figures.donationCount;
    answer["donationAmount"] = figures.donationAmount;
    answer["catgories"] = categories;
    return answer;
}

void registerAll(EndpointTable& table) {
    // With UserPolicy::None the figures are the same for every caller and the access token is not
    // looked at.
    table.add("app/getCharityProjectDonationSummaryWithCategories", UserPolicy::None,
              getCharityProjectDonationSummaryWithCategories);
}

}  // namespace DonationSummaryEndpoints
