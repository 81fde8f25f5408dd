#pragma once
#include <cstddef>
#include <memory>

#include "UniqueFd.h"

typedef struct _cairo_surface cairo_surface_t;

// Pixels (cairo ARGB32) in shared memory between the app and a page process. The app makes the buffer (a memfd
// sealed against shrinking and growing, so the process can never take memory from under its mapping), sends a
// copy of its descriptor with a draw request, and shows the surface once the answer has come (before that it is
// transparent). The page process opens the descriptor it was given and draws into it.
//
//     auto pixels = SharedPixels::create(width, height);        // app
//     request.descriptors.push_back(pixels->descriptor());
//     ...
//     auto target = SharedPixels::open(std::move(request.descriptors[0]), width, height);   // page process
//     cairo_t* cr = cairo_create(target->surface());
class SharedPixels {
public:
    static constexpr int kMaximumSide = 8192;

    // A buffer of the size, mapped to read; nullptr for a size out of bounds or when no memory is left.
    static std::unique_ptr<SharedPixels> create(int width, int height);
    // The buffer behind `descriptor`, mapped to write (the descriptor is closed once mapped); nullptr when it is
    // smaller than the size or not sealed.
    static std::unique_ptr<SharedPixels> open(UniqueFd descriptor, int width, int height);
    ~SharedPixels();
    SharedPixels(const SharedPixels&) = delete;
    SharedPixels& operator=(const SharedPixels&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    size_t bytes() const { return bytes_; }
    // A copy of the descriptor, to send (of a buffer made here).
    UniqueFd descriptor() const;
    // Maps every page of the buffer here at once (once drawn), so that this process's resident size counts it all,
    // not only the parts it has read.
    void makeResident() const;
    // A surface over the mapped pixels (owned here).
    cairo_surface_t* surface() const { return surface_; }

private:
    SharedPixels() = default;
    bool map(int protection);

    UniqueFd memory_;
    int width_ = 0;
    int height_ = 0;
    size_t bytes_ = 0;
    void* mapping_ = nullptr;
    cairo_surface_t* surface_ = nullptr;
};
