/*
 * Draws a UIView tree with cairo, either into a caller's context (drawViewTree, drawScreen) or
 * into a fresh ARGB pixel buffer that is returned, turned into a UIImage or written as a PNG.
 * Drawing goes down the tree, one view at a time: drawSubview maps the superview's coordinates to
 * the view's bounds, drawViewInOwnCoordinates paints the background, the view's own content and
 * then its subviews, and it strokes the border last. Table cells take a detour through
 * drawAsLayer, which draws them into separate pictures that a ViewLayerCache can carry over from
 * one frame to the next. For that carry-over to work, the cache's beginFrame and endFrame calls
 * have to wrap a whole drawScreen pass with the same cache.
 */
#include "ViewRenderer.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <pango/pangocairo.h>

#include "Foundation/NSRunLoop.h"
#include "Render/PNGWriter.h"
#include "Render/ViewLayerCache.h"
#include "UIKit/NSAttributedString.h"
#include "UIKit/PangoTextMeasurer.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITableViewCell.h"
#include "UIKit/UITextField.h"
#include "UIKit/UITextView.h"
#include "UIKit/UIWindow.h"
#include "UIKit/WebPageView.h"

namespace {
// Largest side, in pixels, of a cell picture or of a rendered picture.
constexpr int kMaxPixels = 16384;

void setColor(cairo_t* cr, const UIColor& color) {
    cairo_set_source_rgba(cr, color.red(), color.green(), color.blue(), color.alpha());
}

void roundedRectPath(cairo_t* cr, CGRect r, double radius) {
    // The radius is clamped to half the shorter side: a 100×30 rect asked for radius 20 gets 15,
    // which makes a capsule.
    radius = std::clamp(radius, 0.0, std::min(r.size.width, r.size.height) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.origin.x, r.origin.y, r.size.width, r.size.height);
        return;
    }
    double x0 = r.origin.x, y0 = r.origin.y, x1 = CGRectGetMaxX(r), y1 = CGRectGetMaxY(r);
    // A new sub-path keeps a line from running in from the current point. The four arcs then go
    // clockwise, starting at the top-right corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// MARK: Images

cairo_surface_t* surfaceForImage(const UIImage& image) {
    // The surface wraps the image's own pixels without copying them, so it must be destroyed
    // before the image can go away.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.pixels().data()));
    return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.pixelWidth(), image.pixelHeight(),
                                               image.pixelWidth() * 4);
}

// Draws the pixel rectangle `source` of the surface into `dest` (points) at the opacity.
void drawSurfacePart(cairo_t* cr, cairo_surface_t* surface, CGRect source, CGRect dest, double alpha) {
    if (source.size.width <= 0 || source.size.height <= 0 || dest.size.width <= 0 || dest.size.height <= 0) return;
    cairo_save(cr);
    cairo_rectangle(cr, dest.origin.x, dest.origin.y, dest.size.width, dest.size.height);
    cairo_clip(cr);
    cairo_translate(cr, dest.origin.x, dest.origin.y);
    // This maps pixels to points. A 10×10 pixel source drawn into a 20×20 point dest is scaled by
    // 2, and the offset puts the source's origin at dest's origin.
    cairo_scale(cr, dest.size.width / source.size.width, dest.size.height / source.size.height);
    cairo_set_source_surface(cr, surface, -source.origin.x, -source.origin.y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Padding repeats the edge pixels outward, so filtering at a slice's border does not fade
    // toward transparent.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    if (alpha < 1)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
    cairo_restore(cr);
}

void drawImage(cairo_t* cr, const UIImage& image, CGRect dest, double alpha = 1) {
    auto slices = image.slicesForDrawingInRect(dest);
    if (slices.empty()) return;
    // A single wrapping surface serves every slice and is dropped afterwards.
    cairo_surface_t* surface = surfaceForImage(image);
    for (const auto& slice : slices) drawSurfacePart(cr, surface, slice.source, slice.destination, alpha);
    cairo_surface_destroy(surface);
}

// MARK: Text

PangoLayout* fragmentLayout(cairo_t* cr, const std::string& text, const UIFont& font) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoContext* context = pango_layout_get_context(layout);
    cairo_font_options_t* options = cairo_font_options_create();
    // With metric hinting off, glyph advances stay fractional, so they do not change with the
    // device scale.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    // This is needed after the context options change, so that the layout picks them up.
    pango_layout_context_changed(layout);
    PangoFontDescription* description = pangoFontDescription(font);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    return layout;
}

