#pragma once
#include <string>

#include "Common/XPModel.h"

// The sort code the app sends where the screens choose no sort.
inline const std::string newArrivalSortName = "NEW_ARRIVAL";

// A sort order of the project list: the "orderType" code and the label shown.
class ProjectSortItem : public XPModel {
public:
    ProjectSortItem();

    std::string name;
    std::string title;
};
