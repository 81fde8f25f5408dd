/*
 * Holds the tab controllers as its child view controllers and shows only the selected one's view,
 * filling the container, beneath a lazily created UITabBar. tabBar() creates the bar and routes
 * its taps to tapTab, which consults the delegate and then calls setSelectedIndex. Every change to
 * the tabs or the selection ends in updateTabBar, which pushes the items, the selected index and
 * the hidden state to the bar. Appearance callbacks reach the outgoing and incoming tabs only
 * while this controller is itself appearing.
 */
#include "UITabBarController.h"

#include <algorithm>

#include "Foundation/WeakBind.h"
#include "UINavigationController.h"
#include "UIScreen.h"
#include "UIScreenChange.h"
#include "UITabBar.h"
#include "UITabBarItem.h"
#include "UIView.h"

UITabBarController::UITabBarController() = default;

std::shared_ptr<UITabBar> UITabBarController::tabBar() {
    if (!tabBar_) {
        // The frame is placed against containerBounds at creation; layoutContainedViews re-places
        // it on later layout passes.
        tabBar_ = std::make_shared<UITabBar>(CGRectMake(0, containerBounds().size.height - UITabBarHeight,
                                                        containerBounds().size.width, UITabBarHeight));
        tabBar_->setTapHandler(weakBind(this, &UITabBarController::tapTab));
        updateTabBar();
    }
    return tabBar_;
}

void UITabBarController::loadView() {
    auto view = UIView::create(UIScreen::mainScreen()->bounds());
    setView(view);
    auto bar = tabBar();
    view->addSubview(bar);
    // The bar is added first so that showSelected can insert the selected child's view below it.
    showSelected();
    layoutContainedViews();
}

void UITabBarController::setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool) {
    // Holds a strong reference while child removal and appearance callbacks run, since they may
    // drop other owners of this controller.
    auto keepAlive = sharedAs<UITabBarController>();
    auto old = viewControllers();
    auto previous = selectedViewController();
    bool appearing = isAppearing();
    // The outgoing tab's disappearance brackets both the removal of its view and the detaching of
    // every old child.
    if (previous && appearing) previous->beginAppearanceTransition(false, false);
    if (previous)
        if (auto oldView = previous->viewIfLoaded()) oldView->removeFromSuperview();
    for (auto& controller : old) {
        controller->willMoveToParentViewController(nullptr);
        controller->removeFromParentViewController();
    }
    if (previous && appearing) previous->endAppearanceTransition();
    for (auto& controller : controllers) {
        // Null entries are skipped, so viewControllers() can end up shorter than the vector passed
        // in.
        if (!controller) continue;
        addChildViewController(controller);
        controller->didMoveToParentViewController(this);
    }
    // The selection always resets to the first tab, even when the same controllers are set again.
    selectedIndex_ = 0;
    if (isViewLoaded()) showSelected();
    // The new first tab gets a complete, non-animated appearance cycle, but only when this
    // controller is appearing.
    if (auto selected = selectedViewController(); selected && appearing) {
        selected->beginAppearanceTransition(true, false);
        selected->endAppearanceTransition();
    }
    updateTabBar();
}

std::shared_ptr<UIViewController> UITabBarController::selectedViewController() const {
    const auto& tabs = viewControllers();
    return selectedIndex_ < tabs.size() ? tabs[selectedIndex_] : nullptr;
}

