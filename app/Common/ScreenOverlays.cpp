/*
 * Attaches overlay views to controllers and scroll views without adding fields to them.
 * AssociationTable maps each owner's address to its view and drops an entry once a weak reference
 * shows the owner is gone. The loading overlay, the error overlay and the empty view each live in
 * their own table, and each is replaced or removed through that table so the view is never left
 * orphaned. The empty view also has a list of observers, notified before and after each change.
 * Every table and list is a never-freed static, and all access is unsynchronized.
 */
#include "ScreenOverlays.h"

#include <map>

#include "AppTheme.h"
#include "Foundation/WeakBind.h"
#include "RetryableScreen.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIActivityIndicatorView.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIControl.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UITabBar.h"
#include "UIKit/UITabBarController.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"
#include "UIKitHelpers.h"
#include "Views/EmptyView.h"
#include "XPMessageManager.h"

namespace {

constexpr const char* kRequestErrorText = "网络请求失败\n点击屏幕重新加载";
constexpr double kBarsHeight = 64;  // status bar and navigation bar
// systemPixel treats this width as a scale of 1.
constexpr double kDesignScreenWidth = 320.0;

// Values attached to objects from outside, like associated objects: an entry lives as long as its
// owner (checked through a weak reference; stale entries are dropped on the next access).
template <class Value>
class AssociationTable {
public:
    // A table for the life of the process (never destroyed) whose values go when the app ends.
    static AssociationTable* createReleasedAtEnd() {
        auto* table = new AssociationTable();
        // Moving the entries out empties the table, and the values are released when the lambda
        // returns. The clear puts the moved-from map into a known empty state.
        UIApplication::addEndingRelease([table] {
            auto released = std::move(table->entries_);
            table->entries_.clear();
        });
        return table;
    }

    std::shared_ptr<Value> get(const NSObject& owner) {
        // Stale entries are purged first, so a new object that reuses a dead owner's address never
        // receives the old value.
        purgeStale();
        auto it = entries_.find(&owner);
        return it == entries_.end() ? nullptr : it->second.value;
    }

    void set(const NSObject& owner, std::shared_ptr<Value> value) {
        purgeStale();
        if (!value) {
            entries_.erase(&owner);
            return;
        }
        auto weakOwner = owner.weak_from_this();
        // An owner not held by a shared_ptr gets owned false, and its entry is never purged. Only
        // a later set with nullptr removes it.
        entries_[&owner] = Entry{weakOwner, !weakOwner.expired(), std::move(value)};
    }

private:
    struct Entry {
        std::weak_ptr<const NSObject> owner;
        bool owned;
        std::shared_ptr<Value> value;
    };

    void purgeStale() {
        std::erase_if(entries_, [](const auto& item) { return item.second.owned && item.second.owner.expired(); });
    }

    // The owner's address is only a key and is never dereferenced.
    std::map<const void*, Entry> entries_;
};

AssociationTable<UIView>& loadingViews() {
    static auto* table = AssociationTable<UIView>::createReleasedAtEnd();
    return *table;
}

AssociationTable<UIControl>& requestErrorViews() {
    static auto* table = AssociationTable<UIControl>::createReleasedAtEnd();
    return *table;
}

AssociationTable<EmptyView>& emptyViews() {
    static auto* table = AssociationTable<EmptyView>::createReleasedAtEnd();
    return *table;
}

// Tokens map to observers in ascending order, which is the order they are called in.
std::map<uint64_t, ScreenOverlays::EmptyViewObserver>& emptyViewObservers() {
    static auto* observers = new std::map<uint64_t, ScreenOverlays::EmptyViewObserver>();
    return *observers;
}

void announceEmptyViewChange(UIScrollView& scrollView, bool willChange) {
    auto observers = emptyViewObservers();  // a copy: observers may remove themselves
    for (auto& [token, observer] : observers) observer(scrollView, willChange);
}

void removeAssociatedView(const std::shared_ptr<UIView>& view) {
    // A null view is accepted, so callers can pass an empty lookup straight in.
    if (view) view->removeFromSuperview();
}

// The app's root controller: the application delegate's window's, else the key window's.
std::shared_ptr<UIViewController> appRootViewController() {
    auto application = UIApplication::sharedApplication();
    if (auto delegate = application->delegate()) {
        if (auto window = delegate->window()) return window->rootViewController();
    }
    auto keyWindow = application->keyWindow();
    return keyWindow ? keyWindow->rootViewController() : nullptr;
}

double visibleTabBarHeight() {
    auto tabBarController = std::dynamic_pointer_cast<UITabBarController>(appRootViewController());
    if (!tabBarController) return 0;
    auto tabBar = tabBarController->tabBar();
    // A hidden tab bar counts as 0 points.
    return tabBar && !tabBar->isHidden() ? tabBar->frame().size.height : 0;
}

std::shared_ptr<UIView> makeLoadingOverlay(CGRect frame) {
    auto overlay = UIView::create(frame);
    overlay->setBackgroundColor(UIColor::whiteColor());
    overlay->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);

