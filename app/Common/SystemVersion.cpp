/*
 * Reads the device's system version into three numeric fields and compares them with a wanted
 * version. The layout-margin check is one such comparison.
 */
#include "Common/SystemVersion.h"

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>

#include "UIKit/UIDevice.h"

namespace {

// The version is split at dots, and fields past the third are dropped. strtol takes each field's
// leading decimal digits, so "8.4.1" gives {8,4,1} and "9" leaves {9,0,0}.
std::array<long, 3> versionFields(const std::string& version) {
    std::array<long, 3> fields{0, 0, 0};
    std::istringstream stream(version);
    std::string field;
    for (size_t i = 0; i < fields.size() && std::getline(stream, field, '.'); ++i) {
        fields[i] = std::strtol(field.c_str(), nullptr, 10);
    }
    return fields;
}

}  // namespace

bool systemVersionAtLeast(long major, long minor, long patch) {
    // std::array's >= compares field by field, so {8,10,0} >= {8,4,1} because 10 > 4 at the second
    // field.
    return versionFields(UIDevice::currentDevice()->systemVersion()) >= std::array<long, 3>{major, minor, patch};
}

bool systemHasLayoutMargins() { return systemVersionAtLeast(8); }
