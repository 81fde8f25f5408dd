#pragma once
#include <memory>
#include <vector>

#include "Common/BaseModel.h"
#include "Common/ProjectCategoryItem.h"

// The answer of "app/getAllCategories". Parsing an answer whose "success" is true and whose "data" is
// an array replaces the category archive (ProjectCategoryManager::categoryArchivePath) with that list.
class ProjectCategoryListModel : public BaseModel {
public:
    ProjectCategoryListModel() = default;
    bool parseWithJsonObject(const JSON& value) override;

    std::vector<std::shared_ptr<ProjectCategoryItem>> categoryList;

private:
    void writeArchive() const;
};
