#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CharityProject.h"

class DonationLedger;

// Projects as the list answers carry them. The raised amount and the number of donations are the
// project's seeded ones plus the paid donations of the ledger, when one is given; "myTotalDonationCount"
// is the number of paid donations of `viewerId` to the project (0 when nobody signed in).
class ProjectJSON {
public:
    static std::string pictureURL(const std::string& baseURL, const std::string& pictureName);
    static nlohmann::ordered_json attachments(const CharityProject& project, const std::string& baseURL);
    static nlohmann::ordered_json listItem(const CharityProject& project, const std::string& baseURL,
                                           const DonationLedger* ledger = nullptr, const std::string& viewerId = "");
    static nlohmann::ordered_json listItems(const std::vector<const CharityProject*>& projects,
                                            const std::string& baseURL, const DonationLedger* ledger = nullptr);

    static double raisedAmount(const CharityProject& project, const DonationLedger* ledger);
    static int totalDonationCount(const CharityProject& project, const DonationLedger* ledger);
};
