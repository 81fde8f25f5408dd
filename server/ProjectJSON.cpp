#include "ProjectJSON.h"

std::string ProjectJSON::pictureURL(const std::string& baseURL, const std::string& pictureName)
{
    return baseURL + "/images/" + pictureName + ".png";
}

nlohmann::ordered_json ProjectJSON::attachments(const CharityProject& project, const std::string& baseURL)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& name : project.pictureNames())
        list.push_back({{"filePath", pictureURL(baseURL, name)}});
    return list;
}

nlohmann::ordered_json ProjectJSON::listItem(const CharityProject& project, const std::string& baseURL)
{
    nlohmann::ordered_json item;
    item["id"] = project.id;
    item["title"] = project.title;
    item["summary"] = project.summary;
    item["status"] = project.status;
    item["categoryName"] = project.categoryName;
    item["organization"] = project.organization;
    item["publishDate"] = project.publishDate;
    item["targetAmount"] = project.targetAmount;
    item["raisedAmount"] = project.raisedAmount;
    // The list cell's "已捐金额" is the amount the project has raised so far.
    item["myTotalDonationAmount"] = project.raisedAmount;
    item["myTotalDonationCount"] = 0;
    item["totalDonationCount"] = project.totalDonationCount;
    item["attachments"] = attachments(project, baseURL);
    return item;
}

nlohmann::ordered_json ProjectJSON::listItems(const std::vector<const CharityProject*>& projects, const std::string& baseURL)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const CharityProject* project : projects)
        list.push_back(listItem(*project, baseURL));
    return list;
}
