#pragma once

#include <string>
#include <vector>

#include "CharityProject.h"

// The sort orders of the project list, by the code the app sends as "orderType".
class ProjectOrder {
public:
    struct Choice {
        std::string name;
        std::string title;
    };

    static const std::string newArrival;  // "NEW_ARRIVAL", newest first; also the fallback for unknown codes

    static const std::vector<Choice>& choices();
    // Sorts in place; ties keep the catalogue's order.
    static void sort(std::vector<const CharityProject*>& projects, const std::string& orderType);
};
