#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSObject.h"

class FundModel;

// What the fund screen shows: its name as the title, then the organization row
// (FundOrganizationCellModel) and one row per paragraph or picture of the description.
class FundViewModel : public NSObject {
public:
    void refreshModel(const FundModel& model);

    std::string title;
    std::vector<std::shared_ptr<NSObject>> contents;
};
