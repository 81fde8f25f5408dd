#pragma once
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Foundation/NSObject.h"

class NSURL;
class UIWindow;
class UIApplication;

using UIApplicationLaunchOptions = std::map<std::string, std::any>;

// The application delegate protocol: every operation is optional. An app delegate derives from UIResponder
// and from this class.
class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;

    // The app's main window (the delegate's `window` property).
    virtual std::shared_ptr<UIWindow> window() const { return nullptr; }
    // Set by the application loop when it has built the window from the main storyboard.
    virtual void setWindow(std::shared_ptr<UIWindow>) {}

    virtual bool application_didFinishLaunchingWithOptions(UIApplication&, const UIApplicationLaunchOptions&) {
        return true;
    }
    virtual void applicationWillResignActive(UIApplication&) {}
    virtual void applicationDidEnterBackground(UIApplication&) {}
    virtual void applicationWillEnterForeground(UIApplication&) {}
    virtual void applicationDidBecomeActive(UIApplication&) {}
    virtual void applicationWillTerminate(UIApplication&) {}
    // Incoming URLs; nullopt means "not implemented".
    virtual std::optional<bool> application_openURL_options(UIApplication&, const std::shared_ptr<NSURL>&,
                                                            const std::map<std::string, std::any>&) {
        return std::nullopt;
    }
    virtual std::optional<bool> application_openURL_sourceApplication_annotation(UIApplication&,
                                                                                 const std::shared_ptr<NSURL>&,
                                                                                 const std::string&, const std::any&) {
        return std::nullopt;
    }
};

// The process's application object: delegate, windows, key window, the network activity indicator and
// opening outside addresses.
//
// Opening an address or a document starts `xdg-open <url>` (argument vector, no shell) unless the test
// recorder is on,
// in which case the address is only recorded. Without xdg-open on the PATH nothing can be opened, and a web
// address only when xdg-open has a browser to hand it to (BrowserLookup).
class UIApplication : public NSObject {
public:
    static std::shared_ptr<UIApplication> sharedApplication();
    // Clears delegate, windows, key window, indicator, recorder, openable schemes and refusal (tests).
    static void resetForTesting();

    std::shared_ptr<UIApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) { delegate_ = std::move(delegate); }

    // Shown windows still alive, ordered by window level (stable).
    std::vector<std::shared_ptr<UIWindow>> windows() const;
    std::shared_ptr<UIWindow> keyWindow() const;
    // Used by UIWindow.
    void registerWindow(const std::shared_ptr<UIWindow>& window);
    void setKeyWindow(const std::shared_ptr<UIWindow>& window);

    bool isNetworkActivityIndicatorVisible() const { return networkActivityIndicatorVisible_; }
    void setNetworkActivityIndicatorVisible(bool visible) { networkActivityIndicatorVisible_ = visible; }

    // While ignoring (begun more often than ended), touches and clicks reach no window (a screen that
    // slides in takes none until it is in place).
    void beginIgnoringInteractionEvents() { ++ignoringInteractionEvents_; }
    void endIgnoringInteractionEvents() {
        if (ignoringInteractionEvents_ > 0) --ignoringInteractionEvents_;
    }
    bool isIgnoringInteractionEvents() const { return ignoringInteractionEvents_ > 0; }

    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool disabled) { idleTimerDisabled_ = disabled; }
    int64_t applicationIconBadgeNumber() const { return badgeNumber_; }
    void setApplicationIconBadgeNumber(int64_t number) { badgeNumber_ = number; }

    using OpenURLCompletion = std::function<void(bool success)>;

    // With the test recorder on, http, https and the schemes added for tests can be opened. Otherwise they
    // need xdg-open on the PATH, and http and https also a browser for it. Never when a test refuses opening.
    bool canOpenURL(const std::shared_ptr<NSURL>& url) const;
    // False for a null or unopenable address, or when the opener cannot be started.
    bool openURL(const std::shared_ptr<NSURL>& url);
    // As openURL; then tells on the main thread whether the address was handed over: false when it could
    // not be opened or started, or when the opener gave up (no browser took it), true once it succeeded.
    // The opener is checked from the main run loop until it exits; nothing waits for it when the app ends.
    void openURL(const std::shared_ptr<NSURL>& url, OpenURLCompletion completion);

    // A local file handed to the system's handler for its kind: `xdg-open <path>`, started and reported as
    // openURL's opener is (recorded instead while the recorder is on). It can be opened when it is a file
    // URL, a test does not refuse opening, and xdg-open is on the PATH (or the recorder is on).
    bool canOpenDocument(const std::shared_ptr<NSURL>& url) const;
    void openDocument(const std::shared_ptr<NSURL>& url, OpenURLCompletion completion);

    // Test recorder: while on, openURL and openDocument record the address instead of starting a program.
    static void setOpenURLRecorderForTesting(bool enabled);
    static bool isOpenURLRecorderEnabled();
    // Absolute strings of the addresses opened while recording, oldest first.
    static std::vector<std::string> openedURLs();
    static void clearOpenedURLs();
    // Extra schemes that canOpenURL accepts (e.g. an installed app's scheme in a test).
    static void setOpenableSchemesForTesting(std::set<std::string> schemes);
    // A device that can open nothing (no browser): canOpenURL answers false and openURL opens nothing.
    static void setOpeningRefusedForTesting(bool refused);
    // While recording: every recorded opening is reported as failed to the completion (an opener that
    // found no browser).
    static void setLaunchFailsForTesting(bool fails);

    // What keeps views, controllers or windows beyond a screen's own life (the window of shown alerts and
    // sheets, a shown preview, a toast window, views attached to screens) names here how to let them go.
    // The app's ending runs these, newest first, before main returns; each may run more than once.
    // Returns true, so that a holder can register from its own static's initialiser.
    static bool addEndingRelease(std::function<void()> release);
    // Lets go of the whole view tree while every library is still whole: the ending releases, then each
    // window's root controller, the windows, the key window and the delegate with its window. A second
    // call finds nothing left to release.
    void releaseViewTree();

    // Hands an incoming address to the delegate (the system's open-URL entry); false when the delegate
    // implements neither entry.
    bool deliverIncomingURL(const std::shared_ptr<NSURL>& url, const std::string& sourceApplication = "");

private:
    bool launch(const std::shared_ptr<NSURL>& url, OpenURLCompletion& completion);
    static bool handOver(const std::string& address, const std::string& argument, OpenURLCompletion& completion);

    std::shared_ptr<UIApplicationDelegate> delegate_;
    std::vector<std::weak_ptr<UIWindow>> windows_;
    std::weak_ptr<UIWindow> keyWindow_;
    bool networkActivityIndicatorVisible_ = false;
    bool idleTimerDisabled_ = false;
    int ignoringInteractionEvents_ = 0;
    int64_t badgeNumber_ = 0;
};
