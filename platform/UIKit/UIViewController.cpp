/*
 * Implements view controllers: lazy view loading from a nib, a builder or a plain screen-sized
 * view; appearance transitions that forward to children; child containment; modal presentation,
 * whose state lives on the root of the parent chain; and layout guide lengths with scroll view
 * inset adjustment. Every constructor installs the window's root-controller hook and the layout
 * resolver hook. setView points the root view's next responder at its controller, which lets
 * controllerOwningView find the controller from the view. The window hook removes the old root's
 * view and adds the new one between the paired appearance calls.
 */
#include "UIViewController.h"

#include <algorithm>

#include "Foundation/Check.h"
#include "LayoutResolver.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UINib.h"
#include "UIScreen.h"
#include "UIScreenChange.h"
#include "UIScrollView.h"
#include "UITabBarController.h"
#include "UITabBarItem.h"
#include "UIView.h"
#include "UIViewControllerTransition.h"
#include "UIWebView.h"
#include "UIWindow.h"

namespace {

CGRect screenBounds() { return UIScreen::mainScreen()->bounds(); }

// Puts a window's new root controller's view into the window, sized to it, and runs the appearance
// callbacks of the old and the new root.
void installRootController(UIWindow& window, const std::shared_ptr<UIViewController>& controller) {
    auto previous = window.rootViewController();
    // Reinstalling the same controller skips the disappearance of the old root.
    if (previous && previous != controller) {
        previous->beginAppearanceTransition(false, false);
        // The old view is removed only while it is still a direct subview of this window.
        if (auto oldView = previous->viewIfLoaded(); oldView && oldView->superviewPointer() == &window)
            oldView->removeFromSuperview();
        previous->endAppearanceTransition();
    }
    if (!controller) return;
    auto view = controller->view();
    view->setFrame(window.bounds());
    // Flexible width and height let autoresizing keep the view matched to the window.
    view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // Begin comes before addSubview so viewWillAppear runs before the view enters the window;
    // layoutIfNeeded runs before end so viewDidAppear sees a laid-out view.
    controller->beginAppearanceTransition(true, false);
    window.addSubview(view);
    view->layoutIfNeeded();
    controller->endAppearanceTransition();
}

}  // namespace

void UIViewController::installHooks() {
    // A hook that is already set is kept.
    if (!UIWindow::rootViewControllerInstallHook()) UIWindow::rootViewControllerInstallHook() = installRootController;
    LayoutResolver::installHook();
}

UIViewController::UIViewController() { installHooks(); }

UIViewController::UIViewController(std::string nibName) : nibName_(std::move(nibName)) { installHooks(); }

UIViewController::~UIViewController() = default;

std::shared_ptr<UIView> UIViewController::view() {
    if (view_) return view_;
    // Guards against recursion when loadView, or code it calls, asks for the view.
    CARIVO_CHECK(!loadingView_, "view() called while loading the view");
    loadingView_ = true;
    loadView();
    // A loadView override that sets no view still ends with a screen-sized plain view.
    if (!view_) setView(UIView::create(screenBounds()));
    loadingView_ = false;
    // viewDidLoad runs after the flag is cleared, so it may call view() freely.
    viewDidLoad();
    return view_;
}

void UIViewController::setView(std::shared_ptr<UIView> view) {
    // Clears the old view's link so that it no longer answers this controller as its next
    // responder.
    if (view_) view_->setNextResponderOverride({});
    view_ = std::move(view);
    if (view_) view_->setNextResponderOverride(weakAs<UIResponder>());
}

void UIViewController::loadView() {
    auto self = sharedAs<UIViewController>();
    if (!nibName_.empty()) {
        if (auto nib = UINib::nibWithName(nibName_)) {
            auto objects = nib->instantiateWithOwner(self);
            // The nib may already have set the view through the owner during instantiation;
            // otherwise the first top-level UIView is used.
            if (!view_) {
                for (auto& object : objects) {
                    if (auto view = std::dynamic_pointer_cast<UIView>(object)) {
                        setView(view);
                        break;
                    }
                }
            }
            // A missing nib, or one without a view, falls through to the builder, then to a plain
            // view.
            if (view_) return;
        }
    }
    if (viewBuilder_) {
        auto view = viewBuilder_(self);
        // A null result from the builder also falls through to the plain view.
        if (view) {
            setView(view);
            UINib::awakeViewTree(view);
            return;
        }
    }
    setView(UIView::create(screenBounds()));
}

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    if (isAppearing) {
        // Repeated requests in the same direction are ignored; an already Appeared controller
        // asked to appear does nothing, and its children are not told either.
        if (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared) return;
        appearance_ = Appearance::Appearing;
        transitionAnimated_ = animated;
        // Loads the view, so viewWillAppear can rely on it.
        view();
        viewWillAppear(animated);
    } else {
        if (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared) return;
        appearance_ = Appearance::Disappearing;
        transitionAnimated_ = animated;
        viewWillDisappear(animated);
    }
    // Children get their callbacks after this controller's own.
    for (auto& child : childrenForAppearanceForwarding()) child->beginAppearanceTransition(isAppearing, animated);
}

