#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CharityProject.h"

// Projects as the list answers carry them.
class ProjectJSON {
public:
    static std::string pictureURL(const std::string& baseURL, const std::string& pictureName);
    static nlohmann::ordered_json attachments(const CharityProject& project, const std::string& baseURL);
    static nlohmann::ordered_json listItem(const CharityProject& project, const std::string& baseURL);
    static nlohmann::ordered_json listItems(const std::vector<const CharityProject*>& projects, const std::string& baseURL);
};
