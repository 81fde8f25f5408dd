#include "WebPageService.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <strings.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Foundation/PropertyList.h"
#include "MonotonicClock.h"
#include "PageServer.h"
#include "ScreencastFrame.h"
#include "UTF8Prefix.h"
#include "WebKeyEvents.h"
#include "WebLayoutProbe.h"
#include "WebNavigation.h"
#include "WebRequestRule.h"

namespace {

using Json = nlohmann::json;

// Seconds a load waits for its load event once its document is parsed (a picture or a sheet that never comes).
constexpr double kLoadEventWait = 10;
// Seconds a load waits for its document to be parsed (a script in its head that never comes): past it, the load
// fails.
constexpr double kDocumentWait = 60;
// Seconds a load waits, once its load event came (or its wait ended), for the page to answer for its title and text.
// A renderer busy laying out a hostile page for minutes answers nothing meanwhile: the load ends, the page shows what
// it draws, and the title follows once the renderer answers.
constexpr double kAnswerWait = 30;
// The page's layout (WebLayoutProbe) is measured once a load ended, and again after frames came, at most every this
// many seconds (or a tenth of the time, for a page slow to measure) and once the person's scroll and zoom steps have
// rested this long.
constexpr double kLayoutSeconds = 0.5;
constexpr double kLayoutRestSeconds = 0.2;
// The frames' JPEG quality: a page at rest is sent as sharp as the screen's pixels show its small text; while it
// moves (frames closer than kMotionGap), every second frame at a lower quality, which costs the browser and this
// process far less, until no frame came for kRestSeconds and one frame at full quality follows.
constexpr int kStillQuality = 90;
constexpr int kMovingQuality = 75;
constexpr double kMotionGap = 0.2;
constexpr double kRestSeconds = 0.3;
// Seconds the page's focus is looked at after the person's tap or key (a tap's click, and the focus it moves, follow
// the touch), every kFocusCheckSeconds, and while a field has the focus (a script may take it away).
constexpr double kFocusWatchSeconds = 3;
constexpr double kFocusCheckSeconds = 0.25;

// A touch ends at rest: its last move this long after the one before (the browser takes a finger that did not move
// for 40 ms as stopped), this far on (CSS px).
constexpr double kTouchRestSeconds = 0.1;
constexpr double kTouchRestStep = 0.01;
// How far (points of the screen) a touch moves before the browser scrolls with it.
constexpr double kBrowserTouchSlop = 15;

// Now, in seconds since 1970, as the browser takes an input event's time.
double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The text's length in UTF-16 units, as the browser counts a composition's selection.
size_t utf16Length(const std::string& text) {
    size_t units = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) ++units;
        if ((c & 0xF8) == 0xF0) ++units;  // a character past the first plane takes two
    }
    return units;
}

double number(const JSON& header, const char* name, double fallback = 0) {
    auto found = header.find(name);
    return found != header.end() && found->is_number() ? found->get<double>() : fallback;
}

// A number the browser sent (anything else is `fallback`).
double browserNumber(const Json& object, const char* name, double fallback) {
    auto found = object.find(name);
    return found != object.end() && found->is_number() ? found->get<double>() : fallback;
}

std::string text(const JSON& header, const char* name) {
    auto found = header.find(name);
    return found != header.end() && found->is_string() ? found->get<std::string>() : "";
}

// The first `units` UTF-16 units of a text of the page, cut there in the page, each half of a pair left alone taken
// for U+FFFD (the protocol's JSON cannot carry it): a megabyte title costs the pipe and this process no more than a
// short one. A unit is at least a byte of UTF-8.
std::string cutInPage(const std::string& text, size_t units) {
    return "String(" + text + ").slice(0, " + std::to_string(units) + ").toWellFormed()";
}

// Hides the service workers' interface from every document of the page before its own scripts run.
constexpr const char* kNoServiceWorkers =
    "(() => { for (const type of [self.Navigator, self.WorkerNavigator]) if (type) "
    "Object.defineProperty(type.prototype, 'serviceWorker', {get: () => undefined, configurable: false}); "
    "delete self.ServiceWorkerContainer; delete self.ServiceWorkerRegistration; delete self.ServiceWorker; })()";

// Whether the address is one the browser makes of the page's own bytes (blob:, data:), which it never asks the
// network for.
bool isLocalDocument(const std::string& address) {
    const std::string scheme = address.substr(0, address.find(':'));
    return scheme.size() < address.size() &&
           (strcasecmp(scheme.c_str(), "blob") == 0 || strcasecmp(scheme.c_str(), "data") == 0);
}

