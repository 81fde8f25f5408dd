#pragma once
#include <string>

#include "Common/BaseModel.h"

// The answer of the avatar upload: "data" is the address under which the platform stored the picture.
class UpdateMyFaceModel : public BaseModel {
public:
    UpdateMyFaceModel();

    std::string data;
};
