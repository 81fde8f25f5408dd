/*
 * Builds a GET for the home projects path; the page start and size go into the query as decimal
 * text, so a size of 20 is sent as "20".
 */
#include "Common/Request/HomeProjectRequest.h"

#include "Common/Request/ApiPaths.h"

HomeProjectRequest::HomeProjectRequest(const std::string& categoryName, int64_t pageStart, int64_t pageSize) {
    setPath(getHomeProjectsPath);
    setGetParams({{"categoryName", categoryName},
                  {"pageStart", std::to_string(pageStart)},
                  {"pageSize", std::to_string(pageSize)}});
}
