/*
 * Turns the projects of each answer page into row models, either replacing the row list or
 * extending it.
 */
#include "Common/ProjectList/ProjectViewModel.h"

#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/Request/ProjectListModel.h"

void ProjectViewModel::refreshModel(const ProjectListModel& page) {
    // Clearing first means a first page never keeps rows left from earlier pages.
    projects_.clear();
    appendModel(page);
}

void ProjectViewModel::appendModel(const ProjectListModel& page) {
    for (const auto& project : page.data) projects_.push_back(ProjectCellModel::create(project));
}