// Draws laid-out lines inside `rect`: block centred vertically when `centreVertically`, each line aligned.
void drawTextLayout(cairo_t* cr, const TextLayout& text, CGRect rect, NSTextAlignment alignment,
                    const std::shared_ptr<UIColor>& defaultColor, double lineSpacing, bool centreVertically) {
    double y = rect.origin.y;
    // Example: a text block 20 tall in a rect 44 tall starts 12 below the rect's top.
    if (centreVertically) y += (rect.size.height - text.size.height) / 2;
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
    for (size_t l = 0; l < text.lines.size(); ++l) {
        const TextLine& line = text.lines[l];
        if (l > 0) y += lineSpacing;
        // Lines are drawn downward, so everything from the first line at or below the clip's
        // bottom onward is skipped. Lines wholly above the clip only move y.
        if (y >= clipBottom) break;
        if (y + line.height <= clipTop) {  // above what is shown: nothing to draw
            y += line.height;
            continue;
        }
        double x = rect.origin.x;
        if (alignment == NSTextAlignment::Center) x += (rect.size.width - line.width) / 2;
        if (alignment == NSTextAlignment::Right) x += rect.size.width - line.width;
        // Fragments share a baseline.
        std::vector<PangoLayout*> layouts;
        double baseline = 0;
        for (const auto& fragment : line.fragments) {
            PangoLayout* layout = fragmentLayout(cr, fragment.text, *fragment.font);
            // The line's baseline is the deepest baseline among its fragments.
            baseline = std::max(baseline, static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE);
            layouts.push_back(layout);
        }
        double lineTop = y;
        for (size_t f = 0; f < line.fragments.size(); ++f) {
            const auto& fragment = line.fragments[f];
            auto color = fragment.color ? fragment.color : defaultColor;
            double ownBaseline = static_cast<double>(pango_layout_get_baseline(layouts[f])) / PANGO_SCALE;
            if (color) {
                setColor(cr, *color);
                // Each fragment is moved down by how far its baseline is above the shared one.
                // With baselines of 12 and 16, the first fragment is drawn 4 lower.
                cairo_move_to(cr, x, lineTop + (baseline - ownBaseline));
                pango_cairo_show_layout(cr, layouts[f]);
            }
            // A fragment with no colour is not drawn, but it still takes up its width.
            x += fragment.width;
            g_object_unref(layouts[f]);
        }
        y += line.height;
    }
}

void drawLabel(cairo_t* cr, const UILabel& label) {
    TextLayout text = label.currentLayout();
    if (text.lines.empty()) return;
    auto color =
        label.isHighlighted() && label.highlightedTextColor() ? label.highlightedTextColor() : label.textColor();
    // A disabled label halves its colour's alpha, for example 0.8 becomes 0.4.
    if (!label.isEnabled() && color) color = color->colorWithAlphaComponent(color->alpha() * 0.5);
    drawTextLayout(cr, text, label.bounds(), label.textAlignment(), color, label.lineSpacing(), true);
}

