#pragma once
#include <memory>
#include <vector>

#include "Common/ProjectSortItem.h"
#include "Foundation/NSObject.h"

// The sort orders of the project list, read once from the bundle's "ProjectListSortType.plist"
// (an array of dictionaries with "name" and "title"); the first is the default.
class ProjectSortTypeManager : public NSObject {
public:
    static std::shared_ptr<ProjectSortTypeManager> defaultManager();

    const std::vector<std::shared_ptr<ProjectSortItem>>& sorts() const { return sorts_; }

    // Forgets the shared instance so that the next defaultManager() reads the resource again (tests).
    static void resetForTesting();

    static constexpr const char* kResourceName = "ProjectListSortType";

    ProjectSortTypeManager() = default;

private:
    void loadSorts();

    std::vector<std::shared_ptr<ProjectSortItem>> sorts_;
};
