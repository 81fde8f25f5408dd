#pragma once
#include "Common/BaseModel.h"

// Paging fields of list answers.
class PageModel : public BaseModel {
public:
    PageModel();

    NSNumber totalCount = NSNumber::numberWithInteger(0);
    NSNumber isEnd = NSNumber::numberWithBool(false);
};
