/*
 * Builds a GET for the hot-and-stuck path, with the category name and the page start and size in
 * the query, the numbers as decimal text.
 */
#include "Common/Request/HotspotRequest.h"

#include "Common/Request/ApiPaths.h"

HotspotRequest::HotspotRequest(const std::string& categoryName, int64_t pageStart, int64_t pageSize) {
    setPath(getHotAndStickProjectsPath);
    setGetParams({{"categoryName", categoryName},
                  {"pageStart", std::to_string(pageStart)},
                  {"pageSize", std::to_string(pageSize)}});
}
