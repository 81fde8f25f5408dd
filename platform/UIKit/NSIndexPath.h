#pragma once
#include <compare>
#include <cstdint>
#include <string>

// A row in a section of a table. A value: compared section first, then row.
struct NSIndexPath {
    int64_t section = 0;
    int64_t row = 0;

    static NSIndexPath indexPathForRow(int64_t row, int64_t section) { return NSIndexPath{section, row}; }

    auto operator<=>(const NSIndexPath&) const = default;
    bool operator==(const NSIndexPath&) const = default;

    // "{section, row}"
    std::string description() const { return "{" + std::to_string(section) + ", " + std::to_string(row) + "}"; }
};
