#include "UIWindow.h"

#include "UIApplication.h"
#include "UIControl.h"
#include "UIGestureRecognizer.h"
#include "UITapGestureRecognizer.h"

UIWindow::UIWindow(CGRect frame) : UIView(frame) { UIView::setHidden(true); }

UIWindow::~UIWindow() = default;

std::shared_ptr<UIWindow> UIWindow::create(CGRect frame) { return std::make_shared<UIWindow>(frame); }

std::function<void(UIWindow&, const std::shared_ptr<UIViewController>&)>& UIWindow::rootViewControllerInstallHook() {
    static std::function<void(UIWindow&, const std::shared_ptr<UIViewController>&)> hook;
    return hook;
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
    if (controller == rootViewController_) return;
    if (auto& hook = rootViewControllerInstallHook()) hook(*this, controller);
    rootViewController_ = std::move(controller);
}

void UIWindow::setHidden(bool hidden) {
    UIView::setHidden(hidden);
    if (!hidden) UIApplication::sharedApplication()->registerWindow(std::dynamic_pointer_cast<UIWindow>(weak_from_this().lock()));
}

void UIWindow::makeKeyAndVisible() {
    setHidden(false);
    makeKeyWindow();
}

void UIWindow::makeKeyWindow() { UIApplication::sharedApplication()->setKeyWindow(std::dynamic_pointer_cast<UIWindow>(weak_from_this().lock())); }

bool UIWindow::isKeyWindow() const { return UIApplication::sharedApplication()->keyWindow().get() == this; }

namespace {
bool fireTapRecognizers(UIView& view, CGPoint pointInView) {
    bool fired = false;
    auto recognizers = view.gestureRecognizers();
    for (auto& recognizer : recognizers) {
        if (!recognizer->isEnabled() || !dynamic_cast<UITapGestureRecognizer*>(recognizer.get())) continue;
        recognizer->recognizeAtPoint(pointInView);
        fired = true;
    }
    return fired;
}
}  // namespace

bool UIWindow::sendTapAtPoint(CGPoint pointInWindow) {
    auto hit = hitTest(pointInWindow);
    for (auto view = hit; view; view = view->superview()) {
        CGPoint local = view->convertPointFromView(pointInWindow, this);
        if (fireTapRecognizers(*view, local)) return true;
        if (auto control = std::dynamic_pointer_cast<UIControl>(view)) {
            control->handleTapFromUser(local);
            return true;
        }
        if (view.get() == this) break;
    }
    return false;
}
