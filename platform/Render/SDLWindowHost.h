#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Render/SDLEventClock.h"
#include "Render/SDLEventWait.h"
#include "Render/SDLInputTranslator.h"
#include "Render/SDLTextCaret.h"
#include "Render/ScreenTransitionSlide.h"
#include "Render/ViewLayerCache.h"
#include "Render/ViewRenderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
typedef struct _cairo cairo_t;

struct SDLWindowHostOptions {
    std::string title = "Carivo";
    // Pixels per point; 0 takes the display's (from its DPI; CARIVO_WINDOW_SCALE overrides it).
    double scale = 0;
};

// The phone screen in a desktop window: shows the application's shown windows (the key window and those
// above it, such as a toast window) at the screen's size, drawn by the view renderer at the window's pixel
// density, and feeds the window's input to them as touches and typing. It drives the main run loop: its
// posted tasks, timers and the network's completions run on the real clock while events are pumped, and
// the window is redrawn only after something ran or input arrived, so an unchanging screen costs no CPU.
// Frames are drawn straight into the window's texture; table cells keep their drawn pictures while their
// content stays the same, so a scroll mostly moves pictures. The focused text field's caret blinks and a
// spinner that shows turns, a frame each tick (the only redraws of a screen at rest). A screen that slides
// in or out (an animated push, pop, present or dismiss) is drawn frame by frame until it is in place; input
// made meanwhile never reaches it, however late the loop handles it (events are timed by when they were
// made). In a window of another shape than the screen (resized), the screen is drawn as large as it fits
// whole, centred, the room beside it black. One host per process, on the main thread.
class SDLWindowHost {
public:
    // Opens the window; nullptr when the video system cannot (the reason goes to `error`).
    static std::unique_ptr<SDLWindowHost> open(const SDLWindowHostOptions& options = {}, std::string* error = nullptr);
    ~SDLWindowHost();
    SDLWindowHost(const SDLWindowHost&) = delete;
    SDLWindowHost& operator=(const SDLWindowHost&) = delete;

    // Runs until the window is closed or the main run loop is stopped.
    void run();
    // One turn: waits up to `maxWaitSeconds` (less when a timer is due or the caret blinks sooner, none
    // when a redraw is due) for input or posted work, handles every pending event, runs the loop's due
    // work, lays the windows out and redraws when something changed.
    void runOnce(double maxWaitSeconds);
    bool isClosed() const { return closed_; }

    // Pixels per point: the screen is drawn as large as the window holds it whole, centred in it.
    double scale() const { return scale_; }
    // The screen's part of the window, in pixels.
    SDL_Rect screenRect() const { return screenPixels_; }
    uint32_t windowID() const;
    // Frames drawn so far.
    uint64_t frameCount() const { return frames_; }
    // Marks the screen as changed (the next turn redraws).
    void setNeedsDisplay() { needsDisplay_ = true; }
    // Draws the screen now (the frame the next present shows).
    void draw();
    // The pixels the window shows, read back from the window's renderer (draws first when needed).
    std::optional<RenderedPixels> windowPixels();
    // The table cells' drawn pictures.
    const ViewLayerCache& layerCache() const { return layers_; }
    // The focused field's caret.
    const SDLTextCaret& caret() const { return caret_; }
    // Handles one input event as made at `madeAt` on the main run loop's clock. The window's own events
    // go this way stamped with when they were made (the display's time where it tells, else SDL's).
    void handleInput(const SDL_Event& event, double madeAt);

private:
    SDLWindowHost() = default;
    bool create(const SDLWindowHostOptions& options, std::string* error);
    void handle(const SDL_Event& event);
    void composeFrame(cairo_t* cr);
    void composeComposition(cairo_t* cr);
    void present(bool readBack, std::vector<uint32_t>* pixels);
    void updateTextInput();
    void updateScale();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<SDLEventWait> events_;
    SDLEventClock eventClock_;
    uint32_t wakeEventType_ = 0;
    std::shared_ptr<std::atomic<bool>> wakePending_ = std::make_shared<std::atomic<bool>>(false);
    SDLInputTranslator input_;
    double scale_ = 1;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    // The screen's part of the window's pixels, and the window units' mapping to screen points.
    SDL_Rect screenPixels_{0, 0, 0, 0};
    double pointsPerUnit_ = 1;
    CGPoint screenOriginUnits_{0, 0};
    int drawnSpinnerTick_ = -1;
    ViewLayerCache layers_;
    SDLTextCaret caret_;
    ScreenTransitionSlide slide_;
    double lastDrawTime_ = 0;
    bool needsDisplay_ = true;
    bool closed_ = false;
    bool textInputActive_ = false;
    uint64_t frames_ = 0;
};
