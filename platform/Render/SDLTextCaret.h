#pragma once
#include <memory>
#include <optional>
#include <string>

#include "UIKit/CGGeometry.h"

class UIView;
typedef struct _cairo cairo_t;

// The blinking insertion point of the key window's focused text field or search bar, at the end of its
// text and always inside the field. It shows at once whenever the focus or the text changes and then
// blinks; without a focused field there is nothing to blink, so it asks for no redraws.
class SDLTextCaret {
public:
    // Half a blink: shown this long, then hidden as long.
    static constexpr double kBlinkInterval = 0.5;
    static constexpr double kWidth = 2;

    // Follows the focused field at `now` (seconds); true when what the caret shows changed (a redraw is due).
    bool update(double now);
    // Seconds from `now` to the caret's next blink; none without a focused field.
    std::optional<double> secondsUntilBlink(double now) const;
    // Where the caret is drawn now, in screen points; nullopt when it is not shown.
    std::optional<CGRect> shownRect() const;
    // Draws it into a context that maps screen points to the window's pixels.
    void draw(cairo_t* cr) const;

    // The caret's place in the focused field, in screen points; nullopt without a field that takes text.
    static std::optional<CGRect> caretRect(const UIView& responder);

private:
    bool visibleAt(double now) const;

    std::weak_ptr<UIView> field_;
    std::string text_;
    std::optional<CGRect> rect_;
    double blinkStart_ = 0;
    bool shown_ = false;
};
