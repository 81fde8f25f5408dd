#include "UIApplication.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "Foundation/NSURL.h"
#include "UIWindow.h"

extern char** environ;

namespace {
struct OpenURLState {
    bool recording = false;
    std::vector<std::string> opened;
    std::set<std::string> extraSchemes;
    bool refused = false;
};

OpenURLState& openURLState() {
    static OpenURLState state;
    return state;
}

std::shared_ptr<UIApplication>& sharedApplicationSlot() {
    static auto app = std::make_shared<UIApplication>();
    return app;
}

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool startOpener(const std::string& address) {
    std::vector<std::string> arguments{"xdg-open", address};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) return false;
    // The opener hands the address over and exits; reap it off the main thread so no zombie remains.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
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
    std::stable_sort(alive.begin(), alive.end(),
                     [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
    return alive;
}

std::shared_ptr<UIWindow> UIApplication::keyWindow() const { return keyWindow_.lock(); }

void UIApplication::registerWindow(const std::shared_ptr<UIWindow>& window) {
    if (!window) return;
    std::erase_if(windows_, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : windows_) {
        if (weak.lock() == window) return;
    }
    windows_.push_back(window);
}

void UIApplication::setKeyWindow(const std::shared_ptr<UIWindow>& window) {
    auto previous = keyWindow_.lock();
    if (previous == window) return;
    if (previous) previous->resignKeyWindow();
    registerWindow(window);
    keyWindow_ = window;
    if (window) window->becomeKeyWindow();
}

bool UIApplication::canOpenURL(const std::shared_ptr<NSURL>& url) const {
    if (!url || openURLState().refused) return false;
    std::string scheme = lowercase(url->scheme());
    if (scheme == "http" || scheme == "https") return true;
    return openURLState().extraSchemes.count(scheme) > 0;
}

bool UIApplication::openURL(const std::shared_ptr<NSURL>& url) {
    if (!canOpenURL(url)) return false;
    if (openURLState().recording) {
        openURLState().opened.push_back(url->absoluteString());
        return true;
    }
    return startOpener(url->absoluteString());
}

void UIApplication::setOpenURLRecorderForTesting(bool enabled) { openURLState().recording = enabled; }
bool UIApplication::isOpenURLRecorderEnabled() { return openURLState().recording; }
std::vector<std::string> UIApplication::openedURLs() { return openURLState().opened; }
void UIApplication::clearOpenedURLs() { openURLState().opened.clear(); }
void UIApplication::setOpeningRefusedForTesting(bool refused) { openURLState().refused = refused; }
void UIApplication::setOpenableSchemesForTesting(std::set<std::string> schemes) {
    std::set<std::string> lowered;
    for (const auto& scheme : schemes) lowered.insert(lowercase(scheme));
    openURLState().extraSchemes = std::move(lowered);
}

bool UIApplication::deliverIncomingURL(const std::shared_ptr<NSURL>& url, const std::string& sourceApplication) {
    auto delegate = delegate_;
    if (!delegate || !url) return false;
    if (auto handled = delegate->application_openURL_options(*this, url, {})) return *handled;
    if (auto handled = delegate->application_openURL_sourceApplication_annotation(*this, url, sourceApplication, {})) {
        return *handled;
    }
    return false;
}
