/*
 * Works out where the focused text field's or search bar's caret sits at the end of its text,
 * clips it to what its ancestors leave visible on screen, and blinks it. `update` is the step a
 * caller runs each turn: it asks the keyboard input for its responder and recomputes the rect and
 * text. Whenever the responder, text or rect differs, it restarts the blink from `now`.
 * `visibleAt` and `secondsUntilBlink` both count half-periods from `blinkStart_`, and `draw` fills
 * `shownRect` with the field's tint colour.
 */
#include "SDLTextCaret.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

#include "UIKit/TextMeasurer.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIKeyboardInput.h"
#include "UIKit/UILabel.h"
#include "UIKit/UISearchBar.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIWindow.h"

namespace {

// The caret's x in `text` laid out in `rect` with the given width and alignment, at the text's end.
double caretX(CGRect rect, double textWidth, NSTextAlignment alignment) {
    // Worked example, rect x 10 and width 100, text 40 wide: centred text spans 40..80, so the
    // caret is at 80; right-aligned text ends at 110; otherwise the text starts at 10 and ends at
    // 50.
    switch (alignment) {
        case NSTextAlignment::Center: return rect.origin.x + (rect.size.width + textWidth) / 2;
        case NSTextAlignment::Right: return CGRectGetMaxX(rect);
        default: return rect.origin.x + textWidth;
    }
}

// A caret of the line height at `x`, kept inside `area` (the view's text rectangle).
CGRect caretInArea(CGRect area, double x, double lineHeight) {
    // Height lies between 1 and the area's height, and the width never exceeds the area's. The
    // clamp's upper bound is therefore never below its lower one, and the whole caret stays
    // inside. Example: area 0..100, width 2, x 150 gives 98.
    double height = std::min(area.size.height, std::max(1.0, lineHeight));
    double width = std::min(SDLTextCaret::kWidth, area.size.width);
    x = std::clamp(x, area.origin.x, CGRectGetMaxX(area) - width);
    return CGRectMake(x, CGRectGetMidY(area) - height / 2, width, height);
}

std::optional<CGRect> caretInField(const UITextField& field) {
    // An empty field measures 0, so the caret sits where its text would start. Without a font, the
    // 17-point system font is assumed.
    CGRect area = field.editingRectForBounds(field.bounds());
    auto font = field.font() ? field.font() : UIFont::systemFontOfSize(17);
    double width = field.text().empty() ? 0 : TextMeasurer::shared()->width(field.displayedText(), *font);
    double scroll = field.editingTextScroll();
    // Text scrolled left inside the field puts its end at origin + width - scroll, whatever the
    // alignment: area x 8, width 300, scroll 220 gives 88.
    double x = scroll > 0 ? area.origin.x + width - scroll : caretX(area, width, field.textAlignment());
    return caretInArea(area, x, font->lineHeight());
}

std::optional<CGRect> caretInSearchBar(const UISearchBar& bar) {
    auto label = bar.textLabel();
    // No caret for a bar whose label is missing or not in a view. The rect is converted from the
    // label's coordinates to the bar's, since `visibleOnScreen` takes it in the responder's
    // coordinates.
    if (!label || !label->superviewPointer()) return std::nullopt;
    CGRect area = label->bounds();
    auto font = label->font() ? label->font() : UIFont::systemFontOfSize(14);
    double width = bar.text().empty() ? 0 : label->currentLayout().size.width;
    CGRect caret = caretInArea(area, caretX(area, width, label->textAlignment()), font->lineHeight());
    return label->convertRectToView(caret, &bar);
}

// The part of `rect` (in the view's coordinates) its clipping ancestors leave visible, in screen points.
std::optional<CGRect> visibleOnScreen(const UIView& view, CGRect rect) {
    // A view outside any window has no caret on screen. The rect is first taken to window
    // coordinates (a null target view).
    UIWindow* window = view.windowPointer();
    if (!window) return std::nullopt;
    CGRect shown = view.convertRectToView(rect, nullptr);
    // The walk starts at the superview: any hidden ancestor hides the caret, and each clipping
    // ancestor cuts it to its bounds.
    for (const UIView* ancestor = view.superviewPointer(); ancestor; ancestor = ancestor->superviewPointer()) {
        if (ancestor->isHidden()) return std::nullopt;
        if (ancestor->clipsToBounds()) {
            shown = CGRectIntersection(shown, ancestor->convertRectToView(ancestor->bounds(), nullptr));
        }
    }
    if (CGRectIsEmpty(shown)) return std::nullopt;
    // Only the origin is mapped out of the window, so the size is kept as computed in window
    // coordinates.
    shown.origin = window->convertPointToSuperview(shown.origin);
    return shown;
}

}  // namespace

