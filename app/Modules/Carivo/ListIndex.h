#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Indexes taken from taps, tags, tables and server lists are checked before use.

// True when the index names an element of a list of that size.
inline bool isValidIndex(size_t size, int64_t index) { return index >= 0 && static_cast<uint64_t>(index) < size; }

// The element at the index; nullptr when the index is out of range.
template <class T>
std::shared_ptr<T> elementAtIndex(const std::vector<std::shared_ptr<T>>& list, int64_t index) {
    return isValidIndex(list.size(), index) ? list[static_cast<size_t>(index)] : nullptr;
}
