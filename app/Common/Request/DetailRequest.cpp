/*
 * Builds a GET for the project detail path, with the project's id as the "id" query parameter.
 */
#include "Common/Request/DetailRequest.h"

#include "Common/Request/ApiPaths.h"

DetailRequest::DetailRequest(const std::string& id) {
    setPath(getCharityProjectWithLatestNoticePath);
    setGetParams({{"id", id}});
}
