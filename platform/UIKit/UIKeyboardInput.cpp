/*
 * Routes hardware keyboard actions to whichever view in the key window takes text.
 * textInputResponder decides the target, and each action re-reads it, so an action never uses a
 * responder that has since lost focus or left its window. Text goes through each view's own "from
 * user" entry points, so delegates and change notifications run as they would for typing.
 * moveFocus orders the window's visible fields top to bottom, then left to right, and wraps around
 * at the ends. goBack finds the topmost presented controller and the navigation stack shown inside
 * it, and prefers the bar's own button to a direct pop or dismissal.
 */
#include "UIKeyboardInput.h"

#include <algorithm>
#include <cmath>

#include "UIAlertWindow.h"
#include "UIApplication.h"
#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UINavigationBar.h"
#include "UINavigationController.h"
#include "UINavigationItem.h"
#include "UISearchBar.h"
#include "UITabBarController.h"
#include "UITextField.h"
#include "UITextView.h"
#include "UIWindow.h"
#include "WebPageView.h"

namespace {

std::shared_ptr<UIWindow> keyWindow() { return UIApplication::sharedApplication()->keyWindow(); }

// A controller counts as on screen only when its view is loaded, sits in a window, and neither the
// view nor any of its superviews is hidden.
bool isOnScreen(const UIViewController& controller) {
    auto view = controller.viewIfLoaded();
    if (!view || !view->windowPointer()) return false;
    for (const UIView* v = view.get(); v; v = v->superviewPointer())
        if (v->isHidden()) return false;
    return true;
}

// The navigation stack a person sees inside the controller: itself, a tab's, or a shown child's.
std::shared_ptr<UINavigationController> visibleNavigation(const std::shared_ptr<UIViewController>& controller) {
    if (!controller) return nullptr;
    if (auto navigation = std::dynamic_pointer_cast<UINavigationController>(controller)) return navigation;
    if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(controller)) {
        return visibleNavigation(tabs->selectedViewController());
    }
    const auto& children = controller->childViewControllers();
    // Children are walked last to first, so the most recently added child that is on screen and
    // holds a navigation stack wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (!isOnScreen(**it)) continue;
        if (auto navigation = visibleNavigation(*it)) return navigation;
    }
    return nullptr;
}

// What a tap on the bar's leading button does: the back button, else the first left item.
bool tapLeadingBarButton(UINavigationController& navigation) {
    if (navigation.isNavigationBarHidden()) return false;
    auto bar = navigation.navigationBar();
    if (!bar) return false;
    // The back button counts only while it is in the bar's hierarchy and not hidden; otherwise the
    // left item is tried.
    if (auto back = bar->backButton(); back && back->superviewPointer() && !back->isHidden()) {
        back->sendActionsForControlEvents(UIControlEventTouchUpInside);
        return true;
    }
    auto top = navigation.topViewController();
    auto item = top ? top->navigationItem()->leftBarButtonItem() : nullptr;
    if (!item || !item->isEnabled()) return false;
    // A custom-view item gets a touch-up-inside, so the control's own targets run instead of the
    // item's action.
    if (auto control = std::dynamic_pointer_cast<UIControl>(item->customView())) {
        control->sendActionsForControlEvents(UIControlEventTouchUpInside);
        return true;
    }
    if (!item->hasAction()) return false;
    item->performAction();
    return true;
}

bool takesTabFocus(const UIView& view) {
    if (auto* field = dynamic_cast<const UITextField*>(&view))
        return field->isEnabled() && field->isUserInteractionEnabled();
    if (auto* textView = dynamic_cast<const UITextView*>(&view)) return textView->isEditable();
    return false;
}

void collectFocusableFields(const std::shared_ptr<UIView>& view, std::vector<std::shared_ptr<UIView>>& fields) {
    // A hidden or nearly transparent view prunes its whole subtree.
    if (view->isHidden() || view->alpha() < 0.01) return;
    // Once a view takes focus, its subviews are not searched, so a text view's inner views are
    // never collected separately.
    if (takesTabFocus(*view)) {
        fields.push_back(view);
        return;
    }
    for (const auto& subview : view->subviews()) collectFocusableFields(subview, fields);
}