const std::string kTitleExpression = cutInPage("document.title", WebPageService::kMaximumTitleBytes);
// The title is told by the page itself: a script of a world of its own (the page's scripts cannot reach it or its
// binding) watches the document for changes and calls the binding, with the title cut, when the title changed: at
// most every 0.1 s, however often a script sets it. Only the page's own document: a frame's (its title mostly empty)
// would take the page's place whenever the frame changed.
const std::string kTitleWorld = "carivo-title";
const std::string kTitleBinding = "carivoTitleChanged";
const std::string kTitleWatch =
    "(() => { if (window !== window.top) return; let last = null, waiting = false; const look = () => { waiting = "
    "false; const title = " +
    kTitleExpression + "; if (title === last) return; last = title; const tell = globalThis." + kTitleBinding +
    "; if (typeof tell === 'function') tell(title); }; new MutationObserver(() => { if (waiting) return;"
    " waiting = true; setTimeout(look, 100); }).observe(document, {subtree: true, childList: true,"
    " characterData: true}); })()";
// Resolves once the page rendered twice: its frame of the document as it stands has gone to the browser's compositor.
const std::string kRenderedExpression =
    "new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => done(true))))";

const std::string kPageTextExpression = "[" + kTitleExpression + ", document.body ? " +
                                        cutInPage("document.body.innerText", WebPageService::kMaximumTextBytes) +
                                        " : '']";

}  // namespace

WebPageService::WebPageService(PageServer& server, DevToolsClient& client)
    : server_(server), client_(client),
      children_(client, {kNoServiceWorkers}, [this](const std::string& address) { askForDocument(address); }) {
    client_.setEventHandler([this](const std::string& method, const Json& params) { handleEvent(method, params); });
    attach();
    if (!ready()) return;
    server_.watch(client_.readFd(), [this] {
        if (!client_.readAvailable()) _exit(1);  // the browser went: the family ends with its page process
    });
    server_.on(PageMessageKind::WebViewport, [this](PageMessage request) { setViewport(request.header); });
    server_.on(PageMessageKind::WebBuffers, [this](PageMessage request) { takeBuffers(std::move(request)); });
    server_.on(PageMessageKind::WebBufferReturned, [this](PageMessage request) { returnBuffer(request.header); });
    server_.on(PageMessageKind::WebLoad, [this](PageMessage request) { load(std::move(request)); });
    server_.on(PageMessageKind::WebInput, [this](PageMessage request) { input(request.header); });
    server_.on(PageMessageKind::WebElementFrame, [this](PageMessage request) { elementFrame(std::move(request)); });
    server_.on(PageMessageKind::WebText, [this](PageMessage request) { typeText(request.header); });
    server_.on(PageMessageKind::WebKey, [this](PageMessage request) { pressKey(request.header); });
    server_.every(
        0.25,
        [this] {
            if (loadDeadline_ > 0 && monotonicSeconds() > loadDeadline_) loadEventFired();
            if (failDeadline_ > 0 && monotonicSeconds() > failDeadline_) {
                PageMessage failed(PageMessageKind::WebFailed);
                failed.header["reason"] = "timed out";
                answerLoad(std::move(failed));
            }
            if (answerDeadline_ > 0 && monotonicSeconds() > answerDeadline_) finishUnread();
            if (showFramesAt_ > 0 && monotonicSeconds() > showFramesAt_) showFrames();
            watchMotion();
            if (layoutOwed() && monotonicSeconds() > nextLayoutAt_ &&
                monotonicSeconds() - steppedAt_ > kLayoutRestSeconds)
                measureLayout();
        },
        [this] { return deadlineOwed(); });
    server_.every(
        kFocusCheckSeconds, [this] { checkFocus(); }, [this] { return focusWatched(); });
}

bool WebPageService::deadlineOwed() const {
    return loadDeadline_ > 0 || failDeadline_ > 0 || answerDeadline_ > 0 || showFramesAt_ > 0 || moving_ ||
           layoutOwed();
}

bool WebPageService::layoutOwed() const { return loaded_ && !loadOwed_ && layoutChanged_; }

bool WebPageService::focusWatched() const {
    return loaded_ && (focus_.focused || monotonicSeconds() < focusWatchUntil_);
}

void WebPageService::command(const std::string& method, Json params, DevToolsClient::ResultHandler done) {
    client_.send(method, std::move(params), session_, std::move(done));
}

