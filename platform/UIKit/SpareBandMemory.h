#pragma once
#include <cstddef>
#include <vector>

#include "BandMemory.h"

class PageProcess;

// Band memory made ready in each spare page process before a page comes: the spare maps the buffers and draws
// into them once while it waits, so that the first screen of the page it takes is drawn into memory that is ready
// on both sides (see BandMemory). The buffers are as many and as large as the bands of the latest page's first
// screen (of the main screen's width and height before any). Main thread only.
//
//     SpareBandMemory::install();                        // once: each spare started from then on gets memory
//     auto memory = SpareBandMemory::take(*process);     // the page that takes the spare uses it for its bands
class SpareBandMemory {
public:
    static void install();
    // The memory made ready in `process`, once (none for a process that was not a spare).
    static std::vector<BandMemory> take(const PageProcess& process);
    // The size and count of the bands of a first screen, for the spares to come.
    static void remember(int pixelWidth, int pixelHeight, size_t count);
};
