#pragma once
#include <memory>
#include <vector>

#include "Common/BaseModel.h"
#include "Common/Request/ProjectItem.h"

// A home category page or the hot-spot page: banner projects, row projects and whether more follow.
class HomeModel : public BaseModel {
public:
    HomeModel();
    // Banner: recommended then stuck projects; rows: charity then hot projects, each in answer order.
    bool parseWithJsonObject(const JSON& value) override;

    std::vector<std::shared_ptr<ProjectItem>> recommendedCharityProjects;
    std::vector<std::shared_ptr<ProjectItem>> charityProjects;
    NSNumber hasMore = NSNumber::numberWithBool(false);
};
