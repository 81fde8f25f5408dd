#pragma once
#include <memory>
#include <vector>

#include "Common/PageModel.h"
#include "Common/Request/ProjectItem.h"

// One page of the project list (also the followed- and supported-project lists).
class ProjectListModel : public PageModel {
public:
    ProjectListModel() = default;
    bool parseWithJsonObject(const JSON& value) override;

    std::vector<std::shared_ptr<ProjectItem>> data;
};
