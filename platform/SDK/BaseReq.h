#pragma once
#include <string>

#include "Foundation/NSObject.h"

// A request that the app sends to the WeChat client.
class BaseReq : public NSObject {
public:
    int type = 0;
    std::string openID;
};
