/*
 * Copies the shown fields out of a banner project. A null project leaves every text empty and
 * topModel null.
 */
#include "Modules/Home/HomeTopViewModel.h"

#include "Common/Request/ProjectItem.h"

HomeTopViewModel::HomeTopViewModel(std::shared_ptr<ProjectItem> project) : topModel(std::move(project)) {
    if (!topModel) return;
    imageURLString = topModel->firstImageUrl().value_or("");
    title = topModel->title;
    desc = topModel->summary;
    status = topModel->status;
}

std::shared_ptr<HomeTopViewModel> HomeTopViewModel::create(std::shared_ptr<ProjectItem> topModel) {
    return std::make_shared<HomeTopViewModel>(std::move(topModel));
}