void WebPageService::attach() {
    bool answered = false;
    client_.send("Target.createTarget", {{"url", "about:blank"}}, "", [&](const Json& result, bool) {
        target_ = result.value("targetId", "");
        answered = true;
    });
    if (!client_.waitFor([&] { return answered; }, kStartSeconds) || target_.empty()) return;
    answered = false;
    std::string session;
    client_.send("Target.attachToTarget", {{"targetId", target_}, {"flatten", true}}, "",
                 [&](const Json& result, bool) {
                     session = result.value("sessionId", "");
                     answered = true;
                 });
    if (!client_.waitFor([&] { return answered; }, kStartSeconds) || session.empty()) return;
    session_ = session;
    // Every rule is in place before the page may load anything.
    int waiting = 0;
    const auto settled = [&waiting](const Json&, bool) { --waiting; };
    std::vector<std::pair<std::string, Json>> setup = {
        {"Page.enable", Json::object()},
        {"Page.setLifecycleEventsEnabled", {{"enabled", true}}},
        {"Runtime.enable", Json::object()},
        {"Runtime.addBinding", {{"name", kTitleBinding}, {"executionContextName", kTitleWorld}}},
        {"Page.addScriptToEvaluateOnNewDocument", {{"source", kTitleWatch}, {"worldName", kTitleWorld}}},
        {"Inspector.enable", Json::object()},
    };
    for (auto& step : WebRequestRule::interceptionCommands()) setup.push_back(std::move(step));
    setup.insert(setup.end(), {
                                  {"Emulation.setTouchEmulationEnabled", {{"enabled", true}, {"maxTouchPoints", 1}}},
                                  // No service worker: none can be registered, in the page or its frames (a cross-site
                                  // one too: ChildTargets).
                                  {"Page.addScriptToEvaluateOnNewDocument", {{"source", kNoServiceWorkers}}},
                                  {"Page.addScriptToEvaluateOnNewDocument", {{"source", localGuard_.script()}}},
                                  {"Target.setAutoAttach", ChildTargets::autoAttach()},
                              });
    for (const auto& [method, params] : setup) {
        ++waiting;
        command(method, params, settled);
    }
    if (!client_.waitFor([&] { return waiting == 0; }, kStartSeconds)) session_.clear();
    setViewport(JSON::object());
}

void WebPageService::setViewport(const JSON& header) {
    width_ = std::clamp(number(header, "width", width_), 1.0, 4096.0);
    height_ = std::clamp(number(header, "height", height_), 1.0, 4096.0);
    scale_ = std::clamp(number(header, "scale", scale_), 1.0, 4.0);
    command("Emulation.setDeviceMetricsOverride", {{"width", std::lround(width_)},
                                                   {"height", std::lround(height_)},
                                                   {"deviceScaleFactor", scale_},
                                                   {"mobile", true}});
    startScreencast();
}

// A screencast started anew sends the page as it is at once.
void WebPageService::startScreencast(bool moving) {
    moving_ = moving;
    command("Page.stopScreencast");
    command("Page.startScreencast", {{"format", "jpeg"},
                                     {"quality", moving ? kMovingQuality : kStillQuality},
                                     {"maxWidth", std::lround(width_ * scale_)},
                                     {"maxHeight", std::lround(height_ * scale_)},
                                     {"everyNthFrame", moving ? 2 : 1}});
}

void WebPageService::watchMotion() {
    if (moving_ && monotonicSeconds() - frameAt_ > kRestSeconds) startScreencast(false);
}

void WebPageService::takeBuffers(PageMessage request) {
    const int width = static_cast<int>(number(request.header, "width"));
    const int height = static_cast<int>(number(request.header, "height"));
    if (request.descriptors.size() != buffers_.size()) return;
    generation_ = static_cast<uint64_t>(number(request.header, "generation"));
    for (size_t i = 0; i < buffers_.size(); ++i) {
        buffers_[i] = SharedPixels::open(std::move(request.descriptors[i]), width, height);
        free_[i] = buffers_[i] != nullptr;
    }
    drawPendingFrame();
}

void WebPageService::returnBuffer(const JSON& header) {
    const auto index = static_cast<size_t>(number(header, "index", -1));
    if (static_cast<uint64_t>(number(header, "generation")) != generation_ || index >= buffers_.size()) return;
    free_[index] = buffers_[index] != nullptr;
    drawPendingFrame();
}

void WebPageService::load(PageMessage request) {
    if (loadOwed_) {
        PageMessage superseded(PageMessageKind::WebFailed);
        superseded.header["reason"] = "superseded";
        answerLoad(std::move(superseded));
    }
    loadOwed_ = true;
    ++load_;
    navigated_ = false;
    endedEarly_ = false;
    loadDeadline_ = 0;
    answerDeadline_ = 0;
    failDeadline_ = monotonicSeconds() + kDocumentWait;
    title_.clear();
    formAddress_.clear();
    focus_ = {};
    pendingKeys_.clear();
    layoutChanged_ = true;
    framesHeld_ = true;
    showFramesAt_ = monotonicSeconds() + kFirstPaintSeconds;
    pendingFrame_.reset();
    documentAddress_ = text(request.header, "address");
    std::string type = text(request.header, "contentType");
    if (type.empty()) type = "text/html; charset=utf-8";
    std::string address = documentAddress_;
    if (documentAddress_.empty()) {
        address = "data:" + localGuard_.ownType(type) + ";base64," + Base64::encode(request.payload);
        address.erase(std::remove(address.begin(), address.end(), ' '), address.end());
    } else {
        documentType_ = type;
        documentPending_ = true;
        documentBytes_ = std::move(request.payload);
    }
    command("Page.navigate", {{"url", address}}, [this](const Json& result, bool failed) {
        const std::string error = failed ? "navigation refused" : result.value("errorText", "");
        if (!error.empty()) {
            PageMessage answer(PageMessageKind::WebFailed);
            answer.header["reason"] = error;
            answerLoad(std::move(answer));
            return;
        }
        navigated_ = true;
        if (endedEarly_) loadEventFired();
    });
}

