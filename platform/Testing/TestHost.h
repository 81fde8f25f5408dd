#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIKit/CGGeometry.h"
#include "UIKit/NSIndexPath.h"
#include "UIKit/UITouchTracker.h"
#include "UIKit/UIView.h"

class UIWindow;
class UIViewController;
class UINavigationController;
class UITableView;
class UIScrollView;
class UITextField;
class UIAlertView;
class UIActionSheet;

// Drives the UI as a person would, for tests: a virtual clock, a key window of the screen's size, taps
// and drags through the windows' touch handling (the front-most window at the point takes them, as the
// live window's mouse does), typing through the fields' user entry, row selection and scrolling, and
// readers of what is on screen. One host per test; it resets the application's recorders on creation, and on
// destruction takes the root controllers out of its windows, hides them and puts the screen back to its
// default size.
class TestHost {
public:
    // Switches the main run loop to a virtual clock at 0 and turns the opened-URL recorder on.
    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // Screen size and scale (default 375 × 667 at 2).
    static void setScreenSize(CGSize size, double scale = 2);

    // A key, visible window of the screen's size; with a root controller when given. Laid out.
    std::shared_ptr<UIWindow> makeKeyWindow(const std::shared_ptr<UIViewController>& rootViewController = nullptr);
    std::shared_ptr<UIWindow> window() const { return window_; }

    // --- Time -------------------------------------------------------------------------------------
    // Moves the virtual clock, firing timers and posted tasks, then runs pending layout.
    void advance(double seconds);
    // Runs the loop (real work on other threads included) until the predicate holds or the wall time ends
    // (the default only bounds a hang: a sanitized test on a machine whose every core is busy needs it).
    bool runUntil(const std::function<bool()>& predicate, double wallTimeoutSeconds = 30);
    // Runs what is due now and lays out every window.
    void settle();
    // Waits until the app has settled as a person would see it: no transfer in flight, nothing posted
    // and no timer due within `horizon` seconds; timers due sooner (animations, short delays) run by
    // moving the virtual clock. Later timers (a countdown's next tick, a toast's end) are left waiting.
    // False when a transfer was still running at the end of the wall time.
    bool waitUntilSettled(double horizon = 0.6, double wallTimeoutSeconds = 60);

    // --- Input ------------------------------------------------------------------------------------
    // Taps and drags come as a person's do: after a screen that slides in (an animated push, pop,
    // present or dismiss) is in place, the virtual clock moved to the end of its transition.
    //
    // A tap at the centre of the view's visible part, delivered as a touch at that point of the screen (so
    // a covering view, or a window above such as a shown alert, gets it instead). False when the view is in
    // no window, is hidden, or nothing took it.
    bool tap(const std::shared_ptr<UIView>& view);
    // A tap at a point in the window's coordinates, delivered as a touch at that point of the screen.
    bool tapAt(UIWindow& window, CGPoint point);
    // A finger put down at `from` and moved in even steps to `to` over `seconds` of the virtual clock,
    // then lifted (points in the window's coordinates). What follows the lift (a page settling) runs as
    // the clock moves on.
    void drag(UIWindow& window, CGPoint from, CGPoint to, double seconds = 0.25);
    // Taps the button titled `title` of the alert or sheet that shows (the newest presentation); false
    // when nothing is presented or it has no such button.
    bool tapPresentedButton(const std::string& title);
    // Taps the first visible button under `root` whose current title is `title`.
    bool tapButtonWithTitle(const std::shared_ptr<UIView>& root, const std::string& title);
    // Makes the field first responder and types the text one character at a time through its user entry
    // (delegate check and text-change notification included). False when a character was refused.
    bool typeText(const std::shared_ptr<UITextField>& field, const std::string& text);
    // Taps the first visible table row under `root` that shows `text`; false when none does.
    bool tapRowShowing(const std::shared_ptr<UIView>& root, const std::string& text);
    // Scrolls the row into view and taps it.
    void selectRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath);
    // A drag that ends at the offset (with the delegate's drag and deceleration callbacks).
    void scrollTo(const std::shared_ptr<UIScrollView>& scrollView, CGPoint offset, bool allowOverscroll = false);

    // --- Readers ----------------------------------------------------------------------------------
    // Texts a person sees under `root`, in tree order: labels, button titles and text fields' texts
    // (placeholders when empty); hidden, transparent and clipped-out views are skipped.
    static std::vector<std::string> visibleTexts(const std::shared_ptr<UIView>& root);
    static bool isVisibleOnScreen(const UIView& view);
    // Texts a person sees on the whole screen: every shown window's, back to front.
    static std::vector<std::string> screenTexts();
    template <class T>
    static std::vector<std::shared_ptr<T>> findViews(const std::shared_ptr<UIView>& root) {
        std::vector<std::shared_ptr<T>> found;
        collect<T>(root, found);
        return found;
    }
    static std::vector<std::shared_ptr<UIAlertView>> alerts();
    static std::vector<std::shared_ptr<UIActionSheet>> sheets();
    static std::vector<std::string> openedURLs();
    static std::vector<std::shared_ptr<UIViewController>> navigationStack(
        const std::shared_ptr<UINavigationController>& navigation);
    // Titles of the stack's controllers, root first.
    static std::vector<std::string> navigationTitles(const std::shared_ptr<UINavigationController>& navigation);

    // Writes a PNG of the view (or the window) as drawn; false when rendering fails.
    bool snapshot(const std::shared_ptr<UIView>& view, const std::string& path) const;

    // --- Pull-to-refresh and load-more --------------------------------------------------------------
    // A person's pull past the top: the header in the scroll view's slot begins refreshing (nothing
    // without a header).
    static void pullToRefresh(UIScrollView& scrollView);
    // A person's scroll to the end: the footer in the slot begins refreshing; false without a footer.
    static bool loadMore(UIScrollView& scrollView);

private:
    // Moves the virtual clock until the application takes touches again.
    void waitForScreenInPlace();

    template <class T>
    static void collect(const std::shared_ptr<UIView>& view, std::vector<std::shared_ptr<T>>& found) {
        if (!view) return;
        if (auto match = std::dynamic_pointer_cast<T>(view)) found.push_back(match);
        for (const auto& subview : view->subviews()) collect<T>(subview, found);
    }

    std::shared_ptr<UIWindow> window_;
    std::vector<std::shared_ptr<UIWindow>> windows_;
    UITouchTracker touches_;
};
