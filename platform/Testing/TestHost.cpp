/*
 * Drives the app's user interface from a test on the current thread, using a main run loop whose
 * clock moves only when told to. The constructor makes that thread the main one, starts the
 * virtual clock at zero and turns on the record of opened URLs. settle runs pending main-loop work
 * and lays out every window, and most helpers end with it so a check sees the screen after their
 * effects. Taps and drags go through window hit testing after waiting out interaction-blocking
 * transitions, as a finger would. Text queries walk the view tree and keep only what is shown and
 * not clipped away.
 */
#include "TestHost.h"

#include <algorithm>

#include "Foundation/Dispatch.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURLSession.h"
#include "Render/ViewRenderer.h"
#include "UIKit/PageProcess.h"
#include "UIKit/UIActionSheet.h"
#include "UIKit/UIAlertView.h"
#include "UIKit/UIAlertWindow.h"
#include "UIKit/UIApplication.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIImageDecodeQueue.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINavigationController.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITableView.h"
#include "UIKit/UITextField.h"
#include "UIKit/UIViewController.h"
#include "UIKit/UIWindow.h"

namespace {

// Splits UTF-8 text into its code points (each as its bytes).
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The lead byte decides the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four, and a stray continuation or invalid byte stands alone; "é" is C3 A9, and
        // 0xC3 >> 5 is 6, giving 2.
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off at the end of the text is kept as its remaining bytes instead of
        // reading past the end.
        length = std::min(length, text.size() - i);
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

bool isShown(const UIView& view) { return !view.isHidden() && view.alpha() >= 0.01; }

// The part of the view's bounds that its clipping ancestors leave visible, in window coordinates.
CGRect visibleRectInWindow(const UIView& view) {
    // Converting to nullptr gives window coordinates, the space all the intersections below share.
    CGRect rect = view.convertRectToView(view.bounds(), nullptr);
    for (UIView* ancestor = view.superviewPointer(); ancestor; ancestor = ancestor->superviewPointer()) {
        // A non-clipping ancestor lets a view extend past it, so only clipping ones narrow the
        // rect.
        if (!ancestor->clipsToBounds()) continue;
        rect = CGRectIntersection(rect, ancestor->convertRectToView(ancestor->bounds(), nullptr));
    }
    return rect;
}

bool hasArea(CGRect rect) { return rect.size.width > 0 && rect.size.height > 0; }

// A view with an area of its own that its clipping ancestors (scroll views among them) or its window leave
// no part of: a person cannot see it.
bool isClippedOut(const UIView& view) {
    // A zero-size view is never treated as clipped out, so collectTexts still descends into
    // zero-size containers whose subviews draw outside them.
    if (!hasArea(view.bounds())) return false;
    CGRect rect = visibleRectInWindow(view);
    // The window's bounds cut the rect too, so a view scrolled wholly off the window counts as
    // clipped out.
    if (const UIView* window = view.windowPointer()) rect = CGRectIntersection(rect, window->bounds());
    return !hasArea(rect);
}

void collectTexts(const std::shared_ptr<UIView>& view, std::vector<std::string>& texts) {
    if (!view || !isShown(*view) || isClippedOut(*view)) return;
    // A button contributes only its title and is not descended into, so its own label is not
    // reported twice.
    if (auto button = std::dynamic_pointer_cast<UIButton>(view)) {
        if (auto title = button->currentTitle(); title && !title->empty()) texts.push_back(*title);
        return;
    }
    if (auto field = std::dynamic_pointer_cast<UITextField>(view)) {
        // An empty field reports its placeholder, which is what is shown in it.
        const std::string& text = field->text().empty() ? field->placeholder() : field->text();
        if (!text.empty()) texts.push_back(text);
        return;
    }
    // A label is reported and then falls through to the subview walk below.
    if (auto label = std::dynamic_pointer_cast<UILabel>(view)) {
        if (!label->text().empty()) texts.push_back(label->text());
    }
    for (const auto& subview : view->subviews()) collectTexts(subview, texts);
}

}  // namespace

