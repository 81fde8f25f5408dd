#pragma once
#include <string>

#include "Foundation/NSObject.h"

// One picture of a description: its address and its size as the HTML states it.
class DetailContentImageCellModel : public NSObject {
public:
    DetailContentImageCellModel(std::string imageurl, float width, float height)
        : imageurl(std::move(imageurl)), width(width), height(height) {}

    std::string imageurl;
    float width;
    float height;
};
