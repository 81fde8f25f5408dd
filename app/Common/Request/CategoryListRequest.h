#pragma once
#include "Common/Request/BaseRequest.h"

// The full category list ("app/getAllCategories"); read the answer with ProjectCategoryListModel.
class CategoryListRequest : public BaseRequest {
public:
    CategoryListRequest();
};
