#pragma once
#include <string>

#include "Foundation/NSObject.h"

// One paragraph of a description; may hold "<strong>" runs.
class DetailContentTextCellModel : public NSObject {
public:
    explicit DetailContentTextCellModel(std::string text) : text(std::move(text)) {}

    std::string text;
};