void UITabBarController::setSelectedIndex(size_t index) {
    const auto& tabs = viewControllers();
    // An out-of-range index, or the current one, does nothing, not even a tab bar update.
    if (index >= tabs.size() || index == selectedIndex_) return;
    auto keepAlive = sharedAs<UITabBarController>();
    auto previous = selectedViewController();
    auto next = tabs[index];
    bool appearing = isAppearing();
    // Both transitions begin before any view moves and end after the new view is shown, so each
    // child sees its will-callback before its did-callback.
    if (appearing) {
        if (previous) previous->beginAppearanceTransition(false, false);
        next->beginAppearanceTransition(true, false);
    }
    if (previous)
        if (auto oldView = previous->viewIfLoaded(); oldView && oldView->superview() == viewIfLoaded())
            oldView->removeFromSuperview();
    selectedIndex_ = index;
    if (isViewLoaded()) showSelected();
    // A screen change is reported through UIScreenChange only when the view is in a window.
    if (isViewLoaded() && viewIfLoaded()->windowPointer()) UIScreenChange::noteBegan();
    if (appearing) {
        if (previous) previous->endAppearanceTransition();
        next->endAppearanceTransition();
    }
    updateTabBar();
}

void UITabBarController::tapTab(size_t index) {
    const auto& tabs = viewControllers();
    if (index >= tabs.size()) return;
    auto keepAlive = sharedAs<UITabBarController>();
    auto controller = tabs[index];
    auto delegate = this->delegate();
    if (delegate) {
        auto allowed = delegate->shouldSelectViewController(*this, controller);
        // Only an explicit false vetoes; nullopt counts as allowed. Tapping the already selected
        // tab still reaches didSelectViewController, even though setSelectedIndex changes nothing.
        if (allowed && !*allowed) return;
    }
    setSelectedIndex(index);
    if (delegate) delegate->didSelectViewController(*this, controller);
}

void UITabBarController::showSelected() {
    auto view = viewIfLoaded();
    auto selected = selectedViewController();
    if (!view || !selected) return;
    auto childView = selected->view();
    // The child's view spans the whole container, including the area under the bar, and resizes
    // with it.
    childView->setFrame(containerBounds());
    childView->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // When the bar is in this view, the child's view goes directly below it so the bar stays on
    // top.
    if (childView->superviewPointer() != view.get()) {
        if (tabBar_ && tabBar_->superviewPointer() == view.get())
            view->insertSubviewBelowSubview(childView, tabBar_);
        else
            view->addSubview(childView);
    }
}

bool UITabBarController::isTabBarHidden() const {
    auto selected = selectedViewController();
    auto navigation = std::dynamic_pointer_cast<UINavigationController>(selected);
    return navigation && navigation->hidesBottomBar();
}

void UITabBarController::updateTabBar() {
    if (!tabBar_) return;
    std::vector<std::shared_ptr<UITabBarItem>> items;
    for (const auto& controller : viewControllers()) {
        // A navigation controller without an item of its own shows its root screen's item.
        auto item = controller->tabBarItemIfSet();
        if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(controller); !item && navigation)
            if (!navigation->viewControllers().empty()) item = navigation->viewControllers().front()->tabBarItemIfSet();
        // Asking the controller for its item would create and keep an empty one, hiding a root
        // screen's item given later: show a stand-in with the title instead.
        items.push_back(item ? item : std::make_shared<UITabBarItem>(controller->title(), nullptr, nullptr));
    }
    tabBar_->setItems(std::move(items));
    // Set after setItems so the index is checked against the new item count; setItems on its own
    // keeps an old in-range index.
    tabBar_->setSelectedIndex(selectedIndex_);
    tabBar_->setHidden(isTabBarHidden());
}

void UITabBarController::layoutContainedViews() {
    if (!isViewLoaded()) return;
    CGRect bounds = containerBounds();
    if (tabBar_)
        tabBar_->setFrame(CGRectMake(0, bounds.size.height - UITabBarHeight, bounds.size.width, UITabBarHeight));
    if (auto selected = selectedViewController())
        if (auto childView = selected->viewIfLoaded(); childView && childView->frame() != bounds)
            childView->setFrame(bounds);
}

// Only the selected tab receives forwarded appearance callbacks; with no tabs, none does.
std::vector<std::shared_ptr<UIViewController>> UITabBarController::childrenForAppearanceForwarding() const {
    if (auto selected = selectedViewController()) return {selected};
    return {};
}