void drawTextField(cairo_t* cr, const UITextField& field) {
    if (auto background = field.background()) drawImage(cr, *background, field.bounds());
    bool showPlaceholder = field.text().empty();
    CGRect rect = showPlaceholder ? field.placeholderRectForBounds(field.bounds())
                                  : (field.isEditing() ? field.editingRectForBounds(field.bounds())
                                                       : field.textRectForBounds(field.bounds()));
    auto measurer = TextMeasurer::shared();
    TextLayout text;
    std::shared_ptr<UIColor> color = field.textColor();
    if (showPlaceholder) {
        if (field.placeholder().empty()) return;
        if (auto attributed = field.attributedPlaceholder()) {
            text = measurer->layoutRuns(attributed->styledRuns(field.font()), rect.size.width, 1);
        } else {
            text = measurer->layoutRuns({{field.placeholder(), field.font(), nullptr}}, rect.size.width, 1);
        }
        // The placeholder is always drawn in this fixed grey, and the field's text colour is
        // ignored for it.
        color = UIColor::create(0.7, 0.7, 0.72);
    }
    CGRect textRect = rect;
    NSTextAlignment alignment = field.textAlignment();
    if (!showPlaceholder) {
        // Text longer than the field while editing is moved left to show its end, where the caret is.
        double scroll = field.editingTextScroll();
        text = measurer->layoutRuns({{field.displayedText(), field.font(), nullptr}}, scroll > 0 ? 0 : rect.size.width,
                                    1, 0, NSLineBreakMode::ByClipping);
        if (scroll > 0) {
            // The text rect is widened to the left by the scroll and left-aligned, and the clip
            // below hides what sticks out. With rect x 8, width 100 and scroll 30, the text starts
            // at x −22 in a rect 130 wide.
            textRect = CGRectMake(rect.origin.x - scroll, rect.origin.y, rect.size.width + scroll, rect.size.height);
            alignment = NSTextAlignment::Left;
        }
    }
    cairo_save(cr);
    // Clipping is to `rect`, not `textRect`, so scrolled-away text stays hidden.
    cairo_rectangle(cr, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cr);
    drawTextLayout(cr, text, textRect, alignment, color, 0, true);
    cairo_restore(cr);
}

// A text view's lines, kept from one frame to the next while its text, font and width stay: a long text (a text
// attachment's preview) is broken into lines once, not in every frame it scrolls.
const TextLayout& textViewLayout(const UITextView& view, double width) {
    struct Kept {
        std::string text;
        std::shared_ptr<UIFont> font;
        double width = -1;
        std::shared_ptr<TextMeasurer> measurer;
        TextLayout layout;
    };
    // There is one kept layout per thread. The returned reference stays valid until the next call
    // on that thread with different inputs.
    thread_local Kept kept;
    auto measurer = TextMeasurer::shared();
    // The width starts at −1, so the first call lays out. After that, any change of width, font
    // object, measurer or text lays out again.
    if (kept.width != width || kept.font != view.font() || kept.measurer != measurer || kept.text != view.text()) {
        kept.layout =
            measurer->layoutRuns({{view.text(), view.font(), nullptr}}, width, 0, 0, NSLineBreakMode::ByWordWrapping);
        kept.text = view.text();
        kept.font = view.font();
        kept.width = width;
        kept.measurer = measurer;
    }
    return kept.layout;
}

void drawTextView(cairo_t* cr, const UITextView& view) {
    // The text is the view's content: it stays put in content coordinates and scrolls with the bounds.
    const CGSize size = view.bounds().size;
    // The text area is at least as tall as the content, inset by the text container's insets, and
    // then padded by 5 points on each side. Lines are not centred vertically.
    CGRect rect = UIEdgeInsetsInsetRect(CGRectMake(0, 0, size.width, std::max(size.height, view.contentSize().height)),
                                        view.textContainerInset());
    rect = CGRectInset(rect, 5, 0);
    drawTextLayout(cr, textViewLayout(view, rect.size.width), rect, view.textAlignment(), view.textColor(), 0, false);
}

