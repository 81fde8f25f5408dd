#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "UIBarHeights.h"
#include "UIResponder.h"

class UIView;
class UIStoryboard;
class UINavigationController;
class UINavigationItem;
class UITabBarController;
class UITabBarItem;

using UIRectEdge = unsigned;
inline constexpr UIRectEdge UIRectEdgeNone = 0;
inline constexpr UIRectEdge UIRectEdgeTop = 1 << 0;
inline constexpr UIRectEdge UIRectEdgeLeft = 1 << 1;
inline constexpr UIRectEdge UIRectEdgeBottom = 1 << 2;
inline constexpr UIRectEdge UIRectEdgeRight = 1 << 3;
inline constexpr UIRectEdge UIRectEdgeAll = 15;

// A screen: owns a lazily loaded view, takes part in containment and presentation, and receives the
// appearance and layout callbacks.
class UIViewController : public UIResponder {
public:
    using ViewBuilder = std::function<std::shared_ptr<UIView>(const std::shared_ptr<UIViewController>& owner)>;

    UIViewController();
    // The view comes from the nib of that name when one is registered (UINib), else loadView's default.
    explicit UIViewController(std::string nibName);
    ~UIViewController() override;

    // --- View -------------------------------------------------------------------------------------
    // Loads the view on first access: loadView, then viewDidLoad (once).
    std::shared_ptr<UIView> view();
    std::shared_ptr<UIView> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void loadViewIfNeeded() { view(); }
    void setView(std::shared_ptr<UIView> view);
    // Default: the registered nib named nibName(), the storyboard scene's view builder, or a plain view
    // of the screen's size.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void awakeFromNib() {}
    virtual void didReceiveMemoryWarning() {}
    virtual bool shouldAutorotate() const { return true; }
    // The view is about to take a new size (no rotation happens on this platform; containers do not call it).
    virtual void viewWillTransitionToSize(CGSize size) {}

    // Appearance; the animated flag of the transition that caused them.
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    // Around the layout pass of the view.
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    // Sends viewWill(Dis)Appear now and viewDid(Dis)Appear at endAppearanceTransition, to this controller
    // and to the children it forwards appearance to. Repeated calls in the same state do nothing.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // Between viewWillAppear and viewWillDisappear.
    bool isAppearing() const { return appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared; }

    // --- Identity ---------------------------------------------------------------------------------
    const std::string& title() const { return title_; }
    // Also the navigation item's title and the tab bar item's title.
    virtual void setTitle(const std::string& title);
    const std::string& nibName() const { return nibName_; }
    std::shared_ptr<UIStoryboard> storyboard() const { return storyboard_; }
    void setStoryboard(std::shared_ptr<UIStoryboard> storyboard) { storyboard_ = std::move(storyboard); }
    // Builds the view on load instead of loadView's default (storyboard scenes).
    void setViewBuilder(ViewBuilder builder) { viewBuilder_ = std::move(builder); }

