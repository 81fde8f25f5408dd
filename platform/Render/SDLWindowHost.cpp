#include "SDLWindowHost.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Foundation/NSLog.h"
#include "Foundation/NSRunLoop.h"
#include "Render/SDLLibrary.h"
#include "Render/SDLWindowScale.h"
#include "UIKit/FirstFrame.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UIKeyboardInput.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/WebPageView.h"

namespace {

// The longest a turn waits when nothing is due (a safety net; posted work wakes it at once).
constexpr double kIdleWait = 1.0;
// Time between the frames of a screen sliding in or out.
constexpr double kSlideFrameInterval = 1.0 / 60;

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// The first window's pixels per point (see SDLWindowScale), with the display's usable area it must fit.
double displayScale(CGSize screen, SDL_Rect* usable) {
    float ddpi = 0;
    double own = SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 ? SDLWindowScale::fromDPI(ddpi) : 1;
    CGSize room{0, 0};
    if (SDL_GetDisplayUsableBounds(0, usable) == 0)
        room = {static_cast<double>(usable->w), static_cast<double>(usable->h)};
    auto choice = SDLWindowScale::choose(std::getenv("CARIVO_WINDOW_SCALE"), own, room, screen);
    if (!choice.note.empty()) NSLog(choice.note);
    return choice.scale;
}

// Where a window of this extent opens: centred on the usable area when it is known.
int windowPosition(const SDL_Rect& usable, int usableStart, int usableExtent, int extent) {
    if (usable.w <= 0 || usable.h <= 0) return SDL_WINDOWPOS_CENTERED;
    return usableStart + std::max(0, (usableExtent - extent) / 2);
}

int windowExtent(double points, double scale) { return std::max(1, static_cast<int>(std::lround(points * scale))); }

}  // namespace

std::unique_ptr<SDLWindowHost> SDLWindowHost::open(const SDLWindowHostOptions& options, std::string* error) {
    std::unique_ptr<SDLWindowHost> host(new SDLWindowHost());
    std::string reason;
    if (!host->create(options, &reason)) {
        if (error) *error = reason;
        return nullptr;
    }
    return host;
}

bool SDLWindowHost::create(const SDLWindowHostOptions& options, std::string* error) {
    if (!SDLLibrary::load(error)) return false;
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // Requests to end are the program's to take (StopSignals stops the main run loop, which ends the window's).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The software renderer's window surface is the display's own framebuffer, not a texture of an OpenGL
    // driver (which on a machine without a GPU is a software rasteriser on threads of its own).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = sdlError("SDL video");
        return false;
    }
    CGSize screen = UIScreen::mainScreen()->bounds().size;
    SDL_Rect usable{0, 0, 0, 0};
    double scale = options.scale > 0 ? options.scale : displayScale(screen, &usable);
    const int width = windowExtent(screen.width, scale), height = windowExtent(screen.height, scale);
    window_ =
        SDL_CreateWindow(options.title.c_str(), windowPosition(usable, usable.x, usable.w, width),
                         windowPosition(usable, usable.y, usable.h, height), width, height, SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        *error = sdlError("window");
        return false;
    }
    // Every frame is one picture copied to the window: the software renderer does that without a GPU
    // driver to load.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
        *error = sdlError("renderer");
        return false;
    }
    wakeEventType_ = SDL_RegisterEvents(1);
    if (wakeEventType_ == static_cast<uint32_t>(-1)) {
        *error = sdlError("events");
        return false;
    }
    events_ = std::make_unique<SDLEventWait>();
    eventClock_.watchDisplayEvents();
    SDL_StopTextInput();  // until a text field takes the focus
    updateScale();
    // Work posted from other threads (network completions) wakes the event wait.
    uint32_t type = wakeEventType_;
    auto pending = wakePending_;
    NSRunLoop::main().setWakeUpHandler([type, pending] {
        if (pending->exchange(true)) return;
        SDL_Event wake{};
        wake.type = type;
        SDL_PushEvent(&wake);
    });
    return true;
}

