#pragma once
#include <memory>
#include <vector>

#include "Foundation/NSObject.h"

class ProjectCellModel;
class ProjectListModel;

// The rows of a paged project list: one display model per project of the pages read so far.
class ProjectViewModel : public NSObject {
public:
    ProjectViewModel() = default;

    const std::vector<std::shared_ptr<ProjectCellModel>>& projects() const { return projects_; }

    // Replaces the rows by those of the page (a first page).
    virtual void refreshModel(const ProjectListModel& page);
    // Appends the rows of the page, in answer order (a further page).
    virtual void appendModel(const ProjectListModel& page);

private:
    std::vector<std::shared_ptr<ProjectCellModel>> projects_;
};