// Twelve ticks round the centre, the leading one (from the run loop's clock) brightest and those behind
// it fading, so that successive frames turn it clockwise.
void drawSpinner(cairo_t* cr, const UIActivityIndicatorView& spinner) {
    if (!spinner.isAnimating() || !spinner.color()) return;
    CGRect b = spinner.bounds();
    double cx = CGRectGetMidX(b), cy = CGRectGetMidY(b);
    double radius = std::min(b.size.width, b.size.height) / 2;
    cairo_set_line_width(cr, std::max(1.0, radius / 5));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    constexpr int kTicks = UIActivityIndicatorView::kTickCount;
    // The leading tick depends only on the run loop's current time, so each frame picks its own
    // tick and the views themselves keep no counter.
    const int leading = UIActivityIndicatorView::leadingTickAt(NSRunLoop::main().now());
    const UIColor& c = *spinner.color();
    for (int i = 0; i < kTicks; ++i) {
        // Angle 0 is straight up. With y pointing down, a growing i goes clockwise.
        double angle = i * 2 * M_PI / kTicks - M_PI / 2;
        // `behind` counts the ticks counterclockwise from the leading one, so the leading tick has
        // behind 0.
        int behind = (leading - i + kTicks) % kTicks;
        // The alpha goes from the full colour alpha at behind 0 down to a quarter. With 12 ticks,
        // the tick just clockwise of the leading one is behind by 11 and gets 1 − 0.75·11/11 =
        // 0.25.
        cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha() * (1 - 0.75 * behind / (kTicks - 1)));
        cairo_move_to(cr, cx + std::cos(angle) * radius * 0.5, cy + std::sin(angle) * radius * 0.5);
        cairo_line_to(cr, cx + std::cos(angle) * radius * 0.95, cy + std::sin(angle) * radius * 0.95);
        cairo_stroke(cr);
    }
}

// Only the part of the page inside the clip (the scroll view's visible area) is drawn.
void drawWebPage(cairo_t* cr, const WebPageView& page) {
    double left = 0, top = 0, right = 0, bottom = 0;
    cairo_clip_extents(cr, &left, &top, &right, &bottom);
    // The clip extents are in the page's own coordinates, so their intersection with its bounds is
    // the part that can show.
    CGRect visible = CGRectIntersection(page.bounds(), CGRectMake(left, top, right - left, bottom - top));
    if (!CGRectIsEmpty(visible)) page.drawPage(cr, visible);
}

void drawOwnContent(cairo_t* cr, const UIView& view) {
    // The first type that matches wins, so each view is drawn as at most one of these kinds.
    if (auto* label = dynamic_cast<const UILabel*>(&view)) return drawLabel(cr, *label);
    if (auto* imageView = dynamic_cast<const UIImageView*>(&view)) {
        if (auto image = imageView->displayedImage()) {
            // A disabled button's image is drawn dimmed.
            auto* button = dynamic_cast<const UIButton*>(view.superviewPointer());
            const bool dimmed = button && button->drawsImageViewDimmed(view);
            drawImage(cr, *image,
                      UIImageView::imageRectForContentMode(view.contentMode(), image->size(), view.bounds()),
                      dimmed ? UIButton::kDimmedImageAlpha : 1);
        }
        return;
    }
    if (auto* button = dynamic_cast<const UIButton*>(&view)) {
        if (auto background = button->currentBackgroundImage()) {
            // Here a button paints only its background image, in the rect it gives for its bounds.
            drawImage(cr, *background, button->backgroundRectForBounds(view.bounds()));
        }
        return;
    }
    if (auto* field = dynamic_cast<const UITextField*>(&view)) return drawTextField(cr, *field);
    if (auto* textView = dynamic_cast<const UITextView*>(&view)) return drawTextView(cr, *textView);
    if (auto* spinner = dynamic_cast<const UIActivityIndicatorView*>(&view)) return drawSpinner(cr, *spinner);
    if (auto* page = dynamic_cast<const WebPageView*>(&view)) return drawWebPage(cr, *page);
}

