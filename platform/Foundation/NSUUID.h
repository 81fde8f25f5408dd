#pragma once
#include <string>

class NSUUID {
public:
    // A fresh random (version 4) identifier in upper case, "8-4-4-4-12" hexadecimal digits.
    static std::string UUIDString();
};
