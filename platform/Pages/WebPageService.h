#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "ChildTargets.h"
#include "DevToolsClient.h"
#include "LocalDocumentGuard.h"
#include "UIKit/PageMessage.h"
#include "UIKit/SharedPixels.h"
#include "WebFocusProbe.h"

class PageServer;

// The web page of a page process, drawn by the browser it drives (DevToolsClient): it answers the requests of
// WebPageView (PageMessageKind::Web*).
//   WebViewport {width, height, scale} (told): the page's view, as a phone's: `width` CSS px wide, mobile semantics
//       (a page without a viewport tag is laid out at 980 px and scaled to fit), touch input.
//   WebBuffers {generation, width, height} + two SharedPixels (told): where the frames go, in turn;
//   WebBufferReturned {generation, index} (told) hands one back once the app shows the other.
//   WebLoad {address, contentType} + the document's bytes: the browser goes to `address` and is answered the
//       document (the app fetched it); without an address the bytes are shown as a document of their own. Answered
//       once the page's load event came: WebLoaded {title, text}, or WebFailed {reason} (also for a document not
//       parsed in time: a script that never comes). A page that does not answer after its load event (a layout that
//       does not end) is answered WebLoaded with the title known so far, and its title follows as WebTitle.
//   WebInput {kind: tap|touchStart|touchMove|touchEnd|wheel|pinch, x, y, dx, dy, scale} (told): a tap and a drag
//       reach the page as touches (a tap's click as well; the browser scrolls what the drag began on), a wheel turn
//       scrolls what is under the point, a pinch zooms about it.
//   WebText {text, composition} (told): the text goes into the page's focused field (typed or pasted), or shows
//       there as the input method's composition (`composition` true; an empty one ends it).
//   WebKey {key, shift} (told): a key of WebKeyEvents pressed in the page's focused field.
//   Text and keys reach the page only while a field of it has the focus (looked at before each): else they are
//   dropped and the app is told WebFocus.
//   WebElementFrame {selector} -> WebElement {found, x, y, width, height}: where the first element the CSS selector
//       matches is on the screen, in points of the view.
// Events: WebFrame {generation, index, scrollX, scrollY, pageScale} once a frame is in a buffer, only for what changed
// and, for a load, only once its first paint is on the screen (or it rendered after its load event and
// kPaintAfterRenderSeconds passed, or kFirstPaintSeconds did): the view keeps the page before until then; WebTitle
// {title} when the title changes after the load (the page tells it); WebLayout (see WebLayoutProbe; an empty header
// when the page was not measured) once the load ended and again after the page changed, while no scroll or zoom step
// comes; WebFocus (see WebFocusProbe, with `person` true when it
// follows the person's tap or key) when a field of the page takes or loses the focus or moves, looked at after a tap
// or a key and while a field has it; WebNavigate (see WebNavigation) when the page goes to another
// document (a link, a form, a script, a pop-up it opens, a blob: or data: document): the app decides and loads it.
// Every request the page makes is held to WebRequestRule, in the browser and in its proxy (PageProxy).
class WebPageService {
public:
    // A page's title and text are cut to these many bytes (at a character's start).
    static constexpr size_t kMaximumTitleBytes = 4096;
    static constexpr size_t kMaximumTextBytes = 256 * 1024;
    // Seconds a started browser is given to be ready.
    static constexpr double kStartSeconds = 60;
    // Seconds a load's frames wait for its first content before they show anyway (a page that paints nothing).
    static constexpr double kFirstPaintSeconds = 10;
    // Seconds, at least, a load's frames wait for its first paint once the page rendered after its load event.
    static constexpr double kPaintAfterRenderSeconds = 2;

    // Drives the browser behind `client`; false from ready() when it did not come up.
    WebPageService(PageServer& server, DevToolsClient& client);
    bool ready() const { return !session_.empty(); }

private:
    struct Frame {
        std::string jpeg;
        double scrollX = 0, scrollY = 0, pageScale = 1;
        bool moving = false;
    };

