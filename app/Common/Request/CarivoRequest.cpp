/*
 * Sets the summary path; with no body the request goes as a GET.
 */
#include "Common/Request/CarivoRequest.h"

#include "Common/Request/ApiPaths.h"

CarivoRequest::CarivoRequest() { setPath(getCharityProjectDonationSummaryWithCategoriesPath); }