std::optional<CGRect> SDLTextCaret::caretRect(const UIView& responder) {
    std::optional<CGRect> caret;
    if (auto* field = dynamic_cast<const UITextField*>(&responder))
        caret = caretInField(*field);
    else if (auto* bar = dynamic_cast<const UISearchBar*>(&responder))
        caret = caretInSearchBar(*bar);
    // A caret with no area (for example, a field of zero width) is treated as none.
    if (!caret || CGRectIsEmpty(*caret)) return std::nullopt;
    return visibleOnScreen(responder, *caret);
}

bool SDLTextCaret::visibleAt(double now) const {
    if (!rect_) return false;
    // Even half-periods show, odd ones hide: 0.7 s after the start floor(1.4) is 1, so hidden; at
    // 1.2 s it is 2, so shown.
    return static_cast<int64_t>(std::floor((now - blinkStart_) / kBlinkInterval)) % 2 == 0;
}

bool SDLTextCaret::update(double now) {
    auto responder = UIKeyboardInput::textInputResponder();
    std::optional<CGRect> rect = responder ? caretRect(*responder) : std::nullopt;
    std::string text;
    if (auto* field = dynamic_cast<const UITextField*>(responder.get()))
        text = field->text();
    else if (auto* bar = dynamic_cast<const UISearchBar*>(responder.get()))
        text = bar->text();
    // Any change of focused view, text or caret rect counts as a move; a change of text alone
    // restarts the blink even if the rect is unchanged.
    bool moved = responder != field_.lock() || text != text_ || rect.has_value() != rect_.has_value() ||
                 (rect && !CGRectEqualToRect(*rect, *rect_));
    if (moved) {
        // The view is kept only while it has a caret, and `draw` reads its tint through it.
        field_ = rect ? responder : nullptr;
        text_ = text;
        rect_ = rect;
        blinkStart_ = now;
    }
    bool shown = visibleAt(now);
    // A redraw is due on a move, or when the blink phase flips between two calls.
    bool changed = moved || shown != shown_;
    shown_ = shown;
    return changed;
}

std::optional<double> SDLTextCaret::secondsUntilBlink(double now) const {
    if (!rect_) return std::nullopt;
    double elapsed = now - blinkStart_;
    // The next boundary is the next multiple of 0.5 s after the start: at 0.7 s elapsed it is 1.0,
    // so 0.3 s remain. The result is never negative.
    double next = (std::floor(elapsed / kBlinkInterval) + 1) * kBlinkInterval;
    return std::max(0.0, next - elapsed);
}

std::optional<CGRect> SDLTextCaret::shownRect() const {
    // Shown only in the visible half of the blink, and only while there is a caret.
    if (!shown_ || !rect_) return std::nullopt;
    return rect_;
}

void SDLTextCaret::draw(cairo_t* cr) const {
    auto rect = shownRect();
    if (!rect) return;
    auto field = field_.lock();
    // The field's tint colour is used when it has one; otherwise the caret is a fixed blue.
    auto color = field ? field->tintColor() : nullptr;
    if (color)
        cairo_set_source_rgba(cr, color->red(), color->green(), color->blue(), color->alpha());
    else
        cairo_set_source_rgb(cr, 0, 0.48, 1);
    cairo_rectangle(cr, rect->origin.x, rect->origin.y, rect->size.width, rect->size.height);
    cairo_fill(cr);
}
