#pragma once
#include <SDL2/SDL.h>
#include <string>

#include "Render/SDLDoubleClickRule.h"
#include "UIKit/CGGeometry.h"
#include "UIKit/UITouchTracker.h"

// Turns a window's SDL input into what a person does on the phone screen: the left mouse button is a
// finger (press, move, release), the wheel scrolls, text input (an input method's committed text too)
// types into the focused field, Backspace and Return edit (a web page's field takes Delete, the arrows and the input
// method's composition too), Tab and Shift+Tab move the focus between fields,
// Ctrl+V and Shift+Insert paste the clipboard and the middle button the selection into the focused field,
// Escape, the mouse's back button, Alt+Left and the keyboard's back key go back one screen. Points come in
// window units and are scaled to screen points.
// Input is judged by when it was made: a click, drag, wheel turn or back key made while a screen changed
// never reaches the screen that came in, however late it is handled, and a press soon after a taken press
// that changed the screen is dropped (see SDLDoubleClickRule). Typing goes to the focused field as it comes.
class SDLInputTranslator {
public:
    // Screen points per window unit (SDL's mouse coordinates).
    void setPointsPerWindowUnit(double points) { pointsPerUnit_ = points; }
    // Where the screen's top left corner lies in the window, in window units.
    void setScreenOrigin(CGPoint units) { screenOrigin_ = units; }

    // Handles one event, made at `madeAt` on the main run loop's clock; true when the screen may have changed.
    bool handle(const SDL_Event& event, double madeAt);

    // The input method's text being composed (shown over the focused field until it is committed).
    const std::string& composition() const { return composition_; }
    bool isTouching() const { return touches_.isTouching(); }

    // Points scrolled by one notch of the wheel.
    static constexpr double kWheelStep = UITouchTracker::kWheelNotch;
    // The zoom of one notch of the wheel with Ctrl held.
    static constexpr double kZoomStep = 1.25;

private:
    CGPoint toPoints(double x, double y) const {
        return {(x - screenOrigin_.x) * pointsPerUnit_, (y - screenOrigin_.y) * pointsPerUnit_};
    }
    bool handleMouseButton(const SDL_MouseButtonEvent& event, bool pressed, double madeAt);
    bool press(CGPoint point, double madeAt);
    bool lift(CGPoint point, double madeAt);
    bool move(CGPoint point, double madeAt);
    bool handleWheel(const SDL_MouseWheelEvent& event, double madeAt);
    bool handleKey(const SDL_KeyboardEvent& event, double madeAt);
    bool goBack(bool repeated, double madeAt);

    UITouchTracker touches_;
    double pointsPerUnit_ = 1;
    CGPoint screenOrigin_{0, 0};
    std::string composition_;
    SDLDoubleClickRule presses_;
    // The press being dropped, until its release.
    bool droppingPress_ = false;
    bool ctrlHeld_ = false;  // a wheel turn then zooms
};
