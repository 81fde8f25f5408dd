/*
 * Turns HomeModel answers into banner items and list rows.
 */
#include "Modules/Home/HomeViewModel.h"

#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/Request/HomeModel.h"
#include "Modules/Home/HomeTopViewModel.h"

void HomeViewModel::refreshModel(const HomeModel& model) {
    // Both lists are cleared first, so a refreshed first page replaces what an earlier refresh
    // showed instead of adding to it.
    topViewModels.clear();
    projects.clear();
    for (const auto& project : model.recommendedCharityProjects)
        topViewModels.push_back(HomeTopViewModel::create(project));
    appendModel(model);
}

void HomeViewModel::appendModel(const HomeModel& model) {
    for (const auto& project : model.charityProjects) projects.push_back(ProjectCellModel::create(project));
}
