#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Common/BaseModel.h"
#include "Common/ProjectCategoryItem.h"

// The answer of "app/getHome": the search hint and the home tab's categories, the hot-spot
// category ("HOTSPOT-CARE", "热点") always first.
class HomeResponse : public BaseModel {
public:
    HomeResponse();
    bool parseWithJsonObject(const JSON& value) override;

    std::string randomProjectTitle;
    std::vector<std::shared_ptr<ProjectCategoryItem>> categories;
};
