#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIView;
class UIImage;
class ViewLayerCache;
typedef struct _cairo cairo_t;

// Draws a view and its subtree with cairo and pango, as the screen would show it: backgrounds with alpha,
// corner radii and clipping, borders, images per content mode (stretchable ones by their cap insets),
// labels, button titles and images, text fields (text or placeholder), text views and spinners. Hidden
// views and views with alpha < 0.01 are skipped; subviews are drawn in order, offset by their superview's
// bounds origin and contentOffsetForRendering(). The view itself is drawn at the origin, whatever its
// frame; the picture is ceil(bounds size × scale) pixels. Table cells are drawn as layers of their own on
// whole device pixels.
struct RenderedPixels {
    int width = 0;
    int height = 0;
    // cairo ARGB32: premultiplied 0xAARRGGBB, row-major, no padding.
    std::vector<uint32_t> argb;
    // Straight RGBA of one pixel (0 outside).
    uint32_t at(int x, int y) const;
};

// Draws the view's tree into the context at its current transform (points to device pixels), the view's
// bounds origin at the transform's origin. With a cache, cells whose content did not change since the
// cache last drew them are put in place from their pictures.
void drawViewTree(cairo_t* cr, const UIView& view, ViewLayerCache* cache = nullptr);

std::optional<RenderedPixels> renderView(const UIView& view, double scale = 2);
// The pixels only (width = ceil(bounds.width × scale)).
std::optional<std::vector<uint32_t>> renderViewToPixels(const UIView& view, double scale = 2);
bool renderViewToPNG(const UIView& view, const std::string& path, double scale = 2);
// The screen: every shown window of the application, back to front, each laid out and drawn at its
// frame's origin (rounded to whole pixels), into a context whose unit is one pixel; the picture is the
// screen's size × scale. With a cache as drawViewTree.
void drawScreen(cairo_t* cr, double scale, ViewLayerCache* cache = nullptr);
std::optional<RenderedPixels> renderScreen(double scale = 2);
bool renderScreenToPNG(const std::string& path, double scale = 2);
// A UIImage of the given scale (size in points equal to the view's bounds size).
std::shared_ptr<UIImage> renderViewToImage(const UIView& view, double scale = 2);
