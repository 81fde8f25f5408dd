#pragma once
#include <cstddef>
#include <memory>
#include <sys/types.h>
#include <vector>

#include "UIKit/SharedPixels.h"
#include "UIKit/UniqueFd.h"

// The band memory a page process has mapped, kept by the memory's identity. The app hands the same buffers out
// again (BandMemory), and drawing into a mapping drawn into before costs only the drawing, while the first drawing
// into a fresh mapping waits for each of its pages to be made. A buffer can also be made ready ahead of need:
// mapped and drawn into once (white) while the process has nothing else to do.
//
//     BandMappings mappings;
//     mappings.prepare(std::move(descriptor), width, height);               // a spare process, idle
//     SharedPixels* band = mappings.open(std::move(descriptor), width, height);   // a band to draw
class BandMappings {
public:
    // Mappings kept, the most recently used ones, and their memory at most (the latest is kept whatever its size).
    static constexpr size_t kKept = 8;
    static constexpr size_t kKeptBytes = size_t{64} * 1024 * 1024;

    // The buffer behind `descriptor` mapped at the size, kept or newly opened (and kept); nullptr when it is not a
    // buffer of that size.
    SharedPixels* open(UniqueFd descriptor, int width, int height);
    // Opens the buffer and paints it white, which makes every page of the mapping.
    bool prepare(UniqueFd descriptor, int width, int height);
    size_t count() const { return kept_.size(); }

private:
    struct Kept {
        dev_t device = 0;
        ino_t inode = 0;
        std::unique_ptr<SharedPixels> pixels;
    };

    std::vector<Kept> kept_;  // the most recently used last
};