void WebPageService::answerLoad(PageMessage answer) {
    if (!loadOwed_) return;
    loadOwed_ = false;
    loadDeadline_ = 0;
    answerDeadline_ = 0;
    failDeadline_ = 0;
    server_.answer(std::move(answer));
}

void WebPageService::loadEventFired() {
    if (loadOwed_ && !navigated_) endedEarly_ = true;
    if (!loadOwed_ || !navigated_) return;
    if (showFramesAt_ > 0) awaitFirstPaint();
    loadDeadline_ = 0;
    failDeadline_ = 0;
    answerDeadline_ = monotonicSeconds() + kAnswerWait;
    command("Runtime.evaluate", {{"expression", kPageTextExpression}, {"returnByValue", true}},
            [this, load = load_](const Json& result, bool) {
                // A later load's, or one that ended unread: the title watch follows the page from here.
                if (load != load_ || !loadOwed_) return;
                PageMessage answer(PageMessageKind::WebLoaded);
                const Json value = result.contains("result") ? result["result"].value("value", Json()) : Json();
                if (value.is_array() && value.size() == 2 && value[0].is_string() && value[1].is_string()) {
                    title_ = utf8Prefix(value[0].get<std::string>(), kMaximumTitleBytes);
                    answer.payload = utf8Prefix(value[1].get<std::string>(), kMaximumTextBytes);
                }
                answer.header["title"] = title_;
                loaded_ = true;
                answerLoad(std::move(answer));
                measureLayout();
            });
}

void WebPageService::finishUnread() {
    PageMessage answer(PageMessageKind::WebLoaded);
    answer.header["title"] = title_;
    loaded_ = true;
    answerLoad(std::move(answer));
    // Its title follows once the page answers.
    checkTitle();
}

void WebPageService::checkTitle() {
    if (titleCheckRunning_) return;
    titleCheckRunning_ = true;
    command("Runtime.evaluate", {{"expression", kTitleExpression}, {"returnByValue", true}},
            [this](const Json& result, bool) {
                titleCheckRunning_ = false;
                const Json value = result.contains("result") ? result["result"].value("value", Json()) : Json();
                if (!value.is_string()) return;
                titleCalled({{"name", kTitleBinding}, {"payload", value}});
            });
}

void WebPageService::titleCalled(const Json& params) {
    if (params.value("name", "") != kTitleBinding || !loaded_ || loadOwed_) return;
    const auto payload = params.find("payload");
    if (payload == params.end() || !payload->is_string()) return;
    std::string title = utf8Prefix(payload->get<std::string>(), kMaximumTitleBytes);
    if (title == title_) return;
    title_ = std::move(title);
    PageMessage event(PageMessageKind::WebTitle);
    event.header["title"] = title_;
    server_.answer(std::move(event), 0);
}

void WebPageService::measureLayout() {
    if (layoutMeasuring_) return;
    layoutMeasuring_ = true;
    layoutChanged_ = false;
    const double start = monotonicSeconds();
    command("Runtime.evaluate", {{"expression", WebLayoutProbe::expression()}, {"returnByValue", true}},
            [this, start, load = load_](const Json& result, bool) {
                layoutMeasuring_ = false;
                // A page that takes long to measure is measured less often: at most a tenth of its time.
                nextLayoutAt_ = monotonicSeconds() + std::max(kLayoutSeconds, 9 * (monotonicSeconds() - start));
                if (load != load_ || loadOwed_) return;
                const Json value = result.contains("result") ? result["result"].value("value", Json()) : Json();
                PageMessage event = WebLayoutProbe::messageFor(value).value_or(PageMessage(PageMessageKind::WebLayout));
                // The page's scale as measured, should no frame have come since it changed (touches go by it).
                const double measured = number(event.header, "scale", pageScale_);
                if (std::isfinite(measured) && measured > 0) pageScale_ = std::clamp(measured, 0.01, 100.0);
                server_.answer(std::move(event), 0);
            });
}

