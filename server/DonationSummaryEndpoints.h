#pragma once

#include "EndpointTable.h"

// The platform's figures for the Carivo tab: projects, donations and the amount given, with the categories.
namespace DonationSummaryEndpoints {

void registerAll(EndpointTable& table);

// "currentDate" (today, "yyyy-MM-dd"), "projectCount", "donationCount", "donationAmount" and "catgories"
// ({"name", "title"}, as the platform spells the key). The counts are those of the demo projects plus
// every donation paid through the ledger.
nlohmann::ordered_json getCharityProjectDonationSummaryWithCategories(const EndpointRequest& request);

}  // namespace DonationSummaryEndpoints
