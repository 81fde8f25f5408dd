#pragma once
#include <string>

#include "Foundation/NSObject.h"

// A text row of the profile screen: the title and the value shown at the right.
class ChangeUserNickNameCellModel : public NSObject {
public:
    std::string title;
    std::string text;
};
