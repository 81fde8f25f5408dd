#pragma once
#include <string>

#include "Common/XPModel.h"

// One cooperating organization of the list answer; only JSON strings reach the fields.
class CooperateModel : public XPModel {
public:
    CooperateModel();

    std::string id;    // handed to the organization screen
    std::string name;  // shown under the logo
    std::string logo;  // address of the logo picture
};
