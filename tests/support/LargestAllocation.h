#pragma once
#include <cstddef>

// The largest single block allocated, on any thread and by any library, while one of these is alive.
// Only a build with AddressSanitizer can see allocations: elsewhere isAvailable() is false and bytes() 0.
class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    static bool isAvailable();
    size_t bytes() const;
};