void WebPageService::handleEvent(const std::string& method, const Json& params) {
    if (children_.handle(method, params, target_)) return;
    if (method == "Fetch.requestPaused") return requestPaused(params);
    if (method == "Page.screencastFrame") return screencastFrame(params);
    if (method == "Page.loadEventFired") return loadEventFired();
    // A pop-up never opens (the browser makes no window beside the page): the page goes to its address, if the app
    // lets it.
    if (method == "Page.windowOpen") return askForDocument(params.value("url", ""));
    if (method == "Page.lifecycleEvent") return lifecycleEvent(params);
    if (method == "Runtime.bindingCalled") return titleCalled(params);
    if (method == "Page.frameRequestedNavigation" && params.value("frameId", "") == target_) {
        // A document of the page's own bytes is asked for as any other. The browser makes it without asking the
        // network (and without waiting for a stop); it runs nothing (LocalDocumentGuard), and once it is there an
        // empty page takes its place.
        if (isLocalDocument(params.value("url", ""))) {
            localDocument_ = params.value("url", "");
            return askForDocument(localDocument_);
        }
        const std::string reason = params.value("reason", "");
        formAddress_ = reason == "formSubmissionGet" || reason == "formSubmissionPost" ? params.value("url", "") : "";
        return;
    }
    if (method == "Page.frameNavigated" && !localDocument_.empty()) {
        const Json frame = params.value("frame", Json::object());
        if (frame.value("id", "") == target_ && frame.value("url", "") == localDocument_) {
            localDocument_.clear();
            return command("Page.navigate", {{"url", "about:blank"}});
        }
    }
    // No dialog shows: one left open would hold the page's scripts, and its load, for good.
    if (method == "Page.javascriptDialogOpening") return command("Page.handleJavaScriptDialog", {{"accept", false}});
    if (method == "Page.frameStoppedLoading" && params.value("frameId", "") == target_) return loadEventFired();
    if (method == "Inspector.targetCrashed") {
        PageMessage failed(PageMessageKind::WebFailed);
        failed.header["reason"] = "crashed";
        answerLoad(std::move(failed));
        return;
    }
    if (method == "Page.domContentEventFired" && loadOwed_ && navigated_) {
        loadDeadline_ = monotonicSeconds() + kLoadEventWait;
        failDeadline_ = 0;
    }
}

void WebPageService::requestPaused(const Json& params) {
    const std::string id = params.value("requestId", "");
    const Json request = params.value("request", Json::object());
    const std::string address = request.value("url", "");
    const bool mainDocument = params.value("resourceType", "") == "Document" && params.value("frameId", "") == target_;
    if (mainDocument && documentPending_) {
        // The document the app fetched, at its address.
        command("Fetch.fulfillRequest",
                {{"requestId", id},
                 {"responseCode", 200},
                 {"responseHeaders", Json::array({{{"name", "Content-Type"}, {"value", documentType_}}})},
                 {"body", Base64::encode(documentBytes_)}});
        documentBytes_.clear();
        documentPending_ = false;
        return;
    }
    if (mainDocument) {
        // Another document for the page: the app asks its delegate and loads it in a page process of its own.
        // Answered "no content": the page stays as it is, and its frame is free for the next navigation.
        command("Fetch.fulfillRequest", {{"requestId", id}, {"responseCode", 204}, {"body", ""}});
        const bool form = !address.empty() && std::exchange(formAddress_, "") == address;
        if (auto event = WebNavigation::messageFor(request, form)) server_.answer(std::move(*event), 0);
        return;
    }
    if (!WebRequestRule::allows(address)) {
        command("Fetch.failRequest", {{"requestId", id}, {"errorReason", "BlockedByClient"}});
        return;
    }
    Json decision = {{"requestId", id}};
    if (auto headers = WebRequestRule::withoutPrivateHeaders(request.value("headers", Json::object())))
        decision["headers"] = std::move(*headers);
    command("Fetch.continueRequest", decision);
}

void WebPageService::askForDocument(const std::string& address) {
    if (address.empty() || address == "about:blank") return;
    if (auto event = WebNavigation::messageFor(Json{{"url", address}, {"method", "GET"}}, false))
        server_.answer(std::move(*event), 0);
}

// A page's first paint is told once it is on the screen: a frame taken from then on shows it.
void WebPageService::lifecycleEvent(const Json& params) {
    const std::string name = params.value("name", "");
    if (showFramesAt_ > 0 && params.value("frameId", "") == target_ &&
        (name == "firstPaint" || name == "firstContentfulPaint"))
        showFrames();
}

// The load event of a page without pictures or sheets comes before its first paint, and on a busy machine the paint
// reaches the screen well after the page rendered: a frame taken before is the white of a page not drawn yet. Once
// the page rendered, its first paint is awaited a while longer, by how slow the page was to render: a page that
// paints nothing (and tells no first paint) shows then.
void WebPageService::awaitFirstPaint() {
    const double loadedAt = monotonicSeconds();
    command("Runtime.evaluate", {{"expression", kRenderedExpression}, {"awaitPromise", true}},
            [this, loadedAt, load = load_](const Json&, bool) {
                if (load != load_ || showFramesAt_ <= 0) return;
                const double now = monotonicSeconds();
                const double wait = std::max(kPaintAfterRenderSeconds, 5 * (now - loadedAt));
                showFramesAt_ = std::min(showFramesAt_, now + wait);
            });
}

// The frames held are dropped: the screencast started anew sends the page as it is now.
void WebPageService::showFrames() {
    framesHeld_ = false;
    showFramesAt_ = 0;
    pendingFrame_.reset();
    startScreencast(false);
}

