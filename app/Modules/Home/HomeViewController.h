#pragma once
#include <memory>
#include <string>

#include "Modules/Home/HomePagedListViewController.h"

class ProjectCategoryItem;

// A category page of the home tab: the projects of one category ("app/getHomeProjects"), its first
// page stored under "homeCacheKeyPre" + the category's name. The owner sets the category before the
// view loads.
class HomeViewController : public HomePagedListViewController {
public:
    HomeViewController() = default;
    static std::shared_ptr<HomeViewController> create(std::shared_ptr<ProjectCategoryItem> category);

    std::shared_ptr<ProjectCategoryItem> category() const { return category_; }
    void setCategory(std::shared_ptr<ProjectCategoryItem> category) { category_ = std::move(category); }

    std::string cacheKey() const override;

protected:
    std::shared_ptr<BaseRequest> makePageRequest(int64_t pageStart) const override;

private:
    // The code sent to the platform; empty without a category.
    std::string categoryName() const;

    std::shared_ptr<ProjectCategoryItem> category_;
};