    // --- Containment ------------------------------------------------------------------------------
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return children_; }
    // Calls child->willMoveToParentViewController(this); the caller adds the child's view and then calls
    // child->didMoveToParentViewController(this).
    void addChildViewController(const std::shared_ptr<UIViewController>& child);
    // Calls didMoveToParentViewController(nullptr); the caller calls willMove… first.
    void removeFromParentViewController();
    std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
    virtual void willMoveToParentViewController(UIViewController* parent) {}
    virtual void didMoveToParentViewController(UIViewController* parent) {}

    // The nearest navigation / tab bar controller among this controller's ancestors (a presented
    // controller has none unless it is contained in one).
    std::shared_ptr<UINavigationController> navigationController() const;
    std::shared_ptr<UITabBarController> tabBarController() const;

    std::shared_ptr<UINavigationItem> navigationItem();
    std::shared_ptr<UITabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<UITabBarItem> item);
    // The item set or created so far, without creating one.
    std::shared_ptr<UITabBarItem> tabBarItemIfSet() const { return tabBarItem_; }
    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBarWhenPushed_ = hides; }

    // --- Presentation -----------------------------------------------------------------------------
    // Presents full screen over the root-most ancestor's window; the presentation belongs to the
    // root-most ancestor, as in UIKit. Refused while that ancestor already presents one.
    void presentViewController(const std::shared_ptr<UIViewController>& controller, bool animated,
                               std::function<void()> completion = nullptr);
    // Dismisses what this controller (or its root-most ancestor) presents, or, when it presents nothing,
    // the presentation this controller belongs to. The completion runs after the dismissal.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = nullptr);
    std::shared_ptr<UIViewController> presentedViewController() const;
    std::shared_ptr<UIViewController> presentingViewController() const;

    // --- Layout -----------------------------------------------------------------------------------
    // 64 inside a navigation controller whose bar is shown and whose view extends under the bar;
    // 0 when the view is laid out below the bar; 20 (the status bar) otherwise.
    double topLayoutGuideLength() const;
    // 49 while a visible tab bar covers the view's bottom, else 0.
    double bottomLayoutGuideLength() const;
    UIRectEdge edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(UIRectEdge edges) { edgesForExtendedLayout_ = edges; }
    // When set, a scroll view that is the first subview of the view gets the top and bottom layout guide
    // lengths added to its content inset in the layout pass (content starts below a translucent bar).
    bool automaticallyAdjustsScrollViewInsets() const { return automaticallyAdjustsScrollViewInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool value) { automaticallyAdjustsScrollViewInsets_ = value; }
    bool extendedLayoutIncludesOpaqueBars() const { return extendedLayoutIncludesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool value) { extendedLayoutIncludesOpaqueBars_ = value; }

    // The controller whose root view is `view`, if any.
    static std::shared_ptr<UIViewController> controllerOwningView(const UIView& view);
    // Installs the layout and window hooks of the controller layer where unset (every constructor does).
    static void installHooks();

    std::shared_ptr<UIResponder> nextResponder() const override;

    // The layout pass of this controller's view: viewWillLayoutSubviews, the containers' placement of
    // child views, the given constraint resolution, viewDidLayoutSubviews.
    void performLayoutPass(const std::function<void()>& resolveConstraints);

protected:
    // The children that get this controller's appearance callbacks (default: all children).
    virtual std::vector<std::shared_ptr<UIViewController>> childrenForAppearanceForwarding() const { return children_; }
    // Containers place their children's views here; called in the layout pass of the view.
    virtual void layoutContainedViews() {}
    // Frame for a contained view filling this controller's view.
    CGRect containerBounds() const;
    // Containers reorder their children (the navigation stack) through this.
    std::vector<std::shared_ptr<UIViewController>>& mutableChildViewControllers() { return children_; }

private:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    std::shared_ptr<UIViewController> rootAncestor() const;
    void adjustScrollViewInsets();

    std::shared_ptr<UIView> view_;
    bool loadingView_ = false;
    std::string title_;
    std::string nibName_;
    std::shared_ptr<UIStoryboard> storyboard_;
    ViewBuilder viewBuilder_;
    std::vector<std::shared_ptr<UIViewController>> children_;
    std::weak_ptr<UIViewController> parent_;
    std::shared_ptr<UINavigationItem> navigationItem_;
    std::shared_ptr<UITabBarItem> tabBarItem_;
    bool hidesBottomBarWhenPushed_ = false;
    std::shared_ptr<UIViewController> presented_;
    std::weak_ptr<UIViewController> presenting_;
    Appearance appearance_ = Appearance::Disappeared;
    bool transitionAnimated_ = false;
    UIRectEdge edgesForExtendedLayout_ = UIRectEdgeAll;
    bool automaticallyAdjustsScrollViewInsets_ = true;
    bool extendedLayoutIncludesOpaqueBars_ = false;
    UIEdgeInsets appliedScrollInsets_{};
};
