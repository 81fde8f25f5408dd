#include "SDLInputTranslator.h"

#include "UIKit/UIKeyboardInput.h"

bool SDLInputTranslator::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN: return handleMouseButton(event.button, true);
        case SDL_MOUSEBUTTONUP: return handleMouseButton(event.button, false);
        case SDL_MOUSEMOTION:
            if (!touches_.isTouching() || event.motion.which == SDL_TOUCH_MOUSEID) return false;
            touches_.touch(UITouchPhase::Moved, toPoints(event.motion.x, event.motion.y));
            return true;
        case SDL_MOUSEWHEEL: return handleWheel(event.wheel);
        case SDL_KEYDOWN: return handleKey(event.key);
        case SDL_TEXTINPUT:
            composition_.clear();
            UIKeyboardInput::insertText(event.text.text);
            return true;
        case SDL_TEXTEDITING: composition_ = event.edit.text; return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && touches_.isTouching()) {
                touches_.touch(UITouchPhase::Cancelled, {0, 0});
                return true;
            }
            return false;
        default: return false;
    }
}

bool SDLInputTranslator::handleMouseButton(const SDL_MouseButtonEvent& event, bool pressed) {
    if (event.which == SDL_TOUCH_MOUSEID) return false;  // a touch screen's synthetic mouse
    CGPoint point = toPoints(event.x, event.y);
    if (event.button == SDL_BUTTON_LEFT) {
        touches_.touch(pressed ? UITouchPhase::Began : UITouchPhase::Ended, point);
        return true;
    }
    if (event.button == SDL_BUTTON_X1 && pressed) return UIKeyboardInput::goBack();
    return false;
}

bool SDLInputTranslator::handleWheel(const SDL_MouseWheelEvent& event) {
    if (touches_.isTouching()) return false;
    double flip = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    // Wheel up (positive y) shows what is above: the content moves towards its start.
    CGPoint delta{event.preciseX * flip * kWheelStep, -event.preciseY * flip * kWheelStep};
    return touches_.scroll(toPoints(event.mouseX, event.mouseY), delta);
}

bool SDLInputTranslator::handleKey(const SDL_KeyboardEvent& event) {
    switch (event.keysym.sym) {
        case SDLK_BACKSPACE: return UIKeyboardInput::deleteBackward();
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (event.repeat) return false;
            return UIKeyboardInput::insertReturn();
        case SDLK_TAB: return UIKeyboardInput::moveFocus(!(event.keysym.mod & KMOD_SHIFT));
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (event.repeat) return false;
            return UIKeyboardInput::goBack();
        case SDLK_LEFT:
            if (event.repeat || !(event.keysym.mod & KMOD_ALT)) return false;
            return UIKeyboardInput::goBack();
        default: return false;
    }
}
