/*
 * UTF-16 ranges as a location and length, with helpers to build one and find its end.
 */
#pragma once
#include <cstddef>
#include <cstdint>

// A range of UTF-16 code units.
struct NSRange {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const NSRange&) const = default;
};

inline constexpr size_t NSNotFound = static_cast<size_t>(INT64_MAX);

inline NSRange NSMakeRange(size_t location, size_t length) { return {location, length}; }
// Exclusive end: {3, 4} gives 7.
inline size_t NSMaxRange(NSRange range) { return range.location + range.length; }