void setTintColor(cairo_t* cr, const UIView& view) {
    auto tint = view.tintColor();
    setColor(cr, tint ? *tint : *UIColor::blueColor());
}

// The round mark of a row in a table that is editing with multiple selection: an empty grey ring, or a
// disc of the tint colour with a white check mark once the row is selected. Drawn over the row, in
// the indentation its content makes room for.
void drawSelectionControl(cairo_t* cr, const UITableViewCell& cell) {
    if (!cell.isEditing() || !cell.showsSelectionControl() || cell.indentationWidth() <= 0) return;
    constexpr double radius = 11;
    // The mark is centred in the indentation, 2 to the right of that indentation's middle. An
    // indentation of 38 puts the centre at x 21.
    const double cx = cell.indentationWidth() / 2 + 2, cy = CGRectGetMidY(cell.bounds());
    cairo_new_path(cr);
    if (!cell.isSelected()) {
        // The ring's radius is half a point less and its line is 1 wide, so its outer edge meets
        // the selected disc's radius of 11.
        cairo_arc(cr, cx, cy, radius - 0.5, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.78, 0.78, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        return;
    }
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    setTintColor(cr, cell);
    cairo_fill(cr);
    cairo_move_to(cr, cx - 5, cy);
    cairo_line_to(cr, cx - 1.5, cy + 3.5);
    cairo_line_to(cr, cx + 5, cy - 4);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// The mark of a cell's accessory type at its trailing edge: a grey chevron for the disclosure indicator,
// a check of the tint colour for the checkmark.
void drawAccessoryMark(cairo_t* cr, const UITableViewCell& cell) {
    CGRect r = cell.accessoryMarkRect();
    if (CGRectIsEmpty(r)) return;
    cairo_new_path(cr);
    if (cell.accessoryType() == UITableViewCellAccessoryType::Checkmark) {
        cairo_move_to(cr, r.origin.x + 1, CGRectGetMidY(r));
        // The check's bottom corner sits at 38% of the mark's width. Any accessory other than a
        // checkmark that has a non-empty rect is drawn as the chevron.
        cairo_line_to(cr, r.origin.x + r.size.width * 0.38, CGRectGetMaxY(r) - 1);
        cairo_line_to(cr, CGRectGetMaxX(r) - 1, r.origin.y + 1);
        setTintColor(cr, cell);
    } else {
        cairo_move_to(cr, r.origin.x + 1, r.origin.y + 1);
        cairo_line_to(cr, CGRectGetMaxX(r) - 1, CGRectGetMidY(r));
        cairo_line_to(cr, r.origin.x + 1, CGRectGetMaxY(r) - 1);
        cairo_set_source_rgb(cr, 0.78, 0.78, 0.8);
    }
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// MARK: The tree

void drawViewInOwnCoordinates(cairo_t* cr, const UIView& view, ViewLayerCache* cache);

// Cells are layers of their own: each is drawn into a picture of its own on whole device pixels and
// that picture is put in place, so a cell looks the same wherever a scroll moves it and an unchanged cell
// can be put in place again without drawing it anew. False when the cell is not drawn unscaled and
// unrotated at whole-point size (it is then drawn in place like any view).
bool drawAsLayer(cairo_t* cr, const UIView& view, ViewLayerCache* cache) {
    cairo_matrix_t device;
    cairo_get_matrix(cr, &device);
    double scale = device.xx;
    // Only a uniform, positive scale with no rotation or skew gives a picture that maps one to one
    // onto device pixels.
    if (!(scale > 0) || device.yy != scale || device.xy != 0 || device.yx != 0) return false;
    CGRect b = view.bounds();
    // The 1e-9 stops rounding noise from adding a pixel: 320 points at scale 2 give 640, not 641.
    // A width of 100.3 points at 2 gives 201.
    int width = static_cast<int>(std::ceil(b.size.width * scale - 1e-9));
    int height = static_cast<int>(std::ceil(b.size.height * scale - 1e-9));
    if (width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels) return false;
    // A cell wholly outside what is shown (a row of a table taller than its window) is neither drawn nor
    // kept: its picture would only hold memory.
    double clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
    if (b.origin.x >= clipRight || CGRectGetMaxX(b) <= clipLeft || b.origin.y >= clipBottom ||
        CGRectGetMaxY(b) <= clipTop)
        return true;
    // A cell that is off screen returns above, before pictureFor marks it, so endFrame drops any
    // picture kept for it earlier. Without a cache, every visible cell is drawn anew.
    cairo_surface_t* picture = cache ? cache->pictureFor(view, scale) : nullptr;
    bool owned = picture == nullptr;
    if (owned) {
        picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(picture);
            return false;
        }
        cairo_t* layer = cairo_create(picture);
        // The picture's pixel (0,0) is the cell's bounds origin, at the same scale as the target.
        cairo_scale(layer, scale, scale);
        cairo_translate(layer, -b.origin.x, -b.origin.y);
        // The same cache is passed down, so cells nested inside this cell are layered too.
        drawViewInOwnCoordinates(layer, view, cache);
        cairo_destroy(layer);
        cairo_surface_flush(picture);
    }
    double left = b.origin.x, top = b.origin.y;
    // The picture is put at the cell origin's device position, rounded to whole pixels, with an
    // identity matrix. This way it is copied pixel for pixel and never resampled.
    cairo_user_to_device(cr, &left, &top);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, picture, std::round(left), std::round(top));
    cairo_paint(cr);
    cairo_restore(cr);
    // The picture is stored only when it was drawn just now. The cache takes its own reference,
    // and the local one is then released.
    if (owned && cache) cache->keep(view, scale, picture);
    if (owned) cairo_surface_destroy(picture);
    return true;
}

void drawSubview(cairo_t* cr, const UIView& view, ViewLayerCache* cache) {
    if (view.isHidden() || view.alpha() < 0.01) return;
    CGRect b = view.bounds();
    CGAffineTransform t = view.transform();
    cairo_save(cr);
    // The transform turns about the view's centre. After it, the middle of the bounds lands on the
    // centre point. With identity, bounds (0,0,100,40) and centre (60,30), the bounds origin lands
    // at (10,10).
    cairo_translate(cr, view.center().x, view.center().y);
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &matrix);
    cairo_translate(cr, -(b.origin.x + b.size.width / 2), -(b.origin.y + b.size.height / 2));
    // Only table cells try the layer path. If it declines, the cell is drawn in place like any
    // other view.
    if (!dynamic_cast<const UITableViewCell*>(&view) || !drawAsLayer(cr, view, cache)) {
        drawViewInOwnCoordinates(cr, view, cache);
    }
    cairo_restore(cr);
}

