#pragma once

#include "EndpointTable.h"

// The platform's figures for the Carivo tab: projects, donations and the amount given, with the categories.
namespace DonationSummaryEndpoints {

void registerAll(EndpointTable& table);

}  // namespace DonationSummaryEndpoints
