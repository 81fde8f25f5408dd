#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class UIControl;
class UIScrollView;
class UIView;
class UIViewController;
class EmptyView;

// What every screen does around its first load, and the app's message entry:
// - a full-screen white loading overlay with a spinner (startLoading / stopLoading);
// - a full-screen error overlay, "网络请求失败\n点击屏幕重新加载", whose tap calls the screen's
//   RetryableScreen::retryRequest (requestError / requestSuccess);
// - a scroll view's empty-state view (emptyView / setEmptyView);
// - toasts (showMessage), the silent debug message and the 320-point length scale (systemPixel).
//
// The overlays are associated with their controller (and the empty view with its scroll view) outside
// the objects, so no screen needs a field for them; an association ends with its owner. Main thread only.
// Controllers and scroll views must be owned by a shared_ptr.
class ScreenOverlays {
public:
    ScreenOverlays() = delete;

    // Shows the loading overlay over the controller's whole view (loading the view if needed), replacing
    // one from an earlier call.
    static void startLoading(UIViewController& controller);
    // Removes the loading overlay, if any.
    static void stopLoading(UIViewController& controller);
    // Shows the error overlay over the whole view, replacing one from an earlier call. The loading
    // overlay is left as it is.
    static void requestError(UIViewController& controller);
    // Removes the error overlay, if any.
    static void requestSuccess(UIViewController& controller);

    // The overlays currently associated with the controller.
    static std::shared_ptr<UIView> loadingView(const UIViewController& controller);
    static std::shared_ptr<UIControl> requestErrorView(const UIViewController& controller);

    // The scroll view's empty view, if one is set.
    static std::shared_ptr<EmptyView> emptyView(const UIScrollView& scrollView);
    // Replaces the empty view: the view is added to the scroll view at (0, 0), as wide as the list and
    // 64 points (status and navigation bar) shorter, and further the tab bar's height shorter when the
    // app's root controller is a tab bar controller with a visible tab bar; never negative. Setting the
    // view already set (or nothing when nothing is set) does nothing, observers included.
    static void setEmptyView(UIScrollView& scrollView, std::shared_ptr<EmptyView> emptyView);

    // Change observers of "emptyView": called before (willChange true) and after (false) a change.
    using EmptyViewObserver = std::function<void(UIScrollView& scrollView, bool willChange)>;
    static uint64_t addEmptyViewObserver(EmptyViewObserver observer);
    static void removeEmptyViewObserver(uint64_t token);

    // Shows the text as a toast (queued by the toast manager; callable from any thread).
    static void showMessage(const std::string& text);
    // Accepts a text and shows nothing.
    static void showDebugMessage(const std::string& text);
    // A length laid out for a 320-point-wide screen, scaled to the main screen's current width.
    static double systemPixel(double length);
};
