/*
 * Each SDL event is sent by type to a handler, and each handler answers whether the screen may
 * have changed. The left button drives one finger on the touch tracker, the wheel scrolls (or
 * zooms with Ctrl held), and keys, committed text and clipboard pastes go to the keyboard input.
 * Press, move and lift share `droppingPress_`: once a press is refused by the double-click rule,
 * or cancelled because the screen changed under it, its moves and its release reach nothing until
 * the release clears the flag. Mouse events SDL makes from a touch screen are ignored.
 */
#include "SDLInputTranslator.h"

#include <cmath>

#include "UIKit/UIKeyboardInput.h"
#include "UIKit/UIViewControllerTransition.h"

namespace {

// Whether input made then was made while a screen changed, or on a screen that a change replaced.
bool madeBeforeTheScreenChanged(double madeAt) { return UIViewControllerTransition::endedAfter(madeAt); }

// SDL hands over a string it allocated: it is copied before `SDL_free`, so the paste never reads
// freed memory, and a null result pastes an empty string.
bool pasteText(char* text) {
    std::string pasted = text ? text : "";
    SDL_free(text);
    return UIKeyboardInput::paste(pasted);
}

}  // namespace

bool SDLInputTranslator::handle(const SDL_Event& event, double madeAt) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: return handleMouseButton(event.button, true, madeAt);
        case SDL_MOUSEBUTTONUP: return handleMouseButton(event.button, false, madeAt);
        case SDL_MOUSEMOTION:
            // Same rule as for buttons: motion SDL derives from a touch screen is not a finger of
            // its own.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            return move(toPoints(event.motion.x, event.motion.y), madeAt);
        case SDL_MOUSEWHEEL: return handleWheel(event.wheel, madeAt);
        case SDL_KEYDOWN:
            // Ctrl is tracked from its own key events, either side, so a later wheel turn knows to
            // zoom; a key release changes nothing else.
            if (event.key.keysym.sym == SDLK_LCTRL || event.key.keysym.sym == SDLK_RCTRL) ctrlHeld_ = true;
            return handleKey(event.key, madeAt);
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_LCTRL || event.key.keysym.sym == SDLK_RCTRL) ctrlHeld_ = false;
            return false;
        case SDL_TEXTINPUT:
            // Committed text ends the composition, so `composition()` stops showing it once the
            // text is in the field.
            composition_.clear();
            UIKeyboardInput::insertText(event.text.text);
            return true;
        case SDL_TEXTEDITING:
            composition_ = event.edit.text;
            UIKeyboardInput::setComposition(composition_);
            return true;
        case SDL_WINDOWEVENT:
            // A drag still held when the window loses focus is cancelled at once, so the tracker
            // is not left touching.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && touches_.isTouching()) {
                touches_.touch(UITouchPhase::Cancelled, {0, 0});
                return true;
            }
            return false;
        default: return false;
    }
}

bool SDLInputTranslator::handleMouseButton(const SDL_MouseButtonEvent& event, bool pressed, double madeAt) {
    if (event.which == SDL_TOUCH_MOUSEID) return false;  // a touch screen's synthetic mouse
    CGPoint point = toPoints(event.x, event.y);
    // SDL counts clicks on the release too: the second release of a left double click lifts the
    // finger first and then reports the double tap at the same point. The second press already
    // went through `press` as usual; a third click (clicks 3) is not a double tap.
    if (event.button == SDL_BUTTON_LEFT && !pressed && event.clicks == 2) {
        const bool lifted = lift(point, madeAt);
        touches_.doubleTap(point);
        return lifted;
    }
    if (event.button == SDL_BUTTON_LEFT) return pressed ? press(point, madeAt) : lift(point, madeAt);
    // The middle button pastes the primary selection on its press only.
    if (event.button == SDL_BUTTON_MIDDLE && pressed) return pasteText(SDL_GetPrimarySelectionText());
    if (event.button == SDL_BUTTON_X1 && pressed) return goBack(false, madeAt);
    return false;
}

bool SDLInputTranslator::press(CGPoint point, double madeAt) {
    // The flag is set for both answers, so a refused press also swallows its moves and its
    // release; a taken press clears any old flag.
    droppingPress_ = !presses_.takesPress(madeAt);
    if (droppingPress_) return false;
    touches_.touch(UITouchPhase::Began, point);
    return true;
}

