#pragma once

#include <string>
#include <vector>

// One charity project of the demo data set. Picture and content addresses are kept as names and
// turned into full addresses with the server's base address when an answer is written.
struct CharityProject {
    std::string id;
    std::string categoryName;
    std::string title;
    std::string summary;
    std::string status;          // "RAISING", "EXECUTING" or "FINISHED"
    std::string organization;    // the name of the organization that runs it
    std::string organizationId;  // and its identifier ("ORG-<n>")
    std::string publishDate;     // "yyyy-MM-dd"
    int publishDay = 0;          // days since the data set's epoch; larger is newer
    double targetAmount = 0;     // yuan
    double raisedAmount = 0;     // yuan, may carry a fraction
    int totalDonationCount = 0;
    bool stick = false;               // pinned on the hot-spot page's banner
    int pictureCount = 1;             // pictures "project-<id>.png", "project-<id>-2.png", ...
    std::string descriptionTemplate;  // HTML; "{{BASE}}" stands for the server's base address

    std::vector<std::string> pictureNames() const;  // "project-<id>", "project-<id>-2", ...
    std::string descriptionHTML(const std::string& baseURL) const;
    double progress() const;  // raised / target, 0 when the target is 0
};
