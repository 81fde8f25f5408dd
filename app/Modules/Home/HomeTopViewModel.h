#pragma once
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

class ProjectItem;

// One banner item of a home page: the picture address and title shown, and the project behind it.
class HomeTopViewModel : public NSObject {
public:
    explicit HomeTopViewModel(std::shared_ptr<ProjectItem> topModel);
    static std::shared_ptr<HomeTopViewModel> create(std::shared_ptr<ProjectItem> topModel);

    // The project's first attachment, or "" when it has none.
    std::string imageURLString;
    std::string title;
    std::string desc;
    std::string status;
    // Handed on when the item is tapped.
    std::shared_ptr<ProjectItem> topModel;
};
