/*
 * Supplies a category page's cache key and page request, both keyed by the category's name.
 */
#include "Modules/Home/HomeViewController.h"

#include "Common/CacheManager.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/Request/HomeProjectRequest.h"

std::shared_ptr<HomeViewController> HomeViewController::create(std::shared_ptr<ProjectCategoryItem> category) {
    auto page = std::make_shared<HomeViewController>();
    page->setCategory(std::move(category));
    return page;
}

std::string HomeViewController::categoryName() const { return category_ ? category_->name : std::string(); }

// Without a category the key is homeCacheKeyPre alone, the same for every category-less page.
std::string HomeViewController::cacheKey() const { return homeCacheKeyPre + categoryName(); }

std::shared_ptr<BaseRequest> HomeViewController::makePageRequest(int64_t pageStart) const {
    return std::make_shared<HomeProjectRequest>(categoryName(), pageStart, pageSize());
}
