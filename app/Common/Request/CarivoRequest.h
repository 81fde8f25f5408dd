#pragma once
#include "Common/Request/BaseRequest.h"

// GET "app/getCharityProjectDonationSummaryWithCategories", without parameters.
class CarivoRequest : public BaseRequest {
public:
    CarivoRequest();
};
