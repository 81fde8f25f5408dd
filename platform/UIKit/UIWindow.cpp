/*
 * Routes a user's tap through the window's view tree and links the window to the shared
 * application. A tap is hit-tested, then the walk climbs from the hit view toward the window until
 * it meets a view with an enabled tap recognizer, a control or a table cell. That view then fires
 * its recognizers, takes the tap as a control in its own coordinates, or has its row selected in
 * the nearest enclosing table. Showing a window registers it with the application, and making it
 * key tells the application too. The first responder is held weakly, and the one it replaces is
 * remembered.
 */
#include "UIWindow.h"

#include "UIApplication.h"
#include "UIControl.h"
#include "UIGestureRecognizer.h"
#include "UITableView.h"
#include "UITapGestureRecognizer.h"

// Hidden through UIView's setter, so the constructor never reaches UIWindow::setHidden and never
// registers with the application.
UIWindow::UIWindow(CGRect frame) : UIView(frame) { UIView::setHidden(true); }

UIWindow::~UIWindow() = default;

std::shared_ptr<UIWindow> UIWindow::create(CGRect frame) { return std::make_shared<UIWindow>(frame); }

std::function<void(UIWindow&, const std::shared_ptr<UIViewController>&)>& UIWindow::rootViewControllerInstallHook() {
    // One hook shared by every window, made on first use; it stays empty until something assigns
    // it.
    static std::function<void(UIWindow&, const std::shared_ptr<UIViewController>&)> hook;
    return hook;
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
    // Setting the current controller again runs no hook.
    if (controller == rootViewController_) return;
    if (auto& hook = rootViewControllerInstallHook()) hook(*this, controller);
    rootViewController_ = std::move(controller);
}

void UIWindow::setHidden(bool hidden) {
    // Only showing registers; hiding leaves the registration as it was.
    UIView::setHidden(hidden);
    if (!hidden)
        UIApplication::sharedApplication()->registerWindow(
            std::dynamic_pointer_cast<UIWindow>(weak_from_this().lock()));
}

void UIWindow::makeKeyAndVisible() {
    setHidden(false);
    makeKeyWindow();
}

void UIWindow::makeKeyWindow() {
    UIApplication::sharedApplication()->setKeyWindow(std::dynamic_pointer_cast<UIWindow>(weak_from_this().lock()));
}

void UIWindow::setFirstResponder(const std::shared_ptr<UIResponder>& responder) {
    // A resign (null) records the old responder, while setting the same responder again keeps the
    // earlier record.
    if (auto current = firstResponder_.lock(); current && current != responder) lastFirstResponder_ = current;
    firstResponder_ = responder;
}

bool UIWindow::isKeyWindow() const { return UIApplication::sharedApplication()->keyWindow().get() == this; }

namespace {
bool hasTapRecognizer(const UIView& view) {
    for (const auto& recognizer : view.gestureRecognizers()) {
        // Only enabled tap recognizers count; other kinds of recognizer do not make a view a tap
        // receiver.
        if (recognizer->isEnabled() && dynamic_cast<UITapGestureRecognizer*>(recognizer.get())) return true;
    }
    return false;
}

void fireTapRecognizers(UIView& view, CGPoint pointInView) {
    // A copy of the list, so an action that adds or removes recognizers does not disturb the loop.
    auto recognizers = view.gestureRecognizers();
    for (auto& recognizer : recognizers) {
        if (!recognizer->isEnabled() || !dynamic_cast<UITapGestureRecognizer*>(recognizer.get())) continue;
        recognizer->recognizeAtPoint(pointInView);
    }
}

// The cell's row selected in the table that shows it.
bool selectRowOfCell(UITableViewCell& cell) {
    for (UIView* ancestor = cell.superviewPointer(); ancestor; ancestor = ancestor->superviewPointer()) {
        auto* table = dynamic_cast<UITableView*>(ancestor);
        if (!table) continue;
        auto indexPath = table->indexPathForCell(cell);
        // A cell the nearest table does not know stops the search there with false; outer tables
        // are not tried.
        if (!indexPath) return false;
        // Holds the table for the duration of tapRowAtIndexPath, in case its handlers drop the
        // table's last owner.
        auto keepAlive = table->weak_from_this().lock();
        table->tapRowAtIndexPath(*indexPath);
        return true;
    }
    return false;
}
}  // namespace

std::shared_ptr<UIView> UIWindow::tapReceiverAtPoint(CGPoint pointInWindow) {
    // A null hit ends at once; the window itself is the last view checked.
    for (auto view = hitTest(pointInWindow); view; view = view->superview()) {
        if (hasTapRecognizer(*view) || std::dynamic_pointer_cast<UIControl>(view) ||
            std::dynamic_pointer_cast<UITableViewCell>(view)) {
            return view;
        }
        if (view.get() == this) break;
    }
    return nullptr;
}

std::shared_ptr<UIControl> UIWindow::controlForTouchAtPoint(CGPoint pointInWindow) {
    return std::dynamic_pointer_cast<UIControl>(tapReceiverAtPoint(pointInWindow));
}

bool UIWindow::sendTapAtPoint(CGPoint pointInWindow) {
    auto receiver = tapReceiverAtPoint(pointInWindow);
    if (!receiver) return false;
    CGPoint local = receiver->convertPointFromView(pointInWindow, this);
    // Recognizers win over a control, and a control wins over a cell: a control that has a tap
    // recognizer only fires the recognizers.
    if (hasTapRecognizer(*receiver)) {
        fireTapRecognizers(*receiver, local);
        return true;
    }
    if (auto control = std::dynamic_pointer_cast<UIControl>(receiver)) {
        control->handleTapFromUser(local);
        return true;
    }
    // Only a table cell can remain, since tapReceiverAtPoint returns just these three kinds.
    return selectRowOfCell(static_cast<UITableViewCell&>(*receiver));
}
