#pragma once
#include <string>

#include "Foundation/NSObject.h"

// The avatar row of the profile screen.
class ChangeUserFaceCellModel : public NSObject {
public:
    std::string title;
    std::string userFace;  // the avatar picture's address
};
