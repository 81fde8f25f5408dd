/*
 * Keeps pixel buffers mapped, keyed by the device and inode of the descriptor's file and by the
 * requested size, so a buffer handed over again reuses its mapping instead of mapping it anew.
 * open looks up an entry, or maps the buffer and records it. prepare goes through open and then
 * fills the whole mapping with 0xFF bytes, so every page exists before anything is drawn into it.
 */
#include "BandMappings.h"

#include <algorithm>
#include <cairo.h>
#include <cstring>
#include <sys/stat.h>

SharedPixels* BandMappings::open(UniqueFd descriptor, int width, int height) {
    struct stat status {};
    if (!descriptor.valid() || fstat(descriptor.get(), &status) != 0) return nullptr;
    // The memory stays alive while it is mapped here, so its identity cannot pass to another buffer meanwhile.
    auto found = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& kept) {
        return kept.device == status.st_dev && kept.inode == status.st_ino && kept.pixels->width() == width &&
               kept.pixels->height() == height;
    });
    if (found != kept_.end()) {
        // Moves the hit to the back, which keeps the list ordered with the most recently used
        // last; with [A, B, C] and B found it becomes [A, C, B].
        std::rotate(found, found + 1, kept_.end());
        return kept_.back().pixels.get();
    }
    auto pixels = SharedPixels::open(std::move(descriptor), width, height);
    if (!pixels) return nullptr;
    // A mapping of the same file at another size is dropped, so each identity has at most one
    // entry.
    std::erase_if(kept_, [&](const Kept& kept) { return kept.device == status.st_dev && kept.inode == status.st_ino; });
    size_t bytes = pixels->bytes();
    for (const Kept& kept : kept_) bytes += kept.pixels->bytes();
    // Evicts from the front, the least recently used, until a slot is free and the bytes fit. The
    // loop stops once the list is empty, so a single buffer larger than kKeptBytes is still kept.
    // With eight entries kept, one goes and the push brings the count back to eight.
    while (!kept_.empty() && (kept_.size() >= kKept || bytes > kKeptBytes)) {
        bytes -= kept_.front().pixels->bytes();
        kept_.erase(kept_.begin());
    }
    kept_.push_back(Kept{status.st_dev, status.st_ino, std::move(pixels)});
    return kept_.back().pixels.get();
}

bool BandMappings::prepare(UniqueFd descriptor, int width, int height) {
    SharedPixels* pixels = open(std::move(descriptor), width, height);
    if (pixels == nullptr) return false;
    cairo_surface_flush(pixels->surface());
    std::memset(cairo_image_surface_get_data(pixels->surface()), 0xFF, pixels->bytes());  // opaque white
    cairo_surface_mark_dirty(pixels->surface());
    return true;
}
