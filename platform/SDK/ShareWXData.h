#pragma once
#include <string>

#include "Foundation/NSObject.h"

// What a WeChat chat or Moments share carries besides the text and image.
class ShareWXData : public NSObject {
public:
    std::string title;
    int wxMessageType = 0;
    std::string url;
};