bool SDLInputTranslator::move(CGPoint point, double madeAt) {
    if (droppingPress_ || !touches_.isTouching()) return false;
    if (madeBeforeTheScreenChanged(madeAt)) {
        // The screen changed under the finger: the touch ends with nothing tapped, the rest of it is dropped.
        touches_.touch(UITouchPhase::Cancelled, point);
        // The flag makes the rest of this drag and its release do nothing; the release clears it
        // again.
        droppingPress_ = true;
        return true;
    }
    touches_.touch(UITouchPhase::Moved, point);
    return true;
}

bool SDLInputTranslator::lift(CGPoint point, double madeAt) {
    // The release of a dropped press sends nothing and only clears the flag, so the next press
    // starts afresh.
    if (droppingPress_) {
        droppingPress_ = false;
        return false;
    }
    // A touch that spanned a screen change ends cancelled, so nothing on either screen is tapped.
    touches_.touch(madeBeforeTheScreenChanged(madeAt) ? UITouchPhase::Cancelled : UITouchPhase::Ended, point);
    return true;
}

bool SDLInputTranslator::handleWheel(const SDL_MouseWheelEvent& event, double madeAt) {
    // The wheel is ignored while the finger is down, and for turns made while the screen changed.
    if (touches_.isTouching() || madeBeforeTheScreenChanged(madeAt)) return false;
    // A flipped wheel (natural scrolling) negates both axes, for zoom and scroll alike.
    double flip = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    // Ctrl + wheel zooms (as a pinch): up zooms in.
    if (ctrlHeld_)
        return touches_.zoom(toPoints(event.mouseX, event.mouseY), std::pow(kZoomStep, event.preciseY * flip));
    // Wheel up (positive y) shows what is above: the content moves towards its start.
    CGPoint delta{event.preciseX * flip * kWheelStep, -event.preciseY * flip * kWheelStep};
    // Worked example: one notch up unflipped has preciseY 1, so the delta's y is -kWheelStep; half
    // a notch gives half that.
    return touches_.scroll(toPoints(event.mouseX, event.mouseY), delta);
}

bool SDLInputTranslator::goBack(bool repeated, double madeAt) {
    // A repeated back key is ignored, so holding Escape goes back one screen, not several.
    if (repeated || madeBeforeTheScreenChanged(madeAt)) return false;
    return UIKeyboardInput::goBack();
}

bool SDLInputTranslator::handleKey(const SDL_KeyboardEvent& event, double madeAt) {
    const Uint16 modifiers = event.keysym.mod;
    switch (event.keysym.sym) {
        case SDLK_BACKSPACE: return UIKeyboardInput::deleteBackward();
        case SDLK_DELETE: return UIKeyboardInput::pressKey(UIKeyboardInput::Key::Delete);
        case SDLK_RIGHT: return UIKeyboardInput::pressKey(UIKeyboardInput::Key::Right);
        case SDLK_UP: return UIKeyboardInput::pressKey(UIKeyboardInput::Key::Up);
        case SDLK_DOWN: return UIKeyboardInput::pressKey(UIKeyboardInput::Key::Down);
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Holding Return inserts a single return: its repeats are dropped.
            if (event.repeat) return false;
            return UIKeyboardInput::insertReturn();
        // Tab moves the focus forwards, Shift+Tab backwards.
        case SDLK_TAB: return UIKeyboardInput::moveFocus(!(modifiers & KMOD_SHIFT));
        case SDLK_v:
            // Only Ctrl+V without Alt pastes; plain V is left to text input, which types it.
            if (!(modifiers & KMOD_CTRL) || (modifiers & KMOD_ALT)) return false;
            return pasteText(SDL_GetClipboardText());
        case SDLK_INSERT:
            // Shift+Insert pastes only with neither Ctrl nor Alt also held.
            if (!(modifiers & KMOD_SHIFT) || (modifiers & (KMOD_CTRL | KMOD_ALT))) return false;
            return pasteText(SDL_GetClipboardText());
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: return goBack(event.repeat, madeAt);
        case SDLK_LEFT:
            // Left alone moves the caret; Alt+Left goes back like Escape, with the same repeat
            // rule.
            if (!(modifiers & KMOD_ALT)) return UIKeyboardInput::pressKey(UIKeyboardInput::Key::Left);
            return goBack(event.repeat, madeAt);
        default: return false;
    }
}
