/*
 * Keeps a stack of child controllers, with a navigation bar made on first use that sits above the
 * top controller's view. Every stack change goes through replaceStack, including set-up.
 * replaceStack filters the requested list, runs the parent-child and appearance calls in a fixed
 * order, swaps the top view under the bar and refreshes the bar's items. The public operations
 * then append an Operation to operations_. The bar's items are each controller's navigationItem,
 * and each item's change handler is pointed at the bar so that editing an item rebuilds it.
 */
#include "UINavigationController.h"

#include <algorithm>

#include "Foundation/WeakBind.h"
#include "UINavigationBar.h"
#include "UINavigationItem.h"
#include "UIScreen.h"
#include "UIScreenChange.h"
#include "UITabBarController.h"
#include "UIView.h"
#include "UIViewControllerTransition.h"

UINavigationController::UINavigationController() = default;

std::shared_ptr<UINavigationController> UINavigationController::initWithRootViewController(
    const std::shared_ptr<UIViewController>& rootViewController) {
    return createWithRootViewController<UINavigationController>(rootViewController);
}

void UINavigationController::setRootViewController(const std::shared_ptr<UIViewController>& rootViewController) {
    // A null root is ignored and the stack stays as it was; a non-null one replaces any existing
    // stack without animation and without a record.
    if (rootViewController) replaceStack({rootViewController}, false);
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() const {
    const auto& stack = viewControllers();
    return stack.empty() ? nullptr : stack.back();
}

std::shared_ptr<UIViewController> UINavigationController::visibleViewController() const {
    auto top = topViewController();
    // A presented controller takes precedence over the top of the stack; with neither, the result
    // is null.
    if (auto presented = presentedViewController()) return presented;
    return top;
}

std::shared_ptr<UINavigationBar> UINavigationController::navigationBar() {
    if (!navigationBar_) {
        navigationBar_ = std::make_shared<UINavigationBar>(
            CGRectMake(0, 0, containerBounds().size.width, UINavigationBarTotalHeight));
        // The back action is bound through weakBind to this controller and pops one level,
        // animated.
        navigationBar_->setBackAction(
            weakBind(this, [](UINavigationController& self) { self.popViewControllerAnimated(true); }));
        refreshBars();
    }
    return navigationBar_;
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool) {
    navigationBarHidden_ = hidden;
    if (navigationBar_) navigationBar_->setHidden(hidden);
    layoutContainedViews();
}

bool UINavigationController::hidesBottomBar() const {
    const auto& stack = viewControllers();
    // The root is skipped: for a stack [A, B] only B's flag counts, and an empty or root-only
    // stack returns false.
    return std::any_of(stack.begin() + (stack.empty() ? 0 : 1), stack.end(),
                       [](const auto& controller) { return controller->hidesBottomBarWhenPushed(); });
}

void UINavigationController::loadView() {
    auto view = UIView::create(UIScreen::mainScreen()->bounds());
    view->setBackgroundColor(nullptr);
    setView(view);
    auto bar = navigationBar();
    bar->setFrame(CGRectMake(0, 0, view->bounds().size.width, UINavigationBarTotalHeight));
    bar->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    bar->setHidden(navigationBarHidden_);
    if (auto top = topViewController()) {
        auto topView = top->view();
        topView->setFrame(frameForContentOf(*top));
        // The top view goes in first and the bar last, so the bar sits above the content;
        // replaceStack relies on this when it inserts a new top below the bar.
        view->addSubview(topView);
    }
    view->addSubview(bar);
}

CGRect UINavigationController::frameForContentOf(const UIViewController& controller) const {
    CGRect bounds = containerBounds();
    // Content runs under the bar when the bar is hidden or the controller extends its top edge;
    // otherwise it starts below the bar and its height is never negative. For example, a 667-point
    // container with a bar height of 64 gives a frame at y 64 with height 603.
    if (navigationBarHidden_ || (controller.edgesForExtendedLayout() & UIRectEdgeTop)) return bounds;
    return CGRectMake(0, UINavigationBarTotalHeight, bounds.size.width,
                      std::max(0.0, bounds.size.height - UINavigationBarTotalHeight));
}

void UINavigationController::layoutContainedViews() {
    if (!isViewLoaded()) return;
    CGRect bounds = containerBounds();
    if (navigationBar_) navigationBar_->setFrame(CGRectMake(0, 0, bounds.size.width, UINavigationBarTotalHeight));
    if (auto top = topViewController())
        if (auto topView = top->viewIfLoaded()) {
            CGRect frame = frameForContentOf(*top);
            if (topView->frame() != frame) topView->setFrame(frame);
        }
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::childrenForAppearanceForwarding() const {
    // Only the top controller gets appearance calls forwarded from here; controllers below it get
    // none.
    if (auto top = topViewController()) return {top};
    return {};
}

void UINavigationController::record(OperationKind kind, bool animated,
                                    const std::shared_ptr<UIViewController>& controller) {
    // The controller is stored in Operation's weak field, so the log does not keep popped
    // controllers alive.
    operations_.push_back(Operation{kind, animated, controller});
}

void UINavigationController::refreshBars() {
    if (navigationBar_) {
        std::vector<std::shared_ptr<UINavigationItem>> items;
        std::weak_ptr<UINavigationBar> weakBar = navigationBar_;
        for (const auto& controller : viewControllers()) {
            auto item = controller->navigationItem();
            item->setChangeHandler([weakBar] {
                if (auto bar = weakBar.lock()) bar->itemsDidChange();
            });
            items.push_back(item);
        }
        navigationBar_->setItems(std::move(items));
    }
    if (auto tabs = tabBarController()) tabs->updateTabBar();
}

void UINavigationController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers,
                                                bool animated) {
    replaceStack(std::move(controllers), animated);
    record(OperationKind::SetViewControllers, animated, topViewController());
}

void UINavigationController::replaceStack(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated) {
    // Holds a strong reference to this controller while child callbacks run, in case one of them
    // drops the last outside reference.
    auto keepAlive = sharedAs<UINavigationController>();
    // No duplicates, no empty entries.
    std::vector<std::shared_ptr<UIViewController>> stack;
    // Null entries, this controller itself and repeats are dropped, and the first occurrence is
    // kept: [A, null, B, A] becomes [A, B].
    for (auto& controller : controllers)
        if (controller && controller.get() != this && std::find(stack.begin(), stack.end(), controller) == stack.end())
            stack.push_back(controller);

    auto oldStack = viewControllers();
    auto oldTop = topViewController();
    auto newTop = stack.empty() ? nullptr : stack.back();

    std::vector<std::shared_ptr<UIViewController>> removed, added;
    for (auto& controller : oldStack)
        if (std::find(stack.begin(), stack.end(), controller) == stack.end()) removed.push_back(controller);
    for (auto& controller : stack)
        if (std::find(oldStack.begin(), oldStack.end(), controller) == oldStack.end()) added.push_back(controller);

    // Only a change of top swaps views and sends appearance calls; reordering below the top, as in
    // [A, B, C] to [B, A, C], does neither.
    bool topChanges = oldTop != newTop;
    // A change counts as seen only when the view is loaded and in a window; only then is a screen
    // change noted and a transition begun.
    const bool shown = isViewLoaded() && viewIfLoaded()->windowPointer();
    if (topChanges && shown) UIScreenChange::noteBegan();
    if (animated && topChanges && shown) {
        // The new top slides in over the old one, or the old one slides off it when it was below.
        bool revealed = !newTop || std::find(oldStack.begin(), oldStack.end(), newTop) != oldStack.end();
        UIViewControllerTransition::begin(revealed ? UIViewControllerTransition::Kind::Pop
                                                   : UIViewControllerTransition::Kind::Push);
    }

    // Order matters here: new children are added and leaving ones warned before the child list is
    // set to exactly the filtered stack, in its order.
    for (auto& controller : added) addChildViewController(controller);
    for (auto& controller : removed) controller->willMoveToParentViewController(nullptr);
    mutableChildViewControllers() = stack;

    bool appearing = isAppearing();
    if (topChanges && appearing) {
        if (oldTop) oldTop->beginAppearanceTransition(false, animated);
        if (newTop) newTop->beginAppearanceTransition(true, animated);
    }
    if (topChanges && isViewLoaded()) {
        auto container = viewIfLoaded();
        if (newTop) {
            auto newView = newTop->view();
            newView->setFrame(frameForContentOf(*newTop));
            // When the bar is in this container, the new view goes below it so the bar stays on
            // top; otherwise the view is simply added.
            if (navigationBar_ && navigationBar_->superviewPointer() == container.get())
                container->insertSubviewBelowSubview(newView, navigationBar_);
            else
                container->addSubview(newView);
        }
        if (oldTop)
            if (auto oldView = oldTop->viewIfLoaded(); oldView && oldView->superviewPointer() == container.get())
                oldView->removeFromSuperview();
    }
    for (auto& controller : removed) controller->removeFromParentViewController();
    if (topChanges && appearing) {
        if (oldTop) oldTop->endAppearanceTransition();
        if (newTop) newTop->endAppearanceTransition();
    }
    for (auto& controller : added) controller->didMoveToParentViewController(this);
    refreshBars();
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) {
    if (!controller) return;
    const auto& stack = viewControllers();
    // Pushing null, or a controller already on the stack, does nothing and records nothing.
    if (std::find(stack.begin(), stack.end(), controller) != stack.end()) return;
    auto newStack = stack;
    newStack.push_back(controller);
    replaceStack(std::move(newStack), animated);
    record(OperationKind::Push, animated, controller);
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
    auto stack = viewControllers();
    // The root is never popped: with one controller or none this returns null and records nothing.
    if (stack.size() <= 1) return nullptr;
    auto popped = stack.back();
    stack.pop_back();
    auto revealed = stack.back();
    replaceStack(std::move(stack), animated);
    record(OperationKind::Pop, animated, revealed);
    return popped;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToRootViewControllerAnimated(bool animated) {
    auto stack = viewControllers();
    if (stack.size() <= 1) return {};
    // Everything above the root is returned bottom first: [A, B, C] returns [B, C] and leaves [A].
    std::vector<std::shared_ptr<UIViewController>> popped(stack.begin() + 1, stack.end());
    replaceStack({stack.front()}, animated);
    record(OperationKind::PopToRoot, animated, stack.front());
    return popped;
}

std::vector<std::shared_ptr<UIViewController>> UINavigationController::popToViewController(
    const std::shared_ptr<UIViewController>& controller, bool animated) {
    auto stack = viewControllers();
    auto it = std::find(stack.begin(), stack.end(), controller);
    if (it == stack.end()) return {};
    std::vector<std::shared_ptr<UIViewController>> popped(it + 1, stack.end());
    // Asking for the current top pops nothing, returns an empty list and records nothing; for [A,
    // B, C] and B, the result is [C].
    if (popped.empty()) return {};
    replaceStack(std::vector<std::shared_ptr<UIViewController>>(stack.begin(), it + 1), animated);
    record(OperationKind::PopTo, animated, controller);
    return popped;
}
