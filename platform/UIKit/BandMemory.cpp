/*
 * Keeps a small pool of band memory for the whole app: take hands out the most recently let-go
 * buffer of the exact size, else new memory, and letGo, run by the destructor and by
 * move-assignment, puts answered memory back into the pool.
 */
#include "BandMemory.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Never destroyed: a band may go at the exit, after any static.
std::vector<std::unique_ptr<SharedPixels>>& kept() {
    static auto* buffers = new std::vector<std::unique_ptr<SharedPixels>>();
    return *buffers;
}

}  // namespace

BandMemory BandMemory::take(int width, int height) {
    auto& buffers = kept();
    auto found = std::find_if(buffers.rbegin(), buffers.rend(), [&](const std::unique_ptr<SharedPixels>& pixels) {
        return pixels->width() == width && pixels->height() == height;
    });
    if (found == buffers.rend()) return BandMemory(SharedPixels::create(width, height));
    BandMemory memory(std::move(*found));
    // std::next(found).base() turns the reverse iterator into the forward iterator of the element
    // found, whose pixels were just moved out.
    buffers.erase(std::next(found).base());
    return memory;
}

void BandMemory::forgetKept() { kept().clear(); }

size_t BandMemory::keptCount() { return kept().size(); }

BandMemory::BandMemory(BandMemory&& other) noexcept
    : pixels_(std::move(other.pixels_)), answered_(std::exchange(other.answered_, false)) {}

BandMemory& BandMemory::operator=(BandMemory&& other) noexcept {
    if (this != &other) {
        // The old memory is kept or freed before it is overwritten.
        letGo();
        pixels_ = std::move(other.pixels_);
        answered_ = std::exchange(other.answered_, false);
    }
    return *this;
}

BandMemory::~BandMemory() { letGo(); }

void BandMemory::letGo() {
    // Moving out first leaves pixels_ empty even when the memory is not kept; it is freed on
    // return.
    auto pixels = std::move(pixels_);
    if (!pixels || !answered_) return;
    if (pixels->bytes() > kKeptBytes) return;
    auto& buffers = kept();
    buffers.push_back(std::move(pixels));
    size_t bytes = 0;
    for (const auto& buffer : buffers) bytes += buffer->bytes();
    // The oldest buffers are at the front, so a fifth buffer let go evicts the first one.
    while (buffers.size() > kKeptBuffers || bytes > kKeptBytes) {
        bytes -= buffers.front()->bytes();
        buffers.erase(buffers.begin());
    }
}
