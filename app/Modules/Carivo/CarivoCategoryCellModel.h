#pragma once
#include <memory>
#include <vector>

#include "Foundation/NSObject.h"

class ProjectCategoryItem;

// One row of category buttons of the Carivo tab: at most four categories, in server order.
class CarivoCategoryCellModel : public NSObject {
public:
    std::vector<std::shared_ptr<ProjectCategoryItem>> categorys;
};
