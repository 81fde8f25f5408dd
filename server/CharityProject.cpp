/*
 * Derives a project's display values: its picture names, its description with the base address
 * filled in, and its funding ratio.
 */
#include "CharityProject.h"

#include "BaseAddressTemplate.h"

std::vector<std::string> CharityProject::pictureNames() const {
    std::vector<std::string> names;
    for (int index = 1; index <= pictureCount; ++index) {
        std::string name = "project-" + id;
        // The first picture has no suffix: pictureCount 3 gives "project-P1", "project-P1-2" and
        // "project-P1-3"; a count of 0 or less gives none.
        if (index > 1) name += "-" + std::to_string(index);
        names.push_back(name);
    }
    return names;
}

std::string CharityProject::descriptionHTML(const std::string& baseURL) const {
    return fillBaseAddress(descriptionTemplate, baseURL);
}

// 2500 raised of 10000 gives 0.25; there is no cap, so an oversubscribed project goes past 1.
double CharityProject::progress() const { return targetAmount > 0 ? raisedAmount / targetAmount : 0; }
