#pragma once
#include <SDL2/SDL.h>
#include <functional>
#include <memory>
#include <string>

#include "Render/SDLWindowHost.h"
#include "UIKit/CGGeometry.h"
#include "support/AppResources.h"
#include "support/AppTestCase.h"

// A press or release of the left button at `point` (window units) of the window `windowID`.
SDL_Event mouseButton(uint32_t windowID, CGPoint point, bool pressed);

class DetailViewController;
class RootViewController;
class UINavigationController;
class UIView;
class UIViewController;
class UIWindow;
class UITableView;

// The whole app in a window on SDL's dummy video driver (no display, no GPU driver needed), at one pixel per point,
// against the local platform server. Input is injected as SDL events, in window units (= points here).
class WindowTestCase : public AppTestCase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Turns of the host's loop until the predicate holds or the wall time is over.
    bool pumpUntil(const std::function<bool()>& predicate, double wallSeconds = 10);
    // Turns for a while of wall time, for a test about what the window does over time.
    void pump(double wallSeconds);
    // Turns until what the last input set going has run: nothing posted, no timer due within the horizon
    // (animations, short delays), no transfer or background work running. False on time-out.
    bool settle(double horizon = 0.35);
    // Turns until nothing the app set going is left but timers: on a held clock, what the last input set
    // going has come back (transfers, background work, posted tasks).
    void finishWork();

    // A person's clicks, drags and keys come once a screen that slides in (an animated push, pop, present
    // or dismiss) is in place; press and release come at once.
    void waitForScreenInPlace();
    void press(CGPoint point);
    void moveTo(CGPoint point);
    void release(CGPoint point);
    void click(CGPoint point);
    // A click (press and release) made at `madeAt` on the main run loop's clock, handled now.
    void clickMadeAt(CGPoint point, double madeAt);
    // Press, `steps` moves along the line, release.
    void drag(CGPoint from, CGPoint to, int steps = 10);
    void wheel(CGPoint point, int notches);
    void key(SDL_Keycode code, Uint16 modifiers = KMOD_NONE);
    void typeText(const std::string& text);

    // The middle of the view's part that its clipping ancestors leave visible, in window coordinates.
    static CGPoint visibleCenter(const UIView& view);
    // The home tab's current list, once it shows rows.
    std::shared_ptr<UITableView> homeList();
    // The home tab's navigation stack, its depth and the screen on top.
    std::shared_ptr<UINavigationController> homeNavigation();
    size_t stackDepth();
    std::shared_ptr<UIViewController> topScreen();
    // A raising project's screen, opened from the home tab and loaded.
    std::shared_ptr<DetailViewController> openRaisingProject();
    // API requests (not pictures) the server has seen.
    size_t apiRequestCount() const;

    std::unique_ptr<SDLWindowHost> host;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<RootViewController> root;
};

// The app started as `carivo` starts it (SDLApplicationMain), in a window of its own on SDL's dummy video
// driver: for death tests, whose child process runs it to its end.
class AppInWindowTestCase : public AppTestCase {
protected:
    void SetUp() override;
    void TearDown() override;
};