// Each frame is acknowledged as it comes (the browser sends no more until it is): frames held back until the app took
// the one before came at a fifth of the rate, at nearly the same cost to the browser. A frame that finds no free
// buffer waits undecoded, replaced by the next one that comes.
void WebPageService::screencastFrame(const Json& params) {
    command("Page.screencastFrameAck", {{"sessionId", params.value("sessionId", 0)}});
    if (framesHeld_) return;
    const auto data = params.find("data");
    auto bytes =
        data != params.end() && data->is_string() ? Base64::decode(data->get_ref<const std::string&>()) : std::nullopt;
    if (!bytes) return;
    const double now = monotonicSeconds();
    if (!moving_ && frameAt_ > 0 && now - frameAt_ < kMotionGap) startScreencast(true);
    frameAt_ = now;
    const auto found = params.find("metadata");
    const Json metadata = found != params.end() && found->is_object() ? *found : Json::object();
    const double pageScale = browserNumber(metadata, "pageScaleFactor", 1);
    if (std::isfinite(pageScale) && pageScale > 0) pageScale_ = std::clamp(pageScale, 0.01, 100.0);
    layoutChanged_ = true;
    pendingFrame_ = Frame{std::move(*bytes), browserNumber(metadata, "scrollOffsetX", 0),
                          browserNumber(metadata, "scrollOffsetY", 0), pageScale_, moving_};
    drawPendingFrame();
}

void WebPageService::drawPendingFrame() {
    if (!pendingFrame_) return;
    size_t index = 0;
    while (index < buffers_.size() && !free_[index]) ++index;
    if (index == buffers_.size()) return;
    const bool drawn = ScreencastFrame::drawInto(
        pendingFrame_->jpeg, *buffers_[index],
        pendingFrame_->moving ? ScreencastFrame::Decoding::Fast : ScreencastFrame::Decoding::Exact);
    if (drawn) {
        free_[index] = false;
        PageMessage event(PageMessageKind::WebFrame);
        event.header["generation"] = generation_;
        event.header["index"] = index;
        event.header["scrollX"] = pendingFrame_->scrollX;
        event.header["scrollY"] = pendingFrame_->scrollY;
        event.header["pageScale"] = pendingFrame_->pageScale;
        server_.answer(std::move(event), 0);
    }
    pendingFrame_.reset();
}

void WebPageService::sendWheel() {
    if (wheelInFlight_ || (pendingWheel_.x == 0 && pendingWheel_.y == 0)) return;
    wheelInFlight_ = true;
    command("Input.dispatchMouseEvent",
            {{"type", "mouseWheel"},
             {"x", wheelAt_.x},
             {"y", wheelAt_.y},
             {"deltaX", std::exchange(pendingWheel_.x, 0)},
             {"deltaY", std::exchange(pendingWheel_.y, 0)}},
            [this](const Json&, bool) {
                wheelInFlight_ = false;
                sendWheel();
                sendPinch();
            });
}

// A pinch waits for the wheel's turn on its way and for the pinch before it, and is sent again when the browser
// refused it (a gesture of the page still running, as after a thrown page): one that comes while the page moves
// still zooms it.
void WebPageService::sendPinch() {
    if (wheelInFlight_ || pinchInFlight_ || pendingPinches_.empty()) return;
    pinchInFlight_ = true;
    const Pinch pinch = pendingPinches_.front();
    command("Input.synthesizePinchGesture",
            {{"x", pinch.x},
             {"y", pinch.y},
             {"scaleFactor", pinch.scale},
             {"relativeSpeed", 4000},
             {"gestureSourceType", "mouse"}},
            [this](const Json&, bool failed) {
                pinchInFlight_ = false;
                if (!pendingPinches_.empty() && (!failed || ++pendingPinches_.front().tries >= kPinchTries))
                    pendingPinches_.pop_front();
                sendPinch();
            });
}

// Input goes to the browser in CSS pixels from the visual viewport's corner: the browser itself adds the viewport's
// offset. A wheel turn and a pinch, the steps of a scroll or a zoom, are taken through the page's scale as the latest
// frame showed it, and go at once; a tap and a double tap through the scale the page has when they come (one more
// exchange with the page), as the latest frame may still show the page before (a new page's first frames follow).
void WebPageService::input(const JSON& header) {
    const std::string kind = text(header, "kind");
    const double x = number(header, "x"), y = number(header, "y");
    const double dx = number(header, "dx"), dy = number(header, "dy"), scale = number(header, "scale", 1);
    // A wheel turn's distance is the screen's: the browser takes it through the page's scale itself.
    if (kind == "wheel" || kind == "pinch") steppedAt_ = monotonicSeconds();
    if (kind == "wheel" || kind == "pinch") return dispatchInput(kind, x / pageScale_, y / pageScale_, dx, dy, scale);
    if (kind == "touchStart" || kind == "touchMove" || kind == "touchEnd")
        return touch(kind, x / pageScale_, y / pageScale_);
    if (kind != "tap") return;
    ++tapsUntaken_;
    command("Runtime.evaluate",
            {{"expression", "window.visualViewport ? visualViewport.scale : 1"}, {"returnByValue", true}},
            [=, this](const Json& result, bool) {
                const Json value = result.contains("result") ? result["result"].value("value", Json()) : Json();
                const double pageScale =
                    value.is_number() && value.get<double>() > 0 ? value.get<double>() : pageScale_;
                dispatchInput(kind, x / pageScale, y / pageScale, dx / pageScale, dy / pageScale, scale);
            });
}

