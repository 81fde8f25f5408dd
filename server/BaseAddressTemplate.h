#pragma once

#include <string>

// The demo HTML texts write "{{BASE}}" where the server's own address belongs; this fills it in.
std::string fillBaseAddress(const std::string& htmlTemplate, const std::string& baseURL);
