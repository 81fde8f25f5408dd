#pragma once
#include <cstddef>
#include <memory>

#include "SharedPixels.h"

// The shared memory of one band of a web page (WebPageBands). Memory that a page process has drawn into before
// takes the next drawing at once, while a fresh mapping makes the first drawing wait for every page of it to be
// made, which costs more than the drawing itself. So the memory of a band let go after its process answered for
// it (its process no longer writes to it) is kept for the next band of its size, in a few buffers for the whole
// app; one let go while its process may still draw into it is freed. Main thread only.
//
//     BandMemory memory = BandMemory::take(width, height);   // kept memory of that size, or new
//     request.descriptors.push_back(memory->descriptor());
//     ... the answer comes: memory.answered();               // its memory is kept when it goes
class BandMemory {
public:
    // Buffers kept for the app, the most recently let go first, and their memory at most.
    static constexpr size_t kKeptBuffers = 4;
    static constexpr size_t kKeptBytes = size_t{16} * 1024 * 1024;

    // Memory of the size that was kept, else new memory; an empty one when none could be made.
    static BandMemory take(int width, int height);
    // Frees the kept buffers.
    static void forgetKept();
    static size_t keptCount();

    BandMemory() = default;
    BandMemory(BandMemory&& other) noexcept;
    BandMemory& operator=(BandMemory&& other) noexcept;
    ~BandMemory();

    explicit operator bool() const { return pixels_ != nullptr; }
    SharedPixels* operator->() const { return pixels_.get(); }
    SharedPixels& operator*() const { return *pixels_; }
    // Its process has answered for it: it no longer writes to it.
    void answered() { answered_ = true; }

private:
    explicit BandMemory(std::unique_ptr<SharedPixels> pixels) : pixels_(std::move(pixels)) {}
    void letGo();

    std::unique_ptr<SharedPixels> pixels_;
    bool answered_ = false;
};
