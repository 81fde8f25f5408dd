#pragma once
#include <string>

#include "Foundation/NSObject.h"

// The title row's texts, shown as the server sent them.
class NoticeDetailTitleCellModel : public NSObject {
public:
    NoticeDetailTitleCellModel(std::string title, std::string date, std::string publisher)
        : title(std::move(title)), date(std::move(date)), publisher(std::move(publisher)) {}

    std::string title;
    std::string date;
    std::string publisher;
};