TestHost::TestHost() {
    NSRunLoop::main().adoptCurrentThreadAsMain();
    // Starting at 0, timers fire only when advance, waitUntilSettled or waitForScreenInPlace move
    // the clock.
    NSRunLoop::main().useVirtualClock(0);
    UIApplication::setOpenURLRecorderForTesting(true);
    UIApplication::clearOpenedURLs();
    UIAlertWindow::resetForTesting();
}

TestHost::~TestHost() {
    for (auto& window : windows_) {
        // Each window made here is detached from its root controller and hidden before the alert
        // and screen state are reset.
        window->setRootViewController(nullptr);
        window->setHidden(true);
    }
    UIAlertWindow::resetForTesting();
    UIScreen::resetForTesting();
}

void TestHost::setScreenSize(CGSize size, double scale) {
    UIScreen::mainScreen()->setSize(size);
    UIScreen::mainScreen()->setScale(scale);
}

std::shared_ptr<UIWindow> TestHost::makeKeyWindow(const std::shared_ptr<UIViewController>& rootViewController) {
    auto window = UIWindow::create(UIScreen::mainScreen()->bounds());
    if (rootViewController) window->setRootViewController(rootViewController);
    window->makeKeyAndVisible();
    window_ = window;
    windows_.push_back(window);
    // Settling here returns the window already laid out, with pending main-loop work run.
    settle();
    return window;
}

void TestHost::settle() {
    NSRunLoop::main().runPending();
    for (const auto& window : UIApplication::sharedApplication()->windows()) window->layoutIfNeeded();
    // Windows made here are laid out even when the application's list does not hold them.
    for (const auto& window : windows_) window->layoutIfNeeded();
}

bool TestHost::waitUntilSettled(double horizon, double wallTimeoutSeconds) {
    auto& loop = NSRunLoop::main();
    bool transfersEnded = true;
    // Background work (a picture read from the cache or decoded) may still start a transfer or post its
    // result.
    const auto backgroundEnded = [] {
        return NSURLSessionTask::unfinishedCount() == 0 && dispatch_global_queue_unfinished_count() == 0 &&
               UIImageDecodeQueue::unfinishedCount() == 0 && PageProcess::unfinishedCount() == 0;
    };
    // A timer repeating faster than the horizon would keep the screen moving forever: a bounded number
    // of rounds.
    for (int move = 0; move < 100; ++move) {
        // This is false when the wall-clock timeout passes with background work still running; the
        // last round's value is what the method returns.
        transfersEnded = loop.runUntil(backgroundEnded, wallTimeoutSeconds);
        // Laying out may start more (the rows that come into view load their pictures): wait for it
        // before the clock moves.
        settle();
        // Background work started by layout is waited for in the next round, before the clock
        // moves.
        if (!backgroundEnded()) continue;
        // Stops once nothing is due within horizon.
        if (loop.isIdleFor(horizon)) break;
        double untilTimer = loop.secondsUntilNextTimer().value_or(0);
        // Moves to the next timer or by the whole horizon, whichever is sooner: horizon 1 with a
        // timer due in 0.3 advances 0.3, and with no timer value_or(0) advances by zero.
        loop.advance(untilTimer < horizon ? untilTimer : horizon);
    }
    settle();
    return transfersEnded;
}

void TestHost::advance(double seconds) {
    NSRunLoop::main().advance(seconds);
    settle();
}

bool TestHost::runUntil(const std::function<bool()>& predicate, double wallTimeoutSeconds) {
    bool reached = NSRunLoop::main().runUntil(predicate, wallTimeoutSeconds);
    settle();
    return reached;
}

