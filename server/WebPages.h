#pragma once

#include <optional>
#include <string>

#include "ServedFile.h"

// The small Chinese pages the app's web screens show: "/help.html" and "/about.html".
class WebPages {
public:
    static std::optional<ServedFile> page(const std::string& path);
};