SDLWindowHost::~SDLWindowHost() {
    NSRunLoop::main().setWakeUpHandler(nullptr);
    events_.reset();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

uint32_t SDLWindowHost::windowID() const { return SDL_GetWindowID(window_); }

// The screen is drawn as large as the window holds it whole, centred; the room beside or below it stays plain.
void SDLWindowHost::updateScale() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    int unitsWide = 0, unitsHigh = 0;
    SDL_GetWindowSize(window_, &unitsWide, &unitsHigh);
    CGSize screen = UIScreen::mainScreen()->bounds().size;
    if (width <= 0 || height <= 0 || unitsWide <= 0 || screen.width <= 0 || screen.height <= 0) return;
    if (width != pixelWidth_ || height != pixelHeight_) {
        pixelWidth_ = width;
        pixelHeight_ = height;
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        needsDisplay_ = true;
    }
    scale_ = std::min(width / screen.width, height / screen.height);
    UIScreen::mainScreen()->setNativeScale(scale_);
    // As many pixels as the renderer's picture of the screen has.
    auto pixelsFor = [this](double points, int room) {
        return std::clamp(static_cast<int>(std::ceil(points * scale_ - 1e-9)), 1, room);
    };
    screenPixels_.w = pixelsFor(screen.width, width);
    screenPixels_.h = pixelsFor(screen.height, height);
    screenPixels_.x = (width - screenPixels_.w) / 2;
    screenPixels_.y = (height - screenPixels_.h) / 2;
    const double pixelsPerUnit = static_cast<double>(width) / unitsWide;
    pointsPerUnit_ = pixelsPerUnit / scale_;
    screenOriginUnits_ = {screenPixels_.x / pixelsPerUnit, screenPixels_.y / pixelsPerUnit};
    input_.setPointsPerWindowUnit(pointsPerUnit_);
    input_.setScreenOrigin(screenOriginUnits_);
}

void SDLWindowHost::run() {
    auto& loop = NSRunLoop::main();
    while (!closed_ && !loop.isStopped()) runOnce(kIdleWait);
}

void SDLWindowHost::runOnce(double maxWaitSeconds) {
    auto& loop = NSRunLoop::main();
    double wait = needsDisplay_ ? 0 : maxWaitSeconds;
    if (auto untilTimer = loop.secondsUntilNextTimer()) wait = std::min(wait, *untilTimer);
    if (ScreenTransitionSlide::isRunning()) wait = std::min(wait, lastDrawTime_ + kSlideFrameInterval - loop.now());
    if (auto untilBlink = caret_.secondsUntilBlink(loop.now())) wait = std::min(wait, *untilBlink);
    // A spinner that shows turns: a frame each time its ticks step on, and none while none shows.
    if (UIActivityIndicatorView::isAnyAnimatingOnScreen())
        wait = std::min(wait, UIActivityIndicatorView::secondsUntilNextTickAt(loop.now()));
    SDL_Event event;
    if (events_->next(&event, static_cast<int>(std::ceil(std::max(0.0, wait) * 1000)))) {
        handle(event);
        while (events_->poll(&event)) handle(event);
    }
    if (loop.runPending() > 0) needsDisplay_ = true;
    if (closed_) return;
    if (ScreenTransitionSlide::isRunning() && loop.now() >= lastDrawTime_ + kSlideFrameInterval) needsDisplay_ = true;
    if (UIActivityIndicatorView::leadingTickAt(loop.now()) != drawnSpinnerTick_ &&
        UIActivityIndicatorView::isAnyAnimatingOnScreen()) {
        needsDisplay_ = true;
    }
    updateTextInput();
    if (needsDisplay_) {
        draw();
    } else if (caret_.update(loop.now())) {
        draw();
    }
}

void SDLWindowHost::handle(const SDL_Event& event) {
    const double madeAt = eventClock_.madeAt(event, NSRunLoop::main().now());
    if (event.type == wakeEventType_) {
        wakePending_->store(false);
        return;
    }
    switch (event.type) {
        case SDL_QUIT: closed_ = true; return;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                updateScale();
                needsDisplay_ = true;
            }
            break;
        default: break;
    }
    handleInput(event, madeAt);
}

void SDLWindowHost::handleInput(const SDL_Event& event, double madeAt) {
    if (input_.handle(event, madeAt)) needsDisplay_ = true;
}

