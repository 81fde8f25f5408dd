#pragma once
#include <string>

#include "Foundation/NSObject.h"

// What a Qzone share carries besides the text and image.
class ShareQzoneData : public NSObject {
public:
    std::string url;
    std::string title;
};