void drawViewInOwnCoordinates(cairo_t* cr, const UIView& view, ViewLayerCache* cache) {
    bool translucent = view.alpha() < 1;
    // A translucent view is drawn into a group first and then painted with its alpha once.
    // Otherwise overlapping subviews would each be faded on their own and would show through one
    // another.
    if (translucent) cairo_push_group(cr);
    CGRect b = view.bounds();
    const auto& layer = view.layer();
    if (auto background = view.backgroundColor(); background && background->alpha() > 0) {
        // The background is filled before the clip is set, within the same rounded rect the clip
        // uses.
        roundedRectPath(cr, b, layer.cornerRadius);
        setColor(cr, *background);
        cairo_fill(cr);
    }
    // The save confines the clip and the content-offset translation to the content and subviews.
    // The border below is drawn after the restore, outside both.
    cairo_save(cr);
    if (view.clipsToBounds()) {
        roundedRectPath(cr, b, layer.cornerRadius);
        cairo_clip(cr);
    }
    drawOwnContent(cr, view);
    CGPoint offset = view.contentOffsetForRendering();
    cairo_translate(cr, -offset.x, -offset.y);
    for (const auto& subview : view.subviews()) drawSubview(cr, *subview, cache);
    // A cell's selection control and accessory mark are drawn after its subviews, so they sit on
    // top of them.
    if (auto* cell = dynamic_cast<const UITableViewCell*>(&view)) {
        drawSelectionControl(cr, *cell);
        drawAccessoryMark(cr, *cell);
    }
    cairo_restore(cr);
    if (layer.borderWidth > 0) {
        // The path is inset by half the border width, so that the stroke lies inside the bounds. A
        // width of 2 gives an inset of 1 and a stroke that covers 0 to 2, and the corner radius
        // shrinks to match.
        roundedRectPath(cr, CGRectInset(b, layer.borderWidth / 2, layer.borderWidth / 2),
                        std::max(0.0, layer.cornerRadius - layer.borderWidth / 2));
        auto border = layer.borderColor ? layer.borderColor : UIColor::blackColor();
        setColor(cr, *border);
        cairo_set_line_width(cr, layer.borderWidth);
        cairo_stroke(cr);
    }
    if (translucent) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, view.alpha());
    }
}