    auto indicator = UIActivityIndicatorView::create(UIActivityIndicatorViewStyle::Gray);
    indicator->startAnimating();
    overlay->addSubview(indicator);
    // Centered at creation, then kept centered by the flexible margins as the overlay resizes with
    // its parent.
    indicator->setCenter(CGPointMake(frame.size.width * 0.5, frame.size.height * 0.5));
    indicator->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin |
                                   UIViewAutoresizingFlexibleTopMargin | UIViewAutoresizingFlexibleBottomMargin);
    return overlay;
}

std::shared_ptr<UILabel> makeRequestErrorLabel() {
    auto label = makeLabel(colorWithHexValue(0x888888), defaultFont(16), NSTextAlignment::Center, true, true);
    label->setText(kRequestErrorText);
    label->setUserInteractionEnabled(false);  // taps go to the control
    return label;
}

}  // namespace

void ScreenOverlays::startLoading(UIViewController& controller) {
    // Removes an earlier overlay first, because set would otherwise drop it from the table while
    // it stays on screen.
    removeAssociatedView(loadingViews().get(controller));
    auto view = controller.view();
    auto overlay = makeLoadingOverlay(view->bounds());
    view->addSubview(overlay);
    loadingViews().set(controller, overlay);
}

void ScreenOverlays::stopLoading(UIViewController& controller) {
    removeAssociatedView(loadingViews().get(controller));
    loadingViews().set(controller, nullptr);
}

void ScreenOverlays::requestError(UIViewController& controller) {
    // Clears any earlier error overlay before adding a new one.
    requestSuccess(controller);

    auto view = controller.view();
    auto errorView = std::make_shared<UIControl>(CGRectZero);
    errorView->setBackgroundColor(UIColor::whiteColor());
    // Auto Layout sizes the overlay here, through the edge pins added below.
    errorView->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->addSubview(errorView);
    requestErrorViews().set(controller, errorView);

    auto label = makeRequestErrorLabel();
    errorView->addSubview(label);

    errorView->addTarget(weakBind(&controller,
                                  [](UIViewController& screen, UIControl&) {
                                      // Only screens that derive from RetryableScreen react to the
                                      // tap. For other screens the tap does nothing.
                                      if (auto* retryable = dynamic_cast<RetryableScreen*>(&screen))
                                          retryable->retryRequest();
                                  }),
                         UIControlEventTouchUpInside);

    // The views must already be in their superviews when these pins are made, which is why the
    // pins come last.
    Layout::pinEdgesToSuperview(errorView);
    Layout::pinEdgesToSuperview(label);
}

void ScreenOverlays::requestSuccess(UIViewController& controller) {
    removeAssociatedView(requestErrorViews().get(controller));
    requestErrorViews().set(controller, nullptr);
}

std::shared_ptr<UIView> ScreenOverlays::loadingView(const UIViewController& controller) {
    return loadingViews().get(controller);
}

std::shared_ptr<UIControl> ScreenOverlays::requestErrorView(const UIViewController& controller) {
    return requestErrorViews().get(controller);
}

std::shared_ptr<EmptyView> ScreenOverlays::emptyView(const UIScrollView& scrollView) {
    return emptyViews().get(scrollView);
}

void ScreenOverlays::setEmptyView(UIScrollView& scrollView, std::shared_ptr<EmptyView> emptyView) {
    auto current = emptyViews().get(scrollView);
    // Comparison is by pointer, so setting the same view twice returns here before any observer is
    // called.
    if (current == emptyView) return;
    removeAssociatedView(current);

    if (emptyView) {
        scrollView.addSubview(emptyView);
        const CGSize size = scrollView.bounds().size;
        // For example, with a 568-point list and a visible 49-point tab bar, the height is 568 −
        // 64 − 49 = 455. A 100-point list gives −13, which is raised to 0.
        const double height = size.height - kBarsHeight - visibleTabBarHeight();
        emptyView->setFrame(CGRectMake(0, 0, size.width, std::max(0.0, height)));
    }

    // Observers see the old value during the willChange call and the new value during the final
    // call.
    announceEmptyViewChange(scrollView, true);
    emptyViews().set(scrollView, std::move(emptyView));
    announceEmptyViewChange(scrollView, false);
}

uint64_t ScreenOverlays::addEmptyViewObserver(EmptyViewObserver observer) {
    // Tokens start at 1 and are never reused, so 0 is never returned.
    static uint64_t nextToken = 1;
    const uint64_t token = nextToken++;
    emptyViewObservers()[token] = std::move(observer);
    return token;
}

void ScreenOverlays::removeEmptyViewObserver(uint64_t token) { emptyViewObservers().erase(token); }

void ScreenOverlays::showMessage(const std::string& text) { XPMessageManager::defaultManager()->showMessage(text); }

void ScreenOverlays::showDebugMessage(const std::string&) {}

double ScreenOverlays::systemPixel(double length) {
    // For example, on a 375-point-wide screen, a length of 10 becomes 10 × 375 / 320 = 11.71875.
    return length * UIScreen::mainScreen()->bounds().size.width / kDesignScreenWidth;
}
