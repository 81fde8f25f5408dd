#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UIViewController.h"

class UINavigationBar;

// A stack of controllers with a navigation bar (64 points including the status bar) on top. The top
// controller's view fills the container (under the bar) unless it does not extend its top edge, then it
// starts below the bar. Popped controllers are released.
class UINavigationController : public UIViewController {
public:
    enum class OperationKind { Push, Pop, PopToRoot, PopTo, SetViewControllers };
    struct Operation {
        OperationKind kind;
        bool animated;
        // The controller pushed, or revealed by a pop; the top after setViewControllers.
        std::weak_ptr<UIViewController> controller;
    };

    UINavigationController();
    static std::shared_ptr<UINavigationController> initWithRootViewController(
        const std::shared_ptr<UIViewController>& rootViewController);
    // A navigation controller (or subclass) holding the root controller; nothing is recorded.
    template <class T = UINavigationController, class... Args>
    static std::shared_ptr<T> createWithRootViewController(const std::shared_ptr<UIViewController>& rootViewController,
                                                           Args&&... args) {
        auto navigation = std::make_shared<T>(std::forward<Args>(args)...);
        navigation->setRootViewController(rootViewController);
        return navigation;
    }
    // Makes the controller the only one on the stack without recording an operation (set-up).
    void setRootViewController(const std::shared_ptr<UIViewController>& rootViewController);

    const std::vector<std::shared_ptr<UIViewController>>& viewControllers() const { return childViewControllers(); }
    std::shared_ptr<UIViewController> topViewController() const;
    // The top controller, or what it presents.
    std::shared_ptr<UIViewController> visibleViewController() const;

    virtual void pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    // The popped controller (nullptr at the root).
    virtual std::shared_ptr<UIViewController> popViewControllerAnimated(bool animated);
    virtual std::vector<std::shared_ptr<UIViewController>> popToRootViewControllerAnimated(bool animated);
    // Nothing happens when the controller is not on the stack.
    virtual std::vector<std::shared_ptr<UIViewController>> popToViewController(
        const std::shared_ptr<UIViewController>& controller, bool animated);
    virtual void setViewControllers(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated);

    // Every stack operation so far with its animated flag, oldest first.
    const std::vector<Operation>& recordedOperations() const { return operations_; }

    std::shared_ptr<UINavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    void setNavigationBarHidden(bool hidden, bool animated = false);

    // Whether the stack asks for the tab bar to be hidden: a controller above the root has
    // hidesBottomBarWhenPushed.
    bool hidesBottomBar() const;

    void loadView() override;

protected:
    std::vector<std::shared_ptr<UIViewController>> childrenForAppearanceForwarding() const override;
    void layoutContainedViews() override;

private:
    void replaceStack(std::vector<std::shared_ptr<UIViewController>> controllers, bool animated);
    CGRect frameForContentOf(const UIViewController& controller) const;
    void refreshBars();
    void record(OperationKind kind, bool animated, const std::shared_ptr<UIViewController>& controller);

    std::shared_ptr<UINavigationBar> navigationBar_;
    bool navigationBarHidden_ = false;
    std::vector<Operation> operations_;
};
