/*
 * Builds a GET for the notice path, with the notice's id as the "id" query parameter.
 */
#include "Common/Request/NoticeDetailRequest.h"

#include "Common/Request/ApiPaths.h"

NoticeDetailRequest::NoticeDetailRequest(const std::string& id) {
    setPath(getCharityProjectNoticePath);
    setGetParams({{"id", id}});
}