// The page took a tap's touches: the focus it moved is the person's choice, and text and keys typed since go to it.
void WebPageService::tapLanded() {
    --tapsUntaken_;
    ++tapsTaken_;
    focusWatchUntil_ = monotonicSeconds() + kFocusWatchSeconds;
    sendKeys();
}

void WebPageService::dispatchInput(const std::string& kind, double x, double y, double dx, double dy, double scale) {
    if (kind == "tap") {
        touch("touchStart", x, y);
        touch("touchEnd", x, y, true);
    } else if (kind == "wheel") {
        // One turn at a time: those that come meanwhile add up into the next.
        pendingWheel_.x += dx;
        pendingWheel_.y += dy;
        wheelAt_ = {x, y};
        sendWheel();
    } else if (kind == "pinch") {
        if (pendingPinches_.size() < kMaximumPendingPinches)
            pendingPinches_.push_back(Pinch{x, y, std::clamp(scale, 0.1, 10.0)});
        sendPinch();
    }
}

// A touch as the phone's web view gives it: the page sees touchstart, touchmove and touchend (and the click a tap
// makes), and the browser scrolls the scroller the touch began on. One move at a time: those that come meanwhile
// leave only the latest, which goes before the touch's end.
//
// The browser would throw a page let go while moving on its own: the app throws it (the view), so the touch ends
// with its finger at rest, a last move a hair's breadth on, kTouchRestSeconds after the one before.
void WebPageService::touch(const std::string& kind, double x, double y, bool tap) {
    if (kind == "touchStart") {
        pendingTouch_.reset();
        touchStart_ = Point{x, y};
        return;
    }
    if (touchStart_ && kind == "touchMove") startTouch(x, y);
    if (touchStart_) startTouch(touchStart_->x, touchStart_->y);
    if (kind == "touchMove") {
        pendingTouch_ = Point{x, y};
        return sendTouchMove();
    }
    const bool moved = pendingTouch_ || touchAt_.x != x || touchAt_.y != y;
    if (pendingTouch_) {
        touchAt_ = *std::exchange(pendingTouch_, std::nullopt);
        command("Input.dispatchTouchEvent", {{"type", "touchMove"},
                                             {"touchPoints", Json::array({{{"x", touchAt_.x}, {"y", touchAt_.y}}})},
                                             {"timestamp", wallSeconds()}});
    }
    const double restedAt = wallSeconds() + (moved ? kTouchRestSeconds : 0);
    if (moved)
        command("Input.dispatchTouchEvent",
                {{"type", "touchMove"},
                 {"touchPoints", Json::array({{{"x", touchAt_.x + kTouchRestStep}, {"y", touchAt_.y}}})},
                 {"timestamp", restedAt}});
    command("Input.dispatchTouchEvent", {{"type", "touchEnd"}, {"touchPoints", Json::array()}, {"timestamp", restedAt}},
            [this, tap](const Json&, bool) {
                if (tap) tapLanded();
                checkFocus();
            });
}

// A drag's touch starts once its first move tells its way: the browser scrolls only past a slop of its own, which the
// app's drag has already passed, so the touch starts that far back along the way and the page follows the finger
// from where the drag began.
void WebPageService::startTouch(double towardsX, double towardsY) {
    const Point towards{towardsX, towardsY};
    Point at = *std::exchange(touchStart_, std::nullopt);
    const double length = std::hypot(towards.x - at.x, towards.y - at.y);
    if (length > 0) {
        const double back = kBrowserTouchSlop / pageScale_ / length;
        at = Point{at.x - (towards.x - at.x) * back, at.y - (towards.y - at.y) * back};
    }
    touchAt_ = at;
    command("Input.dispatchTouchEvent", {{"type", "touchStart"},
                                         {"touchPoints", Json::array({{{"x", at.x}, {"y", at.y}}})},
                                         {"timestamp", wallSeconds()}});
}

void WebPageService::sendTouchMove() {
    if (touchInFlight_ || !pendingTouch_) return;
    touchInFlight_ = true;
    const Point at = *std::exchange(pendingTouch_, std::nullopt);
    touchAt_ = at;
    command("Input.dispatchTouchEvent",
            {{"type", "touchMove"},
             {"touchPoints", Json::array({{{"x", at.x}, {"y", at.y}}})},
             {"timestamp", wallSeconds()}},
            [this](const Json&, bool) {
                touchInFlight_ = false;
                sendTouchMove();
            });
}