bool TestHost::isVisibleOnScreen(const UIView& view) {
    // A view outside any window cannot be seen.
    if (!view.windowPointer()) return false;
    for (const UIView* v = &view; v; v = v->superviewPointer())
        if (!isShown(*v)) return false;
    CGRect rect = visibleRectInWindow(view);
    // An empty rect after clipping by ancestors means nothing is left to see or tap.
    return rect.size.width > 0 && rect.size.height > 0;
}

bool TestHost::tap(const std::shared_ptr<UIView>& view) {
    if (!view) return false;
    settle();
    UIWindow* window = view->windowPointer();
    if (!window || !isVisibleOnScreen(*view)) return false;
    CGRect rect = visibleRectInWindow(*view);
    // Taps the centre of the visible part, so a half-clipped cell is hit where it shows.
    return tapAt(*window, CGPoint{CGRectGetMidX(rect), CGRectGetMidY(rect)});
}

void TestHost::waitForScreenInPlace() {
    auto& loop = NSRunLoop::main();
    // While the application ignores interaction, the clock jumps timer by timer, at most 100
    // times; with a real clock or no timer left it stops waiting and the tap goes ahead.
    for (int step = 0; step < 100 && UIApplication::sharedApplication()->isIgnoringInteractionEvents(); ++step) {
        auto untilTimer = loop.secondsUntilNextTimer();
        if (!untilTimer || !loop.usesVirtualClock()) break;
        loop.advance(*untilTimer);
    }
    settle();
}

bool TestHost::tapAt(UIWindow& window, CGPoint point) {
    // Holds the window for the whole tap, since the tap may close it and drop its last owner.
    auto keepAlive = window.weak_from_this().lock();
    waitForScreenInPlace();
    // The window a finger at that point of the screen lands in: a window above (a shown alert) takes it.
    CGPoint onScreen = window.convertPointToSuperview(point);
    auto target = UITouchTracker::windowForTouchAtPoint(onScreen);
    // False when no window lies under the point or the chosen window does not take the tap.
    bool taken = target && target->sendTapAtPoint(target->convertPointFromSuperview(onScreen));
    settle();
    return taken;
}

