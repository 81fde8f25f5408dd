#pragma once
#include <string>

#include "Foundation/NSObject.h"

// The count row: the amount collected, with its unit "元", and the number of supporters.
class DetailCountCellModel : public NSObject {
public:
    DetailCountCellModel(const std::string& collectionCount, std::string supportCount)
        : collectionCount(collectionCount + "元"), supportCount(std::move(supportCount)) {}

    std::string collectionCount;
    std::string supportCount;
};
