/*
 * Sets the home path; with no body the request goes as a GET.
 */
#include "Common/Request/HomeRequest.h"

#include "Common/Request/ApiPaths.h"

HomeRequest::HomeRequest() { setPath(getHomePath); }
