#pragma once
#include <string>

#include "Common/XPModel.h"

// One file attached to a project; the first one is the project's picture.
class Attachment : public XPModel {
public:
    Attachment();

    // The file's address, used unchanged as an image address.
    std::string filePath;
};