void UIViewController::endAppearanceTransition() {
    // Without a matching begin the state stays as it is, but the call is still forwarded to the
    // children.
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(transitionAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(transitionAnimated_);
    }
    for (auto& child : childrenForAppearanceForwarding()) child->endAppearanceTransition();
}

void UIViewController::setTitle(const std::string& title) {
    title_ = title;
    // navigationItem() creates the item if needed, so every title reaches one; a tab bar item is
    // updated only if it already exists.
    navigationItem()->setTitle(title);
    if (tabBarItem_) tabBarItem_->setTitle(title);
}

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
    // Null and self are ignored.
    if (!child || child.get() == this) return;
    if (auto oldParent = child->parentViewController()) {
        // Adding an existing child again changes nothing, so children_ holds no duplicates.
        if (oldParent.get() == this) return;
        // A child of another parent is fully removed first (will then did move to nullptr), so it
        // sits in only one children_ list.
        child->willMoveToParentViewController(nullptr);
        child->removeFromParentViewController();
    }
    child->willMoveToParentViewController(this);
    children_.push_back(child);
    // This method calls willMoveToParentViewController(this) but not
    // didMoveToParentViewController(this).
    child->parent_ = weakAs<UIViewController>();
}

void UIViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    if (!parent) return;
    // Erasing from the parent's list may drop the last owner of this controller; the local
    // reference keeps it alive through didMoveToParentViewController.
    auto keepAlive = sharedAs<UIViewController>();
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keepAlive), siblings.end());
    parent_.reset();
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
    // The search starts at the parent, so a navigation controller never finds itself.
    for (auto ancestor = parentViewController(); ancestor; ancestor = ancestor->parentViewController())
        if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(ancestor)) return navigation;
    return nullptr;
}

std::shared_ptr<UITabBarController> UIViewController::tabBarController() const {
    for (auto ancestor = parentViewController(); ancestor; ancestor = ancestor->parentViewController())
        if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(ancestor)) return tabs;
    return nullptr;
}

std::shared_ptr<UINavigationItem> UIViewController::navigationItem() {
    // Created on first use with the title at that time.
    if (!navigationItem_) navigationItem_ = std::make_shared<UINavigationItem>(title_);
    return navigationItem_;
}

std::shared_ptr<UITabBarItem> UIViewController::tabBarItem() {
    if (!tabBarItem_) tabBarItem_ = std::make_shared<UITabBarItem>(title_, nullptr, nullptr);
    return tabBarItem_;
}

void UIViewController::setTabBarItem(std::shared_ptr<UITabBarItem> item) {
    tabBarItem_ = std::move(item);
    // The enclosing tab bar controller redraws its bar with the new item.
    if (auto tabs = tabBarController()) tabs->updateTabBar();
}

std::shared_ptr<UIViewController> UIViewController::rootAncestor() const {
    auto self = std::const_pointer_cast<UIViewController>(
        std::dynamic_pointer_cast<const UIViewController>(shared_from_this()));
    while (auto parent = self->parentViewController()) self = parent;
    return self;
}

void UIViewController::presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                                             std::function<void()> completion) {
    auto host = rootAncestor();
    // One presentation per root: when the host already presents something, or the controller is
    // already presented, the request is ignored and the completion is not called.
    if (!controller || host->presented_ || controller->presenting_.lock()) return;
    // viewIfLoaded avoids loading the host's view just to find its window.
    std::shared_ptr<UIWindow> window = host->viewIfLoaded() ? host->viewIfLoaded()->window() : nullptr;
    if (window) UIScreenChange::noteBegan();
    if (animated && window) UIViewControllerTransition::begin(UIViewControllerTransition::Kind::Present);
    host->presented_ = controller;
    controller->presenting_ = host;

    auto view = controller->view();
    // Order: the host begins disappearing and the new controller begins appearing, the view goes
    // in, then the host ends before the presented controller.
    host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    if (window) {
        view->setFrame(window->bounds());
        view->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        // The presented view is added on top of the window's subviews; the host's view stays below
        // it.
        window->addSubview(view);
        view->layoutIfNeeded();
    } else if (view->frame().size == CGSizeZero) {
        view->setFrame(screenBounds());
    }
    host->endAppearanceTransition();
    controller->endAppearanceTransition();
    if (completion) completion();
}

void UIViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion) {
    auto host = rootAncestor();
    if (!host->presented_) {
        // Nothing presented here: dismiss the presentation this controller belongs to.
        if (auto presenter = host->presenting_.lock())
            presenter->dismissViewControllerAnimated(animated, std::move(completion));
        else if (completion)
            completion();
        return;
    }
    auto presented = host->presented_;
    // Whatever the presented controller presents goes first.
    if (presented->presented_) presented->dismissViewControllerAnimated(false);
    // The screen change and transition are noted only for a presented view that is on screen.
    if (auto view = presented->viewIfLoaded(); view && view->windowPointer()) {
        UIScreenChange::noteBegan();
        if (animated) UIViewControllerTransition::begin(UIViewControllerTransition::Kind::Dismiss);
    }
    presented->beginAppearanceTransition(false, animated);
    host->beginAppearanceTransition(true, animated);
    // The view is removed even when it is not in a window.
    if (auto view = presented->viewIfLoaded()) view->removeFromSuperview();
    // Both links are cleared before the end callbacks, so those callbacks see no presentation.
    host->presented_.reset();
    presented->presenting_.reset();
    presented->endAppearanceTransition();
    host->endAppearanceTransition();
    if (completion) completion();
}