// The window's fields a person sees, in reading order: rows by their top (to the point), then left to right.
std::vector<std::shared_ptr<UIView>> focusableFields(const std::shared_ptr<UIWindow>& window) {
    std::vector<std::shared_ptr<UIView>> fields;
    collectFocusableFields(window, fields);
    auto place = [](const UIView& view) { return view.convertRectToView(view.bounds(), nullptr).origin; };
    std::stable_sort(fields.begin(), fields.end(), [&](const auto& a, const auto& b) {
        CGPoint pa = place(*a), pb = place(*b);
        // Tops are rounded before they are compared, so fields at y 99.8 and 100.3 share a row
        // (both round to 100) and are ordered by x.
        if (std::round(pa.y) != std::round(pb.y)) return pa.y < pb.y;
        return pa.x < pb.x;
    });
    return fields;
}

}  // namespace

std::shared_ptr<UIView> UIKeyboardInput::textInputResponder() {
    auto window = keyWindow();
    auto responder = window ? std::dynamic_pointer_cast<UIView>(window->firstResponder()) : nullptr;
    // A first responder that has left its window is not a target.
    if (!responder || !responder->windowPointer()) return nullptr;
    if (std::dynamic_pointer_cast<UITextField>(responder) || std::dynamic_pointer_cast<UISearchBar>(responder)) {
        return responder;
    }
    if (auto textView = std::dynamic_pointer_cast<UITextView>(responder); textView && textView->isEditable()) {
        return responder;
    }
    // A web page counts only while one of its fields has focus.
    if (auto page = std::dynamic_pointer_cast<WebPageView>(responder); page && page->hasFocusedField())
        return responder;
    return nullptr;
}

CGRect UIKeyboardInput::textInputRect() {
    auto responder = textInputResponder();
    if (!responder) return CGRectZero;
    auto page = std::dynamic_pointer_cast<WebPageView>(responder);
    // A web page gives the focused field's frame, not its own bounds; the rectangle is converted
    // to window coordinates, then through the window into its superview's.
    CGRect inWindow = responder->convertRectToView(page ? page->focusedFieldFrame() : responder->bounds(), nullptr);
    UIWindow* window = responder->windowPointer();
    CGPoint origin = window->convertPointToSuperview(inWindow.origin);
    return CGRectMake(origin.x, origin.y, inWindow.size.width, inWindow.size.height);
}

namespace {

// The user's one edit of the focused field: `text` goes in at its end.
bool insertIntoResponder(UIView& responder, const std::string& text) {
    if (text.empty()) return false;
    if (auto* field = dynamic_cast<UITextField*>(&responder)) return field->insertTextFromUser(text);
    if (auto* bar = dynamic_cast<UISearchBar*>(&responder)) return bar->typeFromUser(text);
    if (auto* textView = dynamic_cast<UITextView*>(&responder)) return textView->insertTextFromUser(text);
    if (auto* page = dynamic_cast<WebPageView*>(&responder)) return page->insertTextFromUser(text);
    return false;
}

}  // namespace

bool UIKeyboardInput::insertText(const std::string& text) {
    auto responder = textInputResponder();
    if (!responder) return false;
    auto field = std::dynamic_pointer_cast<UITextField>(responder);
    // Only text fields filter by keyboard type. If filtering leaves nothing, insertIntoResponder
    // returns false for the empty string.
    return insertIntoResponder(*responder,
                               field ? UITextField::charactersOnKeyboard(field->keyboardType(), text) : text);
}

bool UIKeyboardInput::paste(const std::string& text) {
    auto responder = textInputResponder();
    if (!responder) return false;
    std::string pasted = text;
    // Removing carriage returns first turns CRLF into a single LF. For a text field, "a\r\nb"
    // becomes "a\nb" here and then "ab" below.
    std::erase(pasted, '\r');
    // A one-line field (a page's field takes what its kind of field takes).
    if (!std::dynamic_pointer_cast<UITextView>(responder) && !std::dynamic_pointer_cast<WebPageView>(responder))
        std::erase(pasted, '\n');
    return insertIntoResponder(*responder, pasted);
}

bool UIKeyboardInput::deleteBackward() {
    auto responder = textInputResponder();
    if (auto field = std::dynamic_pointer_cast<UITextField>(responder)) return field->deleteBackwardFromUser();
    if (auto bar = std::dynamic_pointer_cast<UISearchBar>(responder)) return bar->deleteBackwardFromUser();
    if (auto page = std::dynamic_pointer_cast<WebPageView>(responder))
        return page->pressKeyFromUser(WebPageView::Key::Backspace);
    return false;
}

