#pragma once

#include <vector>

#include "CharityProject.h"
#include "ProjectCategory.h"

// The fixed demo data set: eight categories and 170 projects, generated deterministically.
class DemoSeed {
public:
    static std::vector<ProjectCategory> categories();
    static std::vector<CharityProject> projects();
};