std::shared_ptr<UIViewController> UIViewController::presentedViewController() const {
    // Any controller in the chain answers its root's presentation.
    return rootAncestor()->presented_;
}

std::shared_ptr<UIViewController> UIViewController::presentingViewController() const {
    return rootAncestor()->presenting_.lock();
}

double UIViewController::topLayoutGuideLength() const {
    auto navigation = navigationController();
    if (navigation && !navigation->isNavigationBarHidden()) {
        // With a visible navigation bar, the top guide is the full bar height only when the view
        // extends under the top edge, else 0; without one it is the status bar height.
        return (edgesForExtendedLayout_ & UIRectEdgeTop) ? UINavigationBarTotalHeight : 0;
    }
    return UIStatusBarHeight;
}

double UIViewController::bottomLayoutGuideLength() const {
    auto tabs = tabBarController();
    // The tab bar height counts only when the bar is visible and the view extends under the bottom
    // edge.
    if (tabs && !tabs->isTabBarHidden() && (edgesForExtendedLayout_ & UIRectEdgeBottom)) return UITabBarHeight;
    return 0;
}

std::shared_ptr<UIViewController> UIViewController::controllerOwningView(const UIView& view) {
    auto controller = std::dynamic_pointer_cast<UIViewController>(view.nextResponder());
    // The match on view_ accepts only a controller whose root view is exactly this view.
    if (controller && controller->view_.get() == &view) return controller;
    return nullptr;
}

std::shared_ptr<UIResponder> UIViewController::nextResponder() const {
    if (view_) {
        // A root view inside a tree forwards to its superview; otherwise the chain goes to the
        // parent controller.
        if (auto superview = view_->superview()) return superview;
    }
    return parentViewController();
}

void UIViewController::performLayoutPass(const std::function<void()>& resolveConstraints) {
    // The layout callbacks may release the last other owner of this controller.
    auto keepAlive = sharedAs<UIViewController>();
    viewWillLayoutSubviews();
    layoutContainedViews();
    if (resolveConstraints) resolveConstraints();
    adjustScrollViewInsets();
    viewDidLayoutSubviews();
}

void UIViewController::adjustScrollViewInsets() {
    if (!view_ || view_->subviews().empty()) return;
    // The content scroll view: the first subview, or the scroll view of a web view there.
    auto scrollView = std::dynamic_pointer_cast<UIScrollView>(view_->subviews().front());
    if (auto webView = std::dynamic_pointer_cast<UIWebView>(view_->subviews().front()))
        scrollView = webView->scrollView();
    if (!scrollView) return;
    UIEdgeInsets wanted{};
    // Only a controller placed under bars by a container gets insets; a bare screen, and a child
    // embedded in another screen, has none.
    auto parent = parentViewController();
    bool placedByContainer = std::dynamic_pointer_cast<UINavigationController>(parent) ||
                             std::dynamic_pointer_cast<UITabBarController>(parent);
    if (automaticallyAdjustsScrollViewInsets_ && placedByContainer) {
        CGRect frame = scrollView->frame();
        double top = (edgesForExtendedLayout_ & UIRectEdgeTop) ? topLayoutGuideLength() : 0;
        double bottom = bottomLayoutGuideLength();
        // Only the parts of the guides that the scroll view lies under.
        wanted.top = std::max(0.0, top - frame.origin.y);
        wanted.bottom = std::max(0.0, bottom - (view_->bounds().size.height - CGRectGetMaxY(frame)));
    }
    // appliedScrollInsets_ holds what this method has added, so only the difference is applied and
    // the app's own inset stays; an app inset top of 10 becomes 74 for wanted 64, and returns to
    // 10 when wanted drops to 0.
    if (wanted == appliedScrollInsets_) return;
    UIEdgeInsets inset = scrollView->contentInset();
    // A scroll view resting exactly at its top is kept at the new top after the inset changes.
    bool atTop = scrollView->contentOffset().y == -inset.top;
    inset.top += wanted.top - appliedScrollInsets_.top;
    inset.bottom += wanted.bottom - appliedScrollInsets_.bottom;
    appliedScrollInsets_ = wanted;
    scrollView->setContentInset(inset);
    scrollView->setScrollIndicatorInsets(inset);
    if (atTop) scrollView->setContentOffset(CGPointMake(scrollView->contentOffset().x, -inset.top));
}

CGRect UIViewController::containerBounds() const {
    // Without a loaded view, the screen bounds; otherwise the view's size with the origin at zero.
    if (!view_) return screenBounds();
    auto bounds = view_->bounds();
    return CGRectMake(0, 0, bounds.size.width, bounds.size.height);
}
