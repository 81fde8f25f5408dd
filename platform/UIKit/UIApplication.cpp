/*
 * Holds the shared application object, its weakly held windows and key window, and opens outside
 * addresses or files by spawning `xdg-open` or, in tests, by recording them. `canOpenURL` and
 * `canOpenDocument` decide, `launch` and `handOver` carry out the opening, and completions are
 * reported on the main queue. A spawned opener is polled from the main run loop with a growing
 * delay until it exits. The test switches live in one static state that every opening path reads.
 * `releaseViewTree` runs the registered ending releases and then drops the windows and the
 * delegate.
 */
#include "UIApplication.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

#include "BrowserLookup.h"
#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURL.h"
#include "UIWindow.h"

extern char** environ;

namespace {
// `extraSchemes` holds lowercased names only, and `canOpenURL` compares them against a lowercased
// scheme. `launchFails` matters only while `recording` is on.
struct OpenURLState {
    bool recording = false;
    std::vector<std::string> opened;
    std::set<std::string> extraSchemes;
    bool refused = false;
    bool launchFails = false;
};

OpenURLState& openURLState() {
    static OpenURLState state;
    return state;
}

// Returns a reference so that `resetForTesting` can swap in a new object. Callers that kept the
// earlier pointer keep the old application.
std::shared_ptr<UIApplication>& sharedApplicationSlot() {
    static auto app = std::make_shared<UIApplication>();
    return app;
}

std::vector<std::function<void()>>& endingReleases() {
    static std::vector<std::function<void()>> releases;
    return releases;
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

constexpr const char* kOpener = "xdg-open";
// The opener's exit is checked soon after the start (it usually hands the address over within a moment),
// then less and less often, at last once a second: an opener that waits for the browser it started may
// live for as long as that browser.
constexpr double kFirstExitCheck = 0.05;
constexpr double kLastExitCheckInterval = 1.0;

bool isWebScheme(const std::string& scheme) { return scheme == "http" || scheme == "https"; }

// The completion always runs later from the main queue, never inside the caller's own call, even
// when failure is known at once.
void completeOnMainQueue(UIApplication::OpenURLCompletion completion, bool success) {
    if (!completion) return;
    dispatch_async(dispatch_get_main_queue(), [completion = std::move(completion), success] { completion(success); });
}

// Reaps the opener from the main run loop once it has exited and tells the completion whether it handed
// the address over (exit status 0). No thread waits for it, so an opener that never exits holds nothing
// up: when the app ends, the check is simply never made again.
void reapOpenerWhenExited(pid_t pid, UIApplication::OpenURLCompletion completion, double delay) {
    NSRunLoop::main().schedule(delay, [pid, completion = std::move(completion), delay]() mutable {
        int status = 0;
        const pid_t reaped = waitpid(pid, &status, WNOHANG);
        // Still running, or the wait was interrupted: check again with the delay doubled up to the
        // cap. Starting at 0.05 the checks come after 0.05, 0.1, 0.2, 0.4, 0.8, then every 1.0
        // seconds.
        if (reaped == 0 || (reaped < 0 && errno == EINTR)) {
            reapOpenerWhenExited(pid, std::move(completion), std::min(delay * 2, kLastExitCheckInterval));
            return;
        }
        // Any other outcome reports false: a wait error other than EINTR, a kill by a signal, or a
        // nonzero exit.
        const bool handedOver = reaped == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (completion) completion(handedOver);
    });
}

// Starts the opener with the address as its one argument (no shell).
bool startOpener(const std::string& address, UIApplication::OpenURLCompletion& completion) {
    // `argv` points into the strings held by `arguments`, which live until after the spawn.
    // `posix_spawnp` searches PATH for the opener.
    std::vector<std::string> arguments{kOpener, address};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // On a failed spawn the completion is left untouched, so the caller can still report false
    // through it.
    if (posix_spawnp(&pid, kOpener, nullptr, nullptr, argv.data(), environ) != 0) return false;
    reapOpenerWhenExited(pid, std::move(completion), kFirstExitCheck);
    return true;
}
}  // namespace

std::shared_ptr<UIApplication> UIApplication::sharedApplication() { return sharedApplicationSlot(); }

void UIApplication::resetForTesting() {
    sharedApplicationSlot() = std::make_shared<UIApplication>();
    openURLState() = OpenURLState{};
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const {
    std::vector<std::shared_ptr<UIWindow>> alive;
    for (const auto& weak : windows_) {
        if (auto window = weak.lock()) alive.push_back(window);
    }
    // The sort is stable, so windows of equal level keep the order in which they were registered.
    std::stable_sort(alive.begin(), alive.end(),
                     [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
    return alive;
}

std::shared_ptr<UIWindow> UIApplication::keyWindow() const { return keyWindow_.lock(); }

// Expired entries are pruned first, and a window that is already registered is not added a second
// time.
void UIApplication::registerWindow(const std::shared_ptr<UIWindow>& window) {
    if (!window) return;
    std::erase_if(windows_, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : windows_) {
        if (weak.lock() == window) return;
    }
    windows_.push_back(window);
}

// The old key window resigns before the new one becomes key. Passing the current key window does
// nothing, and passing null only resigns the old one.
void UIApplication::setKeyWindow(const std::shared_ptr<UIWindow>& window) {
    auto previous = keyWindow_.lock();
    if (previous == window) return;
    if (previous) previous->resignKeyWindow();
    registerWindow(window);
    keyWindow_ = window;
    if (window) window->becomeKeyWindow();
}

bool UIApplication::addEndingRelease(std::function<void()> release) {
    // Empty functions are dropped, and the result is always true.
    if (release) endingReleases().push_back(std::move(release));
    return true;
}

void UIApplication::releaseViewTree() {
    // A copy: a release may be the first use of a holder that registers its own.
    const auto releases = endingReleases();
    // The releases run in reverse order, newest first.
    for (auto release = releases.rbegin(); release != releases.rend(); ++release) (*release)();
    for (const auto& window : windows()) window->setRootViewController(nullptr);
    keyWindow_.reset();
    windows_.clear();
    auto delegate = std::move(delegate_);
    delegate_.reset();
    if (delegate) delegate->setWindow(nullptr);
}

bool UIApplication::canOpenURL(const std::shared_ptr<NSURL>& url) const {
    if (!url || openURLState().refused) return false;
    const std::string scheme = lowercase(url->scheme());
    if (!isWebScheme(scheme) && openURLState().extraSchemes.count(scheme) == 0) return false;
    // While recording, no PATH or browser lookup is made.
    if (openURLState().recording) return true;
    const BrowserLookup lookup;
    return lookup.isOnPath(kOpener) && (!isWebScheme(scheme) || lookup.browserFound());
}

bool UIApplication::openURL(const std::shared_ptr<NSURL>& url) {
    OpenURLCompletion none;
    return launch(url, none);
}

void UIApplication::openURL(const std::shared_ptr<NSURL>& url, OpenURLCompletion completion) {
    // `launch` moves the completion only once an opening has started, so on failure it is still
    // here to report false.
    if (!launch(url, completion)) completeOnMainQueue(std::move(completion), false);
}

bool UIApplication::canOpenDocument(const std::shared_ptr<NSURL>& url) const {
    if (!url || !url->isFileURL() || openURLState().refused) return false;
    return openURLState().recording || BrowserLookup().isOnPath(kOpener);
}

void UIApplication::openDocument(const std::shared_ptr<NSURL>& url, OpenURLCompletion completion) {
    // A document's address is recorded while recording, but the opener is given its filesystem
    // path rather than the file URL.
    if (!canOpenDocument(url) || !handOver(url->absoluteString(), url->path(), completion))
        completeOnMainQueue(std::move(completion), false);
}

// Takes the completion only when the opening starts (it then reports through it).
bool UIApplication::launch(const std::shared_ptr<NSURL>& url, OpenURLCompletion& completion) {
    if (!canOpenURL(url)) return false;
    return handOver(url->absoluteString(), url->absoluteString(), completion);
}

// Records the address, or starts the opener with `argument`.
bool UIApplication::handOver(const std::string& address, const std::string& argument, OpenURLCompletion& completion) {
    if (openURLState().recording) {
        openURLState().opened.push_back(address);
        // While recording, `argument` goes unused, and the outcome comes from `launchFails`.
        completeOnMainQueue(std::move(completion), !openURLState().launchFails);
        return true;
    }
    return startOpener(argument, completion);
}

void UIApplication::setOpenURLRecorderForTesting(bool enabled) { openURLState().recording = enabled; }
bool UIApplication::isOpenURLRecorderEnabled() { return openURLState().recording; }
std::vector<std::string> UIApplication::openedURLs() { return openURLState().opened; }
void UIApplication::clearOpenedURLs() { openURLState().opened.clear(); }
void UIApplication::setOpeningRefusedForTesting(bool refused) { openURLState().refused = refused; }
void UIApplication::setLaunchFailsForTesting(bool fails) { openURLState().launchFails = fails; }
void UIApplication::setOpenableSchemesForTesting(std::set<std::string> schemes) {
    std::set<std::string> lowered;
    for (const auto& scheme : schemes) lowered.insert(lowercase(scheme));
    openURLState().extraSchemes = std::move(lowered);
}

bool UIApplication::deliverIncomingURL(const std::shared_ptr<NSURL>& url, const std::string& sourceApplication) {
    // The copy keeps the delegate alive through the calls even if they replace it. The options
    // entry is tried first, and the source-application entry is asked only when the first returns
    // nullopt.
    auto delegate = delegate_;
    if (!delegate || !url) return false;
    if (auto handled = delegate->application_openURL_options(*this, url, {})) return *handled;
    if (auto handled = delegate->application_openURL_sourceApplication_annotation(*this, url, sourceApplication, {})) {
        return *handled;
    }
    return false;
}
