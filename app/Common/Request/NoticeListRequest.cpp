/*
 * Builds a GET for the project notices path, with the project id and the page start and size in
 * the query, the numbers as decimal text.
 */
#include "Common/Request/NoticeListRequest.h"

#include "Common/Request/ApiPaths.h"

NoticeListRequest::NoticeListRequest(const std::string& projectId, int64_t pageStart, int64_t pageSize) {
    setPath(getCharityProjectNoticesPath);
    setGetParams(
        {{"projectId", projectId}, {"pageStart", std::to_string(pageStart)}, {"pageSize", std::to_string(pageSize)}});
}
