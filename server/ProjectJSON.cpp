/*
 * Builds the JSON of projects for list answers. listItems maps listItem over the pointers.
 * listItem combines the seeded project fields with ledger totals, through raisedAmount and
 * totalDonationCount, and with picture addresses, through attachments.
 */
#include "ProjectJSON.h"

#include "DonationLedger.h"

std::string ProjectJSON::pictureURL(const std::string& baseURL, const std::string& pictureName) {
    return baseURL + "/images/" + pictureName + ".png";
}

nlohmann::ordered_json ProjectJSON::attachments(const CharityProject& project, const std::string& baseURL) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // One {"filePath": url} object per picture name, in the project's order, and an empty array
    // when it has none.
    for (const auto& name : project.pictureNames()) list.push_back({{"filePath", pictureURL(baseURL, name)}});
    return list;
}

double ProjectJSON::raisedAmount(const CharityProject& project, const DonationLedger* ledger) {
    // Without a ledger the seeded figure stands alone. With one, a seeded 500 and 200 paid through
    // the ledger give 700.
    return project.raisedAmount + (ledger ? ledger->paidAmountForProject(project.id) : 0);
}

int ProjectJSON::totalDonationCount(const CharityProject& project, const DonationLedger* ledger) {
    return project.totalDonationCount + (ledger ? ledger->paidCountForProject(project.id) : 0);
}

nlohmann::ordered_json ProjectJSON::listItem(const CharityProject& project, const std::string& baseURL,
                                             const DonationLedger* ledger, const std::string& viewerId) {
    nlohmann::ordered_json item;
    item["id"] = project.id;
    item["title"] = project.title;
    item["summary"] = project.summary;
    item["status"] = project.status;
    item["categoryName"] = project.categoryName;
    item["organization"] = project.organization;
    item["publishDate"] = project.publishDate;
    item["targetAmount"] = project.targetAmount;
    item["raisedAmount"] = raisedAmount(project, ledger);
    // The list cell's "已捐金额" is the amount the project has raised so far.
    item["myTotalDonationAmount"] = raisedAmount(project, ledger);
    // Zero without a ledger or without a viewer id, so an anonymous list never counts anyone's
    // donations.
    item["myTotalDonationCount"] =
        ledger && !viewerId.empty() ? ledger->paidCountOfUserForProject(viewerId, project.id) : 0;
    item["totalDonationCount"] = totalDonationCount(project, ledger);
    item["attachments"] = attachments(project, baseURL);
    return item;
}

nlohmann::ordered_json ProjectJSON::listItems(const std::vector<const CharityProject*>& projects,
                                              const std::string& baseURL, const DonationLedger* ledger) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // No viewer id is passed, so every item's myTotalDonationCount is 0 here.
    for (const CharityProject* project : projects) list.push_back(listItem(*project, baseURL, ledger));
    return list;
}
