/*
 * Parses a home or hot-spot page into two project lists and the "hasMore" flag, merging four
 * answer arrays into them in pairs.
 */
#include "Common/Request/HomeModel.h"

HomeModel::HomeModel() { registerField("hasMore", &hasMore); }

bool HomeModel::parseWithJsonObject(const JSON& value) {
    if (!BaseModel::parseWithJsonObject(value)) return false;
    ProjectItem::appendProjects(value, "recommendedCharityProjects", recommendedCharityProjects);
    ProjectItem::appendProjects(value, "charityProjects", charityProjects);
    // Goes after the recommended call, so stuck projects follow the recommended ones in the banner
    // list; the same order puts hot projects after the charity ones.
    ProjectItem::appendProjects(value, "stickCharityProjects", recommendedCharityProjects);
    ProjectItem::appendProjects(value, "hotCharityProjects", charityProjects);
    return true;
}
