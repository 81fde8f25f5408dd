#pragma once
#include <cstdint>
#include <memory>

class UIViewController;
class XPPageViewController;

// Supplies the pages of an XPPageViewController. A page's controller is asked for each time the page
// comes alive and must not be another controller's child.
class XPPageViewControllerDataSource {
public:
    virtual ~XPPageViewControllerDataSource() = default;
    virtual int64_t numberOfViewControllersInPageViewController(XPPageViewController& pageViewController) = 0;
    virtual std::shared_ptr<UIViewController> viewControllerAtIndex(int64_t index,
                                                                    XPPageViewController& pageViewController) = 0;
};
