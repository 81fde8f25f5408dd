#pragma once
#include <string>

#include "Foundation/NSObject.h"

// What a QQ share carries besides the text and image.
class ShareQQData : public NSObject {
public:
    int qqMessageType = 0;
    std::string url;
    std::string title;
};
