#pragma once
#include <string>

#include "Foundation/NSObject.h"

// A caption-and-text row (the organization and the latest notice).
class DetailTitleTextCellModel : public NSObject {
public:
    DetailTitleTextCellModel(std::string title, std::string text) : title(std::move(title)), text(std::move(text)) {}

    std::string title;
    std::string text;
};
