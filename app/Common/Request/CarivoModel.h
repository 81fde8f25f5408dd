#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseModel.h"
#include "Common/ProjectCategoryItem.h"

// The answer of "app/getCharityProjectDonationSummaryWithCategories": the platform's figures and its
// project categories. The key "catgories" is spelled as the platform spells it.
class CarivoModel : public BaseModel {
public:
    CarivoModel();
    // False when the value is not a JSON object; a missing or mistyped "catgories" leaves the list empty.
    bool parseWithJsonObject(const JSON& value) override;

    std::string currentDate;
    NSNumber projectCount = NSNumber::numberWithInteger(0);
    NSNumber donationCount = NSNumber::numberWithInteger(0);
    NSNumber donationAmount = NSNumber::numberWithDouble(0.0);
    std::vector<std::shared_ptr<ProjectCategoryItem>> catgories;
};
