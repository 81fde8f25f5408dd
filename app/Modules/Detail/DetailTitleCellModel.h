#pragma once
#include <string>

#include "Common/Request/DetailModel.h"
#include "Foundation/NSObject.h"

// The title row: the project title and its state (running unless set otherwise).
class DetailTitleCellModel : public NSObject {
public:
    explicit DetailTitleCellModel(std::string title) : title(std::move(title)) {}

    std::string title;
    DetailStatus status = DetailStatus::Published;
};
