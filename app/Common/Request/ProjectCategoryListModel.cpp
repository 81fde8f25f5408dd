/*
 * Parses the category list answer and, when it succeeds, saves the items with NSKeyedArchiver at
 * the path ProjectCategoryManager gives, where the project tab reads them.
 */
#include "Common/Request/ProjectCategoryListModel.h"

#include "Common/ProjectCategoryManager.h"
#include "Foundation/NSKeyedArchiver.h"
#include "Foundation/NSLog.h"

bool ProjectCategoryListModel::parseWithJsonObject(const JSON& value) {
    if (!BaseModel::parseWithJsonObject(value)) return false;
    auto found = value.find("data");
    // Without a "data" array nothing is archived, so the previous archive stays in place.
    if (found == value.end() || !found->is_array()) return true;
    for (const auto& element : *found) {
        auto item = std::make_shared<ProjectCategoryItem>();
        if (item->parseWithJsonObject(element)) categoryList.push_back(std::move(item));
    }
    // A failed answer never replaces the list the project tab will read.
    if (success.boolValue()) writeArchive();
    return true;
}

void ProjectCategoryListModel::writeArchive() const {
    auto path = ProjectCategoryManager::categoryArchivePath();
    // Without an archive path nothing is saved and nothing is logged.
    if (!path) return;
    registerArchivableClasses();
    ArchiveValue::Array list;
    list.reserve(categoryList.size());
    for (const auto& item : categoryList) list.emplace_back(item);
    // A failed write is only logged; the parse has already returned its result path and still
    // reports true.
    if (!NSKeyedArchiver::archiveRootObject(ArchiveValue(std::move(list)), *path))
        NSLog("The category list could not be written to " + *path + "; it is written again with the next answer.");
}
