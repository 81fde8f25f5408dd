#pragma once
#include "Common/Request/BaseRequest.h"

// The home tab's categories and search hint ("app/getHome"); read the answer with HomeResponse.
class HomeRequest : public BaseRequest {
public:
    HomeRequest();
};