void WebPageService::typeText(const JSON& header) {
    const std::string typed = text(header, "text");
    const bool composition = header.value("composition", false);
    if (typed.empty() && !composition) return;
    const size_t end = utf16Length(typed);
    if (pendingKeys_.size() >= kMaximumPendingKeys) return;
    if (composition)
        pendingKeys_.push_back(
            {{"Input.imeSetComposition", {{"text", typed}, {"selectionStart", end}, {"selectionEnd", end}}}});
    else
        pendingKeys_.push_back({{"Input.insertText", {{"text", typed}}}});
    sendKeys();
}

void WebPageService::pressKey(const JSON& header) {
    const auto events = WebKeyEvents::eventsFor(text(header, "key"), header.value("shift", false));
    if (events.empty() || pendingKeys_.size() >= kMaximumPendingKeys) return;
    std::vector<std::pair<std::string, Json>> commands;
    for (const Json& event : events) commands.emplace_back("Input.dispatchKeyEvent", event);
    pendingKeys_.push_back(std::move(commands));
    sendKeys();
}

// Text and keys go in turn, each only while a field has the focus: one that comes when none has it is dropped with
// those after it, and the app told.
void WebPageService::sendKeys() {
    if (keysInFlight_ || tapsUntaken_ > 0 || pendingKeys_.empty()) return;
    keysInFlight_ = true;
    command("Runtime.evaluate", {{"expression", WebFocusProbe::expression()}, {"returnByValue", true}},
            [this](const Json& result, bool) {
                const Json value = result.contains("result") ? result["result"].value("value", Json()) : Json();
                const WebFocusProbe::State state = WebFocusProbe::stateFor(value);
                if (!state.focused || pendingKeys_.empty()) {
                    keysInFlight_ = false;
                    pendingKeys_.clear();
                    return reportFocus(state);
                }
                auto commands = std::move(pendingKeys_.front());
                pendingKeys_.pop_front();
                for (size_t i = 0; i + 1 < commands.size(); ++i) command(commands[i].first, commands[i].second);
                command(commands.back().first, commands.back().second, [this](const Json&, bool) {
                    keysInFlight_ = false;
                    focusWatchUntil_ = monotonicSeconds() + kFocusWatchSeconds;
                    if (pendingKeys_.empty()) return checkFocus();
                    sendKeys();
                });
            });
}

// (Not while a tap is on its way: the page's focus then is the one before it, which the person did not choose.)
void WebPageService::checkFocus() {
    if (focusChecking_ || tapsUntaken_ > 0) return;
    focusChecking_ = true;
    command("Runtime.evaluate", {{"expression", WebFocusProbe::expression()}, {"returnByValue", true}},
            [this, load = load_, taps = tapsTaken_](const Json& result, bool) {
                focusChecking_ = false;
                if (load != load_) return;
                if (taps != tapsTaken_ || tapsUntaken_ > 0) return checkFocus();
                const Json value = result.contains("result") ? result["result"].value("value", Json()) : Json();
                reportFocus(WebFocusProbe::stateFor(value));
            });
}

// Told when the field changed, and after the person's tap or key whatever it is: the app takes the keyboard for a
// field the person chose.
void WebPageService::reportFocus(const WebFocusProbe::State& state) {
    const bool person = monotonicSeconds() < focusWatchUntil_;
    if (state == focus_ && !person) return;
    if (state == focus_ && person && !state.focused) return;
    focus_ = state;
    PageMessage event = WebFocusProbe::messageFor(state);
    event.header["person"] = person;
    server_.answer(std::move(event), 0);
}

// An element's box is measured from the layout viewport's corner; the view shows the visual viewport, at its offset and
// scale.
void WebPageService::elementFrame(PageMessage request) {
    const std::string selector = Json(text(request.header, "selector")).dump();
    const std::string expression =
        "(() => { const e = document.querySelector(" + selector +
        "); if (!e) return null; const r = e.getBoundingClientRect(); const v = window.visualViewport;"
        " const s = v ? v.scale : 1, x = v ? v.offsetLeft : 0, y = v ? v.offsetTop : 0;"
        " return [(r.left - x) * s, (r.top - y) * s, r.width * s, r.height * s]; })()";
    command("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}},
            [this](const Json& result, bool) {
                PageMessage answer(PageMessageKind::WebElement);
                const Json value = result.contains("result") ? result["result"].value("value", Json()) : Json();
                answer.header["found"] = value.is_array() && value.size() == 4;
                if (value.is_array() && value.size() == 4) {
                    answer.header["x"] = value[0];
                    answer.header["y"] = value[1];
                    answer.header["width"] = value[2];
                    answer.header["height"] = value[3];
                }
                server_.answer(std::move(answer));
            });
}
