/*
 * Builds a GET for the fund path, with the fund's id as the "id" query parameter.
 */
#include "Common/Request/FundRequest.h"

#include "Common/Request/ApiPaths.h"

FundRequest::FundRequest(const std::string& id) {
    setPath(getCharityFundPath);
    setGetParams({{"id", id}});
}