int pixelExtent(double points, double scale) {
    double pixels = std::ceil(points * scale - 1e-9);
    // The `!(>= 1)` test also catches NaN. Zero points give ceil(−1e-9) = 0, and 0.4 points at
    // scale 2 give 1 pixel.
    if (!(pixels >= 1)) return 0;
    return static_cast<int>(std::min(pixels, static_cast<double>(kMaxPixels)));
}
}  // namespace

uint32_t RenderedPixels::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    uint32_t p = argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    uint32_t a = p >> 24;
    // The pixels are stored premultiplied. Each channel is divided back by alpha, rounded, and
    // capped at 255. A pixel with alpha 128 and channel 64 gives (64·255 + 64)/128 = 128.
    auto unmul = [a](uint32_t c) { return a == 0 ? 0u : std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    // The result is packed as red, green, blue, alpha from the high byte down. A pixel that is
    // fully transparent reads as 0.
    return (unmul((p >> 16) & 0xFF) << 24) | (unmul((p >> 8) & 0xFF) << 16) | (unmul(p & 0xFF) << 8) | a;
}

void drawViewTree(cairo_t* cr, const UIView& view, ViewLayerCache* cache) {
    if (view.isHidden() || view.alpha() < 0.01) return;
    cairo_save(cr);
    // The bounds origin maps to the context's origin, so the view's visible area starts at the
    // top-left corner.
    cairo_translate(cr, -view.bounds().origin.x, -view.bounds().origin.y);
    drawViewInOwnCoordinates(cr, view, cache);
    cairo_restore(cr);
}

namespace {

// Draws a picture of `size` points straight into `pixels`, resized to the picture and cleared: `paint`
// draws into a context whose unit is one pixel. False when there is no picture. cairo draws into the
// vector's own memory: no surface of its own to allocate and copy out of.
bool drawPicture(CGSize size, double scale, RenderedPixels& pixels, const std::function<void(cairo_t*)>& paint) {
    if (!(scale > 0) || !std::isfinite(scale)) return false;
    int width = pixelExtent(size.width, scale);
    int height = pixelExtent(size.height, scale);
    if (width == 0 || height == 0) return false;
    pixels.width = width;
    pixels.height = height;
    // Assigning zeros clears the picture to transparent while keeping the vector's capacity.
    pixels.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.argb.data()), CAIRO_FORMAT_ARGB32,
                                            width, height, width * static_cast<int>(sizeof(uint32_t)));
    bool drawn = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (drawn) {
        cairo_t* cr = cairo_create(surface);
        paint(cr);
        cairo_destroy(cr);
        // The flush makes cairo's drawing visible in the vector before the surface is destroyed.
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
    return drawn;
}