void TestHost::drag(UIWindow& window, CGPoint from, CGPoint to, double seconds) {
    constexpr int kSteps = 10;
    auto keepAlive = window.weak_from_this().lock();
    waitForScreenInPlace();
    touches_.touch(UITouchPhase::Began, window.convertPointToSuperview(from));
    // Ten evenly spaced moves, each after a tenth of the time: from (0, 0) to (0, 100) over 1 s
    // sends Began at y = 0, Moved at y = 10 to 90, and Ended at y = 100 after 1 s.
    for (int step = 1; step <= kSteps; ++step) {
        NSRunLoop::main().advance(seconds / kSteps);
        double t = static_cast<double>(step) / kSteps;
        CGPoint point{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        touches_.touch(step == kSteps ? UITouchPhase::Ended : UITouchPhase::Moved,
                       window.convertPointToSuperview(point));
    }
    settle();
}

bool TestHost::tapPresentedButton(const std::string& title) {
    auto panels = UIAlertWindow::presentedPanels();
    if (panels.empty()) return false;
    settle();
    // Only the topmost presented panel, the last in the list, is searched; the first visible
    // button titled exactly so is tapped.
    for (const auto& button : findViews<UIButton>(panels.back())) {
        auto current = button->currentTitle();
        if (current && *current == title && isVisibleOnScreen(*button)) return tap(button);
    }
    return false;
}

bool TestHost::tapButtonWithTitle(const std::shared_ptr<UIView>& root, const std::string& title) {
    settle();
    for (const auto& button : findViews<UIButton>(root)) {
        auto current = button->currentTitle();
        // The first visible button in tree order with exactly this title is tapped; hidden matches
        // are skipped.
        if (current && *current == title && isVisibleOnScreen(*button)) return tap(button);
    }
    return false;
}

bool TestHost::tapRowShowing(const std::shared_ptr<UIView>& root, const std::string& text) {
    settle();
    for (const auto& table : findViews<UITableView>(root)) {
        if (!isVisibleOnScreen(*table)) continue;
        for (const auto& cell : table->visibleCells()) {
            auto texts = visibleTexts(cell);
            // A cell matches when one of its shown texts equals text exactly, not when it merely
            // contains it.
            if (std::find(texts.begin(), texts.end(), text) == texts.end()) continue;
            if (auto indexPath = table->indexPathForCell(*cell)) {
                selectRow(table, *indexPath);
                return true;
            }
        }
    }
    return false;
}

bool TestHost::typeText(const std::shared_ptr<UITextField>& field, const std::string& text) {
    if (!field) return false;
    field->becomeFirstResponder();
    bool all = true;
    // Each code point is offered separately, like keystrokes; a refused one makes the result
    // false, but the rest are still offered.
    for (const auto& character : characters(text)) all = field->insertTextFromUser(character) && all;
    settle();
    return all;
}

void TestHost::selectRow(const std::shared_ptr<UITableView>& table, const NSIndexPath& indexPath) {
    if (!table) return;
    table->layoutIfNeeded();
    // Scrolling first, without animation, gives the row a cell to tap even when it was off screen.
    table->scrollToRowAtIndexPath(indexPath, UITableViewScrollPosition::None, false);
    table->tapRowAtIndexPath(indexPath);
    settle();
}

void TestHost::scrollTo(const std::shared_ptr<UIScrollView>& scrollView, CGPoint offset, bool allowOverscroll) {
    if (!scrollView) return;
    scrollView->dragTo(offset, allowOverscroll);
    settle();
}

std::vector<std::string> TestHost::visibleTexts(const std::shared_ptr<UIView>& root) {
    std::vector<std::string> texts;
    collectTexts(root, texts);
    return texts;
}

std::vector<std::string> TestHost::screenTexts() {
    std::vector<std::string> texts;
    // Windows are walked in the application's order, so a later window's texts follow an earlier
    // one's.
    for (const auto& window : UIApplication::sharedApplication()->windows()) collectTexts(window, texts);
    return texts;
}

std::vector<std::shared_ptr<UIAlertView>> TestHost::alerts() { return UIAlertView::shownAlerts(); }

std::vector<std::shared_ptr<UIActionSheet>> TestHost::sheets() { return UIActionSheet::shownSheets(); }

std::vector<std::string> TestHost::openedURLs() { return UIApplication::openedURLs(); }

std::vector<std::shared_ptr<UIViewController>> TestHost::navigationStack(
    const std::shared_ptr<UINavigationController>& navigation) {
    if (!navigation) return {};
    return navigation->viewControllers();
}

std::vector<std::string> TestHost::navigationTitles(const std::shared_ptr<UINavigationController>& navigation) {
    std::vector<std::string> titles;
    for (const auto& controller : navigationStack(navigation)) titles.push_back(controller->title());
    return titles;
}

bool TestHost::snapshot(const std::shared_ptr<UIView>& view, const std::string& path) const {
    // A null view snapshots the last window made by makeKeyWindow; with neither, the result is
    // false.
    const UIView* target = view ? view.get() : window_.get();
    if (!target) return false;
    // Renders at the main screen's scale, as set by setScreenSize.
    return renderViewToPNG(*target, path, UIScreen::mainScreen()->scale());
}

// MARK: Pull-to-refresh and load-more

#include "SDK/RefreshFooter.h"
#include "SDK/RefreshHeader.h"
#include "SDK/RefreshSlots.h"
#include "UIKit/UIScrollView.h"

void TestHost::pullToRefresh(UIScrollView& scrollView) {
    // Does nothing when the scroll view has no refresh header.
    if (auto header = refreshHeader(scrollView)) header->beginRefreshing();
}

bool TestHost::loadMore(UIScrollView& scrollView) {
    auto footer = refreshFooter(scrollView);
    // False tells the caller the scroll view has no footer to start.
    if (!footer) return false;
    footer->beginRefreshing();
    return true;
}
