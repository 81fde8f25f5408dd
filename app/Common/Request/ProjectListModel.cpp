/*
 * Reads the page fields first, then appends the projects under "data".
 */
#include "Common/Request/ProjectListModel.h"

bool ProjectListModel::parseWithJsonObject(const JSON& value) {
    if (!PageModel::parseWithJsonObject(value)) return false;
    ProjectItem::appendProjects(value, "data", data);
    return true;
}
