/*
 * Keeps one entry per view address across frames, holding the view's content signature, the scale
 * and the picture drawn for them. A frame goes beginFrame, then pictureFor (and keep when it
 * answered null) for each cell, then endFrame. The `used` flag is what ties these together:
 * endFrame destroys the pictures and erases the entries that no pictureFor call marked during the
 * frame.
 */
#include "ViewLayerCache.h"

#include <cairo.h>

ViewLayerCache::~ViewLayerCache() {
    for (auto& [view, entry] : entries_) release(entry);
}

void ViewLayerCache::release(Entry& entry) {
    if (entry.picture) cairo_surface_destroy(entry.picture);
    entry.picture = nullptr;
}

void ViewLayerCache::beginFrame() {
    for (auto& [view, entry] : entries_) entry.used = false;
}

void ViewLayerCache::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.used) {
            ++it;
            continue;
        }
        release(it->second);
        it = entries_.erase(it);
    }
}

cairo_surface_t* ViewLayerCache::pictureFor(const UIView& view, double scale) {
    auto signature = ViewContentSignature::of(view);
    Entry& entry = entries_[&view];
    entry.used = true;
    // A reuse needs a picture, the same scale and an equal signature; any other case drops the old
    // picture and records the new content, so that the following keep stores against it.
    if (entry.picture && entry.scale == scale && entry.signature == signature) {
        ++reused_;
        return entry.picture;
    }
    release(entry);
    entry.signature = std::move(signature);
    entry.scale = scale;
    return nullptr;
}

void ViewLayerCache::keep(const UIView& view, double scale, cairo_surface_t* picture) {
    auto found = entries_.find(&view);
    // Only a view that pictureFor saw at this same scale gets a picture kept; any other call is
    // ignored.
    if (found == entries_.end() || found->second.scale != scale) return;
    release(found->second);
    // The cache holds its own reference, so the caller still destroys its own.
    found->second.picture = cairo_surface_reference(picture);
    ++drawn_;
}
