/*
 * Keeps one alert window in a function-static slot. The first present creates it, and it is
 * released when the last panel is dismissed or when dismissAll runs. presentations_ runs oldest
 * first. Each layout pass hides all but the last panel and frames every panel from its placement
 * and its sizeThatFits. present and dismiss each report a screen change before changing the view
 * tree.
 */
#include "UIAlertWindow.h"

#include <algorithm>

#include "UIApplication.h"
#include "UIColor.h"
#include "UIScreen.h"
#include "UIScreenChange.h"

namespace {
constexpr double kAlertWindowDimming = 0.4;
}  // namespace

UIAlertWindow::UIAlertWindow() : UIWindow(UIScreen::mainScreen()->bounds()) {
    setWindowLevel(UIWindowLevelAlert);
    setBackgroundColor(UIColor::colorWithWhite(0, kAlertWindowDimming));
}

std::shared_ptr<UIAlertWindow>& UIAlertWindow::slot() {
    static std::shared_ptr<UIAlertWindow> window;
    // Registered on the first slot access, so the app's ending calls dismissAll.
    [[maybe_unused]] static const bool releasedAtEnd = UIApplication::addEndingRelease(&UIAlertWindow::dismissAll);
    return window;
}

std::shared_ptr<UIAlertWindow> UIAlertWindow::current() { return slot(); }

void UIAlertWindow::present(const std::shared_ptr<UIView>& panel, UIAlertPlacement placement) {
    if (!panel) return;
    auto& window = slot();
    if (!window) window = std::make_shared<UIAlertWindow>();
    // An earlier entry for the same panel is removed, so presenting it again moves it to the top
    // instead of listing it twice.
    std::erase_if(window->presentations_, [&](const Presentation& shown) { return shown.panel == panel; });
    window->presentations_.push_back({panel, placement});
    window->addSubview(panel);
    UIScreenChange::noteBegan();
    window->setFrame(UIScreen::mainScreen()->bounds());
    window->setHidden(false);
    window->setNeedsLayout();
    window->layoutIfNeeded();
}

void UIAlertWindow::dismiss(const UIView& panel) {
    // A copy, not a reference, so the window stays alive through this call after the slot is
    // reset.
    auto window = slot();
    if (!window) return;
    auto& shown = window->presentations_;
    auto found =
        std::find_if(shown.begin(), shown.end(), [&](const Presentation& p) { return p.panel.get() == &panel; });
    if (found == shown.end()) return;
    // Holds the panel so it stays alive after its entry is erased, until removeFromSuperview has
    // run.
    auto keepAlive = found->panel;
    shown.erase(found);
    UIScreenChange::noteBegan();
    keepAlive->removeFromSuperview();
    if (shown.empty()) {
        window->setHidden(true);
        slot().reset();
        return;
    }
    window->setNeedsLayout();
    window->layoutIfNeeded();
}

std::vector<std::shared_ptr<UIView>> UIAlertWindow::presentedPanels() {
    std::vector<std::shared_ptr<UIView>> panels;
    if (auto window = slot()) {
        for (const auto& presentation : window->presentations_) panels.push_back(presentation.panel);
    }
    return panels;
}

void UIAlertWindow::dismissAll() {
    // Moved out and reset first, so the slot is already empty while the panels are removed.
    auto window = std::move(slot());
    slot().reset();
    if (!window) return;
    auto presentations = std::move(window->presentations_);
    for (auto& presentation : presentations) presentation.panel->removeFromSuperview();
    window->setHidden(true);
}

void UIAlertWindow::layoutSubviews() {
    UIWindow::layoutSubviews();
    for (size_t i = 0; i < presentations_.size(); ++i) {
        const auto& presentation = presentations_[i];
        // Only the newest presentation is visible; older ones stay hidden under it.
        presentation.panel->setHidden(i + 1 != presentations_.size());
        place(presentation);
    }
}

void UIAlertWindow::place(const Presentation& presentation) const {
    CGSize screen = bounds().size;
    CGSize size = presentation.panel->sizeThatFits(screen);
    if (presentation.placement == UIAlertPlacement::Bottom) {
        // A bottom panel spans the full screen width and sits flush with the bottom; its own width
        // from sizeThatFits is ignored. On a 568-high screen, a panel 275 high starts at y 293.
        presentation.panel->setFrame(CGRectMake(0, screen.height - size.height, screen.width, size.height));
    } else {
        presentation.panel->setFrame(
            CGRectMake((screen.width - size.width) / 2, (screen.height - size.height) / 2, size.width, size.height));
    }
}
