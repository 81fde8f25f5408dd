/*
 * Builds the GET for one list page, with the page start and size turned into decimal text; for
 * example, 0 and 20 become "0" and "20".
 */
#include "Common/Request/ProjectListRequest.h"

#include "Common/Request/ApiPaths.h"

ProjectListRequest::ProjectListRequest(const std::string& categoryName, const std::string& orderType, int64_t pageStart,
                                       int64_t pageSize, const std::string& searchText) {
    setPath(getCharityProjectsByCategoryPath);
    setGetParams({{"categoryName", categoryName},
                  {"orderType", orderType},
                  {"pageStart", std::to_string(pageStart)},
                  {"pageSize", std::to_string(pageSize)},
                  {"searchText", searchText}});
}
