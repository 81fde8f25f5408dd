/*
 * Opens the search screen or one category's project list by building the destination screen and
 * handing it to push on the given screen.
 */
#include "Common/PageJumpManager.h"
#include "Common/ProjectCategoryItem.h"
#include "Common/ProjectSortItem.h"
#include "Modules/Home/ProjectListViewController.h"
#include "Modules/Home/SearchViewController.h"

void PageJumpManager::goToSearchVC(UIViewController* vc) { push(vc, std::make_shared<SearchViewController>()); }

void PageJumpManager::goToProjectList(UIViewController* vc, const std::shared_ptr<ProjectCategoryItem>& category) {
    auto destination = std::make_shared<ProjectListViewController>();
    // A null category still opens a list, with an empty title and category name. The list always
    // starts sorted by newArrivalSortName.
    destination->setCategoryTitle(category ? category->title : "");
    destination->setCategoryName(category ? category->name : "");
    destination->setSortName(newArrivalSortName);
    push(vc, destination);
}
