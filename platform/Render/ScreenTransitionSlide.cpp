/*
 * Animates a screen transition from two sources. One is a snapshot of the last frame drawn, which
 * `keepFrame` copies after every frame; the other is the live screen, drawn through a callback.
 * When `draw` first sees a transition with a new serial, the last kept snapshot becomes the
 * outgoing picture. From then on, each call offsets the picture and the live screen by the eased
 * progress, according to the transition's kind.
 */
#include "ScreenTransitionSlide.h"

#include <cairo.h>
#include <cmath>
#include <cstring>

#include "UIKit/UIViewControllerTransition.h"

namespace {

using Kind = UIViewControllerTransition::Kind;

// How far the covered screen moves along with one that slides over it, and how much darker it gets.
constexpr double kParallax = 0.3;
// The alpha of the black overlay at full progress.
constexpr double kShade = 0.12;

// Quick to start, gentle to arrive.
double eased(double progress) { return 1 - std::pow(1 - progress, 3); }

// Offset, in pixels, of a drawn layer's top-left corner from the context's origin.
struct Placement {
    double x = 0;
    double y = 0;
};

// Wraps the vector's memory as a cairo surface without copying it. `pixels` must hold width ×
// height tightly packed words.
void drawPicture(cairo_t* cr, std::vector<uint32_t>& pixels, int width, int height, Placement at) {
    cairo_surface_t* picture =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_ARGB32, width,
                                            height, width * static_cast<int>(sizeof(uint32_t)));
    // Rounded to whole pixels so the picture lands on pixel boundaries instead of being resampled
    // between them.
    cairo_set_source_surface(cr, picture, std::round(at.x), std::round(at.y));
    cairo_paint(cr);
    cairo_surface_destroy(picture);
}

// The save and restore keep the translation from reaching whatever is drawn after the live screen.
void drawLive(cairo_t* cr, Placement at, const std::function<void(cairo_t*)>& drawScreen) {
    cairo_save(cr);
    cairo_translate(cr, std::round(at.x), std::round(at.y));
    drawScreen(cr);
    cairo_restore(cr);
}

// Darkens everything painted so far in the clip. In Push and Pop, the shade therefore falls on the
// covered screen, and the layer drawn after it stays bright.
void shade(cairo_t* cr, double amount) {
    cairo_set_source_rgba(cr, 0, 0, 0, amount);
    cairo_paint(cr);
}

}  // namespace

// Repacks rows that lie `pitch` bytes apart into rows exactly `width` words long, which is the
// layout drawPicture expects.
void ScreenTransitionSlide::keepFrame(const void* pixels, int pitch, int width, int height) {
    size_t rowBytes = static_cast<size_t>(width) * sizeof(uint32_t);
    lastFrame_.resize(static_cast<size_t>(width) * height);
    const auto* source = static_cast<const unsigned char*>(pixels);
    for (int row = 0; row < height; ++row)
        std::memcpy(lastFrame_.data() + static_cast<size_t>(row) * width, source + static_cast<size_t>(row) * pitch,
                    rowBytes);
    width_ = width;
    height_ = height;
}

bool ScreenTransitionSlide::isRunning() { return UIViewControllerTransition::current().has_value(); }

bool ScreenTransitionSlide::draw(cairo_t* cr, int width, int height, double now,
                                 const std::function<void(cairo_t*)>& drawScreen) {
    auto transition = UIViewControllerTransition::current();
    if (!transition) return false;
    // True only on the first call for a transition, so the outgoing picture is taken once per
    // transition.
    if (transition->serial != serial_) {
        // The frame the person saw last is the screen that goes.
        serial_ = transition->serial;
        // Swapping avoids a copy. lastFrame_ takes from_'s old contents until the next keepFrame
        // overwrites them.
        from_.swap(lastFrame_);
        fromWidth_ = width_;
        fromHeight_ = height_;
    }
    // With no earlier frame, or after a resize, nothing is drawn and the caller draws the live
    // screen alone.
    if (from_.empty() || fromWidth_ != width || fromHeight_ != height) return false;
    // Example: raw progress 0.5 eases to 1 − 0.125 = 0.875.
    double p = eased(transition->progressAt(now));
    switch (transition->kind) {
        case Kind::Push:
            // Example, width 400 and p = 0.5: the old screen sits at −60 and the incoming one at
            // 200.
            drawPicture(cr, from_, width, height, {-kParallax * width * p, 0});
            shade(cr, kShade * p);
            drawLive(cr, {width * (1 - p), 0}, drawScreen);
            break;
        case Kind::Pop:
            drawLive(cr, {-kParallax * width * (1 - p), 0}, drawScreen);
            shade(cr, kShade * (1 - p));
            // Push played backwards: the live screen returns from the parallax offset while the
            // old picture leaves to the right.
            drawPicture(cr, from_, width, height, {width * p, 0});
            break;
        case Kind::Present:
            drawPicture(cr, from_, width, height, {0, 0});
            // Dismiss mirrors this: there the live screen stays put and the old picture sinks over
            // it.
            drawLive(cr, {0, height * (1 - p)}, drawScreen);
            break;
        case Kind::Dismiss:
            drawLive(cr, {0, 0}, drawScreen);
            drawPicture(cr, from_, width, height, {0, height * p});
            break;
    }
    return true;
}
