#pragma once

#include <string>

// One part of a multipart/form-data body.
struct FormPart {
    std::string filename;     // empty for a text field
    std::string contentType;  // as the part's header gives it, may be empty
    std::string content;
};