    // What the constructor's timers wait for: a deadline of the load, motion or a layout to measure; the focus.
    bool deadlineOwed() const;
    bool layoutOwed() const;
    bool focusWatched() const;
    void attach();
    void setViewport(const JSON& header);
    void takeBuffers(PageMessage request);
    void returnBuffer(const JSON& header);
    void load(PageMessage request);
    void input(const JSON& header);
    void dispatchInput(const std::string& kind, double x, double y, double dx, double dy, double scale);
    void sendWheel();
    void sendPinch();
    void sendTouchMove();
    void touch(const std::string& kind, double x, double y, bool tap = false);
    void tapLanded();
    void startTouch(double towardsX, double towardsY);
    void typeText(const JSON& header);
    void pressKey(const JSON& header);
    void sendKeys();
    void checkFocus();
    void reportFocus(const WebFocusProbe::State& state);
    void elementFrame(PageMessage request);
    void handleEvent(const std::string& method, const nlohmann::json& params);
    void requestPaused(const nlohmann::json& params);
    // Tells the app the page asks to go to `address` (a pop-up's, or a document of its own bytes).
    void askForDocument(const std::string& address);
    void screencastFrame(const nlohmann::json& params);
    void drawPendingFrame();
    void lifecycleEvent(const nlohmann::json& params);
    void awaitFirstPaint();
    void showFrames();
    void titleCalled(const nlohmann::json& params);
    void watchMotion();
    void loadEventFired();
    void finishUnread();
    void answerLoad(PageMessage answer);
    void checkTitle();
    void measureLayout();
    void command(const std::string& method, nlohmann::json params = nlohmann::json::object(),
                 DevToolsClient::ResultHandler done = nullptr);
    void startScreencast(bool moving = false);

    PageServer& server_;
    DevToolsClient& client_;
    std::string target_;
    std::string session_;
    // The page's cross-site frames and workers, held to its rules; its own documents of bytes told apart.
    ChildTargets children_;
    LocalDocumentGuard localGuard_;
    double width_ = 375, height_ = 603, scale_ = 2;
    // The frames' memory.
    uint64_t generation_ = 0;
    std::array<std::unique_ptr<SharedPixels>, 2> buffers_;
    std::array<bool, 2> free_{false, false};
    std::optional<Frame> pendingFrame_;
    // A load's frames are held until its page painted content (frames before are the page before's, or white).
    bool framesHeld_ = true;
    double showFramesAt_ = 0;  // when held frames show anyway (monotonic seconds)
    // Frames come at a lower quality, every second one, while the page moves, and once at full quality when it rests.
    bool moving_ = false;
    double frameAt_ = 0;    // when the latest frame came
    double pageScale_ = 1;  // the page's scale in the latest frame
    // The load owed an answer, and the document the browser is to be answered at its address.
    bool loadOwed_ = false;
    uint64_t load_ = 0;          // counts the loads: an answer for an earlier one is dropped
    bool navigated_ = false;     // the browser took the load's address
    bool endedEarly_ = false;    // the page said it had loaded before the browser's answer to its address came
    bool loaded_ = false;        // a load finished: the title is watched from then on
    double loadDeadline_ = 0;    // when the load answers without its load event (monotonic seconds)
    double failDeadline_ = 0;    // when the load fails, its document not parsed
    double answerDeadline_ = 0;  // when the load answers without the page's title and text
    bool documentPending_ = false;
    std::string documentAddress_;
    std::string documentType_;
    std::string documentBytes_;
    std::string title_;
    std::string formAddress_;    // where the page's latest form submission goes, until its request comes
    std::string localDocument_;  // the blob: or data: document the page went to by itself, until it is there
    bool titleCheckRunning_ = false;
    // The page's layout as the app was last told it (WebLayoutProbe), and when the latest wheel turn or pinch came.
    bool layoutChanged_ = false;
    bool layoutMeasuring_ = false;
    double nextLayoutAt_ = 0;
    double steppedAt_ = 0;
    // The wheel's turns not yet sent, while one is on its way.
    struct Point {
        double x = 0, y = 0;
    };
    Point pendingWheel_;
    Point wheelAt_;
    bool wheelInFlight_ = false;
    // Pinches not yet sent, while a wheel turn or a pinch is on its way; each is tried at most kPinchTries times.
    struct Pinch {
        double x = 0, y = 0, scale = 1;
        int tries = 0;
    };
    static constexpr size_t kMaximumPendingPinches = 64;
    static constexpr int kPinchTries = 3;
    std::deque<Pinch> pendingPinches_;
    bool pinchInFlight_ = false;
    // The touch's latest move not yet sent, while one is on its way.
    std::optional<Point> pendingTouch_;
    Point touchAt_;                    // where the touch's latest move went
    std::optional<Point> touchStart_;  // a touch not yet started, until its first move
    bool touchInFlight_ = false;
    // A tap's touches go once the page told its scale: text and keys that come meanwhile wait until the page took
    // them (the field the tap focuses takes those), and a look at the focus made before that is not the person's
    // choice.
    size_t tapsUntaken_ = 0;
    uint64_t tapsTaken_ = 0;
    // Text and keys for the focused field, sent in turn once the page's focus was looked at.
    static constexpr size_t kMaximumPendingKeys = 256;
    std::deque<std::vector<std::pair<std::string, nlohmann::json>>> pendingKeys_;
    bool keysInFlight_ = false;
    // The page's focused field as the app was last told it; looked at until `focusWatchUntil_` after the person's
    // tap or key, and while a field has the focus.
    WebFocusProbe::State focus_;
    double focusWatchUntil_ = 0;
    bool focusChecking_ = false;
};