void SDLWindowHost::updateTextInput() {
    bool wanted = UIKeyboardInput::textInputResponder() != nullptr;
    if (wanted) {
        CGRect rect = UIKeyboardInput::textInputRect();
        double unitsPerPoint = 1 / std::max(1e-6, pointsPerUnit_);
        SDL_Rect area{static_cast<int>(screenOriginUnits_.x + rect.origin.x * unitsPerPoint),
                      static_cast<int>(screenOriginUnits_.y + rect.origin.y * unitsPerPoint),
                      static_cast<int>(rect.size.width * unitsPerPoint),
                      static_cast<int>(rect.size.height * unitsPerPoint)};
        SDL_SetTextInputRect(&area);
    }
    if (wanted == textInputActive_) return;
    textInputActive_ = wanted;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SDLWindowHost::composeFrame(cairo_t* cr) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    layers_.beginFrame();
    auto drawLive = [this](cairo_t* context) { drawScreen(context, scale_, &layers_); };
    bool sliding = slide_.draw(cr, screenPixels_.w, screenPixels_.h, NSRunLoop::main().now(), drawLive);
    if (!sliding) drawLive(cr);
    layers_.endFrame();
    if (sliding) return;  // the caret and the input method's text show on the screen in place
    cairo_save(cr);
    cairo_scale(cr, scale_, scale_);
    caret_.update(NSRunLoop::main().now());
    caret_.draw(cr);
    composeComposition(cr);
    cairo_restore(cr);
}

// The input method's text being composed, over the focused field's text until it is committed.
void SDLWindowHost::composeComposition(cairo_t* cr) {
    const std::string& composing = input_.composition();
    auto responder = UIKeyboardInput::textInputResponder();
    // A web page shows the composition in its field itself.
    if (composing.empty() || !responder || std::dynamic_pointer_cast<WebPageView>(responder)) return;
    CGRect field = UIKeyboardInput::textInputRect();
    auto label = UILabel::create();
    label->setText(composing);
    label->setFont(UIFont::systemFontOfSize(16));
    label->setTextColor(UIColor::blackColor());
    label->setBackgroundColor(UIColor::create(1, 1, 0.85));
    label->setBorderWidth(1);
    label->setBorderColor(UIColor::grayColor());
    label->sizeToFit();
    CGRect frame = label->frame();
    label->setFrame(CGRectMake(0, 0, frame.size.width + 8, std::max(frame.size.height + 4, 22.0)));
    label->setTextAlignment(NSTextAlignment::Center);
    cairo_save(cr);
    cairo_translate(cr, field.origin.x, CGRectGetMaxY(field) + 2);
    drawViewTree(cr, *label);
    cairo_restore(cr);
}

// The window's pixels are a cairo ARGB32 picture in the texture's own memory: black where nothing is
// drawn (premultiplied transparency copied without blending, the room beside the screen), the windows over
// it. The screen is drawn into its part of that memory as into a picture of its own.
void SDLWindowHost::draw() {
    needsDisplay_ = false;
    if (!texture_) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    const bool margins = screenPixels_.w != pixelWidth_ || screenPixels_.h != pixelHeight_;
    if (margins) std::memset(pixels, 0, static_cast<size_t>(pitch) * pixelHeight_);
    auto* screenStart = static_cast<unsigned char*>(pixels) + static_cast<ptrdiff_t>(screenPixels_.y) * pitch +
                        static_cast<ptrdiff_t>(screenPixels_.x) * 4;
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(screenStart, CAIRO_FORMAT_ARGB32, screenPixels_.w, screenPixels_.h, pitch);
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(surface);
        composeFrame(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        slide_.keepFrame(screenStart, pitch, screenPixels_.w, screenPixels_.h);
    }
    cairo_surface_destroy(surface);
    SDL_UnlockTexture(texture_);
    present(false, nullptr);
    if (++frames_ == 1) FirstFrame::drawn();
    lastDrawTime_ = NSRunLoop::main().now();
    drawnSpinnerTick_ = UIActivityIndicatorView::leadingTickAt(lastDrawTime_);
}

void SDLWindowHost::present(bool readBack, std::vector<uint32_t>* pixels) {
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    if (readBack && pixels) {
        pixels->assign(static_cast<size_t>(pixelWidth_) * pixelHeight_, 0);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(),
                                 pixelWidth_ * static_cast<int>(sizeof(uint32_t))) != 0) {
            pixels->clear();
        }
    }
    SDL_RenderPresent(renderer_);
}

std::optional<RenderedPixels> SDLWindowHost::windowPixels() {
    if (needsDisplay_ || frames_ == 0) draw();
    if (frames_ == 0) return std::nullopt;
    RenderedPixels result;
    present(true, &result.argb);
    if (result.argb.empty()) return std::nullopt;
    result.width = pixelWidth_;
    result.height = pixelHeight_;
    return result;
}
