#include "Common/BaseNavigationController.h"

void BaseNavigationController::pushViewController(const std::shared_ptr<UIViewController>& controller, bool animated) {
    // Deeper stacks already hide the bar from the second level up.
    if (controller && viewControllers().size() == 1) controller->setHidesBottomBarWhenPushed(true);
    UINavigationController::pushViewController(controller, animated);
}
