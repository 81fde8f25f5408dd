#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Common/Request/AttachmentsModel.h"

// One project as every list answer carries it.
class ProjectItem : public AttachmentsModel {
public:
    ProjectItem();

    std::string id;
    std::string title;
    std::string summary;
    std::string followingId;  // the user's follow of the project, in the followed-projects list
    std::string status;
    NSNumber myTotalDonationAmount = NSNumber::numberWithInteger(0);  // yuan, may carry a fraction
    NSNumber myTotalDonationCount = NSNumber::numberWithInteger(0);
    NSNumber totalDonationCount = NSNumber::numberWithInteger(0);

    // Appends a project for every element of object[key] that parses (a JSON object); a missing key or
    // a value that is not an array leaves the list as it is.
    static void appendProjects(const JSON& object, const std::string& key,
                               std::vector<std::shared_ptr<ProjectItem>>& list);
};
