#pragma once
#include <memory>
#include <vector>

#include "Foundation/NSObject.h"

class HomeModel;
class HomeTopViewModel;
class ProjectCellModel;

// What a home page shows: the banner items of its first page and the rows of every page read so far.
class HomeViewModel : public NSObject {
public:
    HomeViewModel() = default;

    std::vector<std::shared_ptr<HomeTopViewModel>> topViewModels;
    std::vector<std::shared_ptr<ProjectCellModel>> projects;

    // Replaces the banner items and the rows by those of the page (a first page).
    virtual void refreshModel(const HomeModel& model);
    // Appends the rows of the page, in answer order; the banner stays (a further page).
    virtual void appendModel(const HomeModel& model);
};
