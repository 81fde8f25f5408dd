/*
 * Backs a cairo ARGB32 surface with a memfd mapping that two processes share. create makes, sizes
 * and seals the memory and maps it to read. open checks that a received descriptor is sealed and
 * large enough, then maps it to write and drops the descriptor. Both build the surface in map, and
 * the destructor destroys the surface before unmapping the pixels it points into.
 */
#include "SharedPixels.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

// F_SEAL_SEAL stops the seals from changing later, so a buffer found with all three keeps its size
// for good.
constexpr unsigned kRequiredSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL;

bool withinBounds(int width, int height) {
    return width > 0 && height > 0 && width <= SharedPixels::kMaximumSide && height <= SharedPixels::kMaximumSide;
}

}  // namespace

std::unique_ptr<SharedPixels> SharedPixels::create(int width, int height) {
    if (!withinBounds(width, height)) return nullptr;
    std::unique_ptr<SharedPixels> pixels(new SharedPixels());
    pixels->width_ = width;
    pixels->height_ = height;
    // Computed in size_t; at the largest sides, 8192 × 8192 × 4 bytes is 256 MiB.
    pixels->bytes_ = size_t(width) * height * 4;
    pixels->memory_.reset(memfd_create("carivo-pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    // The size is set before sealing, since the grow and shrink seals forbid any later ftruncate.
    if (!pixels->memory_.valid() || ftruncate(pixels->memory_.get(), static_cast<off_t>(pixels->bytes_)) != 0 ||
        fcntl(pixels->memory_.get(), F_ADD_SEALS, kRequiredSeals) != 0 || !pixels->map(PROT_READ))
        return nullptr;
    return pixels;
}

std::unique_ptr<SharedPixels> SharedPixels::open(UniqueFd descriptor, int width, int height) {
    if (!withinBounds(width, height) || !descriptor.valid()) return nullptr;
    struct stat status {};
    const size_t bytes = size_t(width) * height * 4;
    const int seals = fcntl(descriptor.get(), F_GET_SEALS);
    // A larger buffer is accepted; only its first bytes are mapped.
    if (fstat(descriptor.get(), &status) != 0 || size_t(status.st_size) < bytes || seals < 0 ||
        (unsigned(seals) & kRequiredSeals) != kRequiredSeals)
        return nullptr;
    std::unique_ptr<SharedPixels> pixels(new SharedPixels());
    pixels->memory_ = std::move(descriptor);
    pixels->width_ = width;
    pixels->height_ = height;
    pixels->bytes_ = bytes;
    if (!pixels->map(PROT_READ | PROT_WRITE)) return nullptr;
    pixels->memory_.reset();  // the mapping keeps the memory: the process holds no descriptor but its channel
    return pixels;
}

bool SharedPixels::map(int protection) {
    // MAP_SHARED, so what one process draws is seen by the other through the same memory.
    mapping_ = mmap(nullptr, bytes_, protection, MAP_SHARED, memory_.get(), 0);
    if (mapping_ == MAP_FAILED) {
        mapping_ = nullptr;
        return false;
    }
    // The side that draws takes every page at once rather than a fault for each (a band is hundreds of pages).
    if (protection & PROT_WRITE) madvise(mapping_, bytes_, MADV_POPULATE_WRITE);
    // The stride is four bytes per pixel with no padding.
    surface_ = cairo_image_surface_create_for_data(static_cast<unsigned char*>(mapping_), CAIRO_FORMAT_ARGB32, width_,
                                                   height_, width_ * 4);
    return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
}

SharedPixels::~SharedPixels() {
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
    if (mapping_ != nullptr) munmap(mapping_, bytes_);
}

void SharedPixels::makeResident() const {
    if (mapping_ != nullptr) madvise(mapping_, bytes_, MADV_POPULATE_READ);
}

UniqueFd SharedPixels::descriptor() const { return UniqueFd(fcntl(memory_.get(), F_DUPFD_CLOEXEC, 0)); }
