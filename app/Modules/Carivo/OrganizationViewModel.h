#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSObject.h"

class OrganizationFundsHeaderViewModel;
class OrganizationModel;

// What the organization screen shows: its name as the title, the funds header and one row per paragraph
// or picture of the description (DetailContentTextCellModel or DetailContentImageCellModel), in order.
class OrganizationViewModel : public NSObject {
public:
    // Takes the title, the funds (also when there are none) and the description rows of the answer.
    void refreshModel(const OrganizationModel& model);

    std::string title;
    std::shared_ptr<OrganizationFundsHeaderViewModel> headerViewModel;
    std::vector<std::shared_ptr<NSObject>> contents;
};