bool drawView(const UIView& view, double scale, RenderedPixels& pixels) {
    return drawPicture(view.bounds().size, scale, pixels, [&](cairo_t* cr) {
        cairo_scale(cr, scale, scale);
        drawViewTree(cr, view);
    });
}

bool drawScreenPicture(double scale, RenderedPixels& pixels) {
    return drawPicture(UIScreen::mainScreen()->bounds().size, scale, pixels,
                       [&](cairo_t* cr) { drawScreen(cr, scale); });
}

// Written next to the path first and moved over it only when whole.
bool writePixelsToFile(const RenderedPixels& pixels, const std::string& path) {
    // For "shot.png" the PNG is written to "shot.png.tmp". Only after a full write and a
    // successful close is it renamed over the path.
    std::string temporary = path + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    bool written = writeARGBAsPNG(pixels.argb.data(), pixels.width, pixels.height, file);
    // A failed close counts as a failed write, since buffered data may not have reached the file.
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // On any failure the temporary file is removed, and whatever was already at `path` stays
        // untouched.
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::optional<RenderedPixels> renderView(const UIView& view, double scale) {
    RenderedPixels result;
    if (!drawView(view, scale, result)) return std::nullopt;
    return result;
}

std::optional<std::vector<uint32_t>> renderViewToPixels(const UIView& view, double scale) {
    auto rendered = renderView(view, scale);
    if (!rendered) return std::nullopt;
    // Only the pixels are returned. The width and height are dropped, so the caller must already
    // know them.
    return std::move(rendered->argb);
}

std::shared_ptr<UIImage> renderViewToImage(const UIView& view, double scale) {
    auto rendered = renderView(view, scale);
    if (!rendered) return nullptr;
    // The image gets the pixel size together with the scale it was drawn at.
    return std::make_shared<UIImage>(rendered->width, rendered->height, std::move(rendered->argb), scale);
}

namespace {
// Pictures are written one after another at the same size: their memory is kept for the next one, as
// first touches of freshly mapped pages cost more than drawing into them. A huge one is let go.
bool writePicture(const std::function<bool(RenderedPixels&)>& draw, const std::string& path) {
    // This is a limit of 2048 × 2048 pixels, which is 16 MiB of uint32 values. A buffer grown past
    // it is freed once it has been written.
    constexpr size_t kKeptPixels = size_t{2048} * 2048;
    // One buffer is kept per thread, so calls on different threads do not share pixels.
    thread_local RenderedPixels rendered;
    bool drawn = draw(rendered);
    bool written = drawn && writePixelsToFile(rendered, path);
    if (rendered.argb.capacity() > kKeptPixels) rendered.argb = {};
    return written;
}
}  // namespace

bool renderViewToPNG(const UIView& view, const std::string& path, double scale) {
    return writePicture([&](RenderedPixels& pixels) { return drawView(view, scale, pixels); }, path);
}

void drawScreen(cairo_t* cr, double scale, ViewLayerCache* cache) {
    for (const auto& window : UIApplication::sharedApplication()->windows()) {
        if (window->isHidden()) continue;
        // Layout runs before each window is drawn, so the picture shows the current state.
        window->layoutIfNeeded();
        CGPoint origin = window->frame().origin;
        cairo_save(cr);
        // Each window's origin is rounded to whole device pixels before scaling. Windows are
        // painted in list order, so later ones cover earlier ones.
        cairo_translate(cr, std::lround(origin.x * scale), std::lround(origin.y * scale));
        cairo_scale(cr, scale, scale);
        drawViewTree(cr, *window, cache);
        cairo_restore(cr);
    }
}

std::optional<RenderedPixels> renderScreen(double scale) {
    RenderedPixels result;
    // The picture has the main screen's size. Windows outside it are clipped.
    if (!drawScreenPicture(scale, result)) return std::nullopt;
    return result;
}

bool renderScreenToPNG(const std::string& path, double scale) {
    return writePicture([&](RenderedPixels& pixels) { return drawScreenPicture(scale, pixels); }, path);
}
