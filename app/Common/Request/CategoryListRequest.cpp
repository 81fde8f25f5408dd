/*
 * Sets the category list path; with no body the request goes as a GET.
 */
#include "Common/Request/CategoryListRequest.h"

#include "Common/Request/ApiPaths.h"

CategoryListRequest::CategoryListRequest() { setPath(getAllCategoriesPath); }