bool UIKeyboardInput::pressKey(Key key) {
    auto page = std::dynamic_pointer_cast<WebPageView>(textInputResponder());
    if (!page) return false;
    static const WebPageView::Key keys[] = {WebPageView::Key::Delete, WebPageView::Key::Left, WebPageView::Key::Right,
                                            WebPageView::Key::Up, WebPageView::Key::Down};
    // The array's order matches the Key enum's, because the enum value is used as the index.
    return page->pressKeyFromUser(keys[static_cast<size_t>(key)]);
}

bool UIKeyboardInput::setComposition(const std::string& text) {
    auto page = std::dynamic_pointer_cast<WebPageView>(textInputResponder());
    return page && page->setCompositionFromUser(text);
}

bool UIKeyboardInput::insertReturn() {
    auto responder = textInputResponder();
    if (auto field = std::dynamic_pointer_cast<UITextField>(responder)) {
        field->returnFromUser();
        return true;
    }
    if (auto bar = std::dynamic_pointer_cast<UISearchBar>(responder)) {
        bar->searchButtonFromUser();
        return true;
    }
    if (auto textView = std::dynamic_pointer_cast<UITextView>(responder)) return textView->insertTextFromUser("\n");
    if (auto page = std::dynamic_pointer_cast<WebPageView>(responder))
        return page->pressKeyFromUser(WebPageView::Key::Return);
    return false;
}

bool UIKeyboardInput::dismissKeyboard() {
    auto window = keyWindow();
    // A window with no text responder reports false without calling endEditing.
    return window && textInputResponder() && window->endEditing(true);
}

bool UIKeyboardInput::moveFocus(bool forward) {
    auto window = keyWindow();
    if (!window) return false;
    // A page's field moves the focus among the page's own fields.
    if (auto page = std::dynamic_pointer_cast<WebPageView>(textInputResponder()))
        return page->pressKeyFromUser(forward ? WebPageView::Key::Tab : WebPageView::Key::BackTab);
    auto fields = focusableFields(window);
    if (fields.empty()) return false;
    const auto count = static_cast<std::ptrdiff_t>(fields.size());
    auto focused = textInputResponder();
    // Without a focused field, on from the one that had the focus last (a button took it away).
    auto anchor = focused ? focused : std::dynamic_pointer_cast<UIView>(window->lastFirstResponder());
    auto current = std::find(fields.begin(), fields.end(), anchor);
    // With no anchor in the list, the start index sits just outside the range: -1 going forward,
    // so step 1 reaches index 0; count going back, so step 1 reaches count - 1.
    std::ptrdiff_t index = current == fields.end() ? (forward ? -1 : count) : current - fields.begin();
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        // The double modulo keeps negative indices in range. For count 3, index 0 going back: (-1
        // % 3 + 3) % 3 = 2.
        const auto& next = fields[static_cast<size_t>(((index + (forward ? step : -step)) % count + count) % count)];
        // Wrapping round to the focused field means no other field took the focus.
        if (next == focused) return false;
        if (next->becomeFirstResponder()) return true;
    }
    return false;
}

bool UIKeyboardInput::goBack() {
    if (UIAlertWindow::current()) return false;  // an alert or sheet holds the screen under it
    if (UIApplication::sharedApplication()->isIgnoringInteractionEvents()) return false;  // a screen is changing
    auto window = keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root) return false;
    auto top = root;
    while (auto presented = top->presentedViewController()) top = presented;
    auto navigation = visibleNavigation(top);
    if (navigation && navigation->viewControllers().size() > 1) {
        // With more than one controller, tapping the leading button lets its own handlers run; a
        // pop happens only when no button took the tap.
        if (!tapLeadingBarButton(*navigation)) navigation->popViewControllerAnimated(true);
        return true;
    }
    // A root with nothing presented and no stack to pop is already at the start.
    if (top == root) return false;
    // A presented screen's leading item (such as a close button) gets the tap first; dismissal is
    // the fallback.
    if (!navigation || !tapLeadingBarButton(*navigation)) top->dismissViewControllerAnimated(true);
    return true;
}
