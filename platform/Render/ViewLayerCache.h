#pragma once
#include <cstddef>
#include <unordered_map>

#include "Render/ViewContentSignature.h"

class UIView;
typedef struct _cairo_surface cairo_surface_t;

// The drawn pictures of layer views (table cells) from one frame to the next, each with the signature of
// the content it shows: a cell that scrolled but did not change is put in place from its picture instead
// of being drawn again. Pictures not used during a frame are dropped at its end.
class ViewLayerCache {
public:
    ViewLayerCache() = default;
    ~ViewLayerCache();
    ViewLayerCache(const ViewLayerCache&) = delete;
    ViewLayerCache& operator=(const ViewLayerCache&) = delete;

    void beginFrame();
    void endFrame();

    // The view's picture at this scale when its content is still what the picture shows, else null (and
    // the view is remembered with its current content for `keep`).
    cairo_surface_t* pictureFor(const UIView& view, double scale);
    // Keeps the picture just drawn for the view (after `pictureFor` answered null); takes a reference.
    void keep(const UIView& view, double scale, cairo_surface_t* picture);

    size_t size() const { return entries_.size(); }
    // Pictures reused and drawn since the cache was made.
    size_t reuseCount() const { return reused_; }
    size_t drawCount() const { return drawn_; }

private:
    struct Entry {
        ViewContentSignature signature;
        double scale = 0;
        cairo_surface_t* picture = nullptr;
        bool used = false;
    };
    static void release(Entry& entry);

    std::unordered_map<const UIView*, Entry> entries_;
    size_t reused_ = 0;
    size_t drawn_ = 0;
};
