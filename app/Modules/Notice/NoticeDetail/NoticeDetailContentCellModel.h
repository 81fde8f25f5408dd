#pragma once
#include <string>

#include "Foundation/NSObject.h"

// The notice text row's text, shown as plain text.
class NoticeDetailContentCellModel : public NSObject {
public:
    explicit NoticeDetailContentCellModel(std::string text) : text(std::move(text)) {}

    std::string text;
};
