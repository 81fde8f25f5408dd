#pragma once

#include <string>

struct ProjectCategory {
    std::string name;   // the code the app sends as "categoryName"
    std::string title;  // the Chinese label
};
