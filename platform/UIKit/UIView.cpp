/*
 * Implements the base view: geometry kept as center, bounds and transform, plus the subview tree,
 * responder handling, layout, hit testing and point conversion. Subviews are owned through shared
 * pointers, and each child points back to its parent through the raw superview_ pointer.
 * Structural changes send will/did move callbacks, and window callbacks only when the window
 * changes. Layout requests set needsLayout_ and schedule a single pass over all windows on the
 * main run loop. Setters for animatable values first report the view to UIViewAnimation while an
 * animation block is recording.
 */
#include "UIView.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include "Foundation/Check.h"
#include "Foundation/NSRunLoop.h"
#include "UIApplication.h"
#include "UIColor.h"
#include "UIGestureRecognizer.h"
#include "UIViewAnimation.h"
#include "UIWindow.h"

namespace {
// One layout pass per run loop turn for all windows, as UIKit does at the end of each turn.
bool& layoutPassScheduled() {
    // This flag is shared by all views, so any number of setNeedsLayout calls in one run loop turn
    // post a single pass.
    static bool scheduled = false;
    return scheduled;
}

// The view that asked for the focus outside a window and takes it when it enters one; the latest request
// wins.
std::weak_ptr<UIView>& waitingFirstResponder() {
    // Holds only a weak reference, so a waiting view that is destroyed just drops the request.
    static std::weak_ptr<UIView> waiting;
    return waiting;
}

// The view whose layoutSubviews runs now (the innermost one).
const UIView*& viewInLayoutPass() {
    // Set and restored around each layoutSubviews call, so nested layout passes see the innermost
    // view.
    static const UIView* view = nullptr;
    return view;
}

void scheduleLayoutPass() {
    if (layoutPassScheduled()) return;
    layoutPassScheduled() = true;
    NSRunLoop::main().post([] {
        // The flag is cleared before the windows are laid out, so layout work that asks for layout
        // again schedules another turn instead of being lost.
        layoutPassScheduled() = false;
        for (const auto& window : UIApplication::sharedApplication()->windows()) window->layoutIfNeeded();
    });
}
}  // namespace

UIView::UIView(CGRect frame) {
    // The bounds origin stays at zero. Only the frame's size and midpoint are kept, for example a
    // frame of (10,20,100,50) gives center (60,45).
    frame = CGRectStandardize(frame);
    center_ = {CGRectGetMidX(frame), CGRectGetMidY(frame)};
    bounds_.size = frame.size;
}

UIView::~UIView() {
    // Children may outlive this view, so their raw back-pointers are cleared.
    for (auto& subview : subviews_) subview->superview_ = nullptr;
    for (auto& recognizer : gestureRecognizers_) recognizer->attach(nullptr);
}

std::shared_ptr<UIView> UIView::create(CGRect frame) { return std::make_shared<UIView>(frame); }

// MARK: Geometry

CGRect UIView::frame() const {
    // Only the transform's a and d scale factors enter. Example: bounds 100 wide with a = -2 give
    // a frame 200 wide, centred on center_.
    double width = bounds_.size.width * std::fabs(transform_.a);
    double height = bounds_.size.height * std::fabs(transform_.d);
    return CGRectMake(center_.x - width / 2, center_.y - height / 2, width, height);
}

void UIView::setFrame(CGRect frame) {
    frame = CGRectStandardize(frame);
    noteAnimatableChange();
    // A zero scale is treated as 1 to avoid dividing by zero. Example: a frame 200 wide with a = 2
    // gives bounds 100 wide.
    double sx = std::fabs(transform_.a) > 0 ? std::fabs(transform_.a) : 1;
    double sy = std::fabs(transform_.d) > 0 ? std::fabs(transform_.d) : 1;
    center_ = {CGRectGetMidX(frame), CGRectGetMidY(frame)};
    setBoundsSize({frame.size.width / sx, frame.size.height / sy});
}

void UIView::setBounds(CGRect bounds) {
    noteAnimatableChange();
    bounds_.origin = bounds.origin;
    setBoundsSize(bounds.size);
}

void UIView::setBoundsSize(CGSize size) {
    // NaN sizes become 0, so later layout arithmetic stays finite.
    if (std::isnan(size.width)) size.width = 0;
    if (std::isnan(size.height)) size.height = 0;
    CGSize old = bounds_.size;
    bounds_.size = size;
    // An unchanged size leaves layout and autoresizing alone.
    if (old == size) return;
    setNeedsLayout();
    resizeSubviewsWithOldSize(old);
}

void UIView::setCenter(CGPoint center) {
    noteAnimatableChange();
    center_ = center;
}

void UIView::setTransform(CGAffineTransform transform) {
    noteAnimatableChange();
    transform_ = transform;
}

void UIView::setAlpha(double alpha) {
    noteAnimatableChange();
    // Example: NaN becomes 0 and 1.5 becomes 1.
    alpha_ = std::isnan(alpha) ? 0 : std::clamp(alpha, 0.0, 1.0);
}

// Hidden is not reported to the animation recorder, so it changes at once even inside an animation
// block.
void UIView::setHidden(bool hidden) { hidden_ = hidden; }

void UIView::setBackgroundColor(std::shared_ptr<UIColor> color) {
    noteAnimatableChange();
    backgroundColor_ = std::move(color);
}

std::shared_ptr<UIColor> UIView::tintColor() const {
    // Without its own tint a view inherits the superview's, and the root falls back to a fixed
    // colour.
    if (tintColor_) return tintColor_;
    if (superview_) return superview_->tintColor();
    return UIColor::create(0, 122.0 / 255, 1);
}

void UIView::noteAnimatableChange() {
    // Each setter calls this before assigning, so the recorder sees the view's state before the
    // change.
    if (UIViewAnimation::isRecording()) UIViewAnimation::recordChange(*this);
}

// MARK: Autoresizing

namespace {
// Distributes `delta` over the flexible parts of one axis in proportion to their current lengths
// (equally when all of them are zero). Returns the new {leading, length}.
std::pair<double, double> resizeAxis(double leading, double length, double trailing, double delta, bool flexLeading,
                                     bool flexLength, bool flexTrailing) {
    // Example: 10, 80, 10 with delta 100. With only the width flexible, the length becomes 180.
    // With both margins flexible (sum 20, each share 0.5), the result is 60, 80, 60.
    double parts[3] = {leading, length, trailing};
    bool flexible[3] = {flexLeading, flexLength, flexTrailing};
    int count = 0;
    double sum = 0;
    for (int i = 0; i < 3; ++i) {
        if (!flexible[i]) continue;
        ++count;
        // Negative parts count as zero, so they get no share when the sum is positive.
        sum += std::max(parts[i], 0.0);
    }
    if (count == 0) return {leading, length};
    for (int i = 0; i < 3; ++i) {
        if (!flexible[i]) continue;
        double share = sum > 0 ? std::max(parts[i], 0.0) / sum : 1.0 / count;
        parts[i] += delta * share;
    }
    // The length never goes below zero, but the leading margin may.
    return {parts[0], std::max(parts[1], 0.0)};
}
}  // namespace

void UIView::resizeSubviewsWithOldSize(CGSize oldSize) {
    if (!autoresizesSubviews_) return;
    // Iterates over a copy so a child that changes this view's subviews while resizing does not
    // break the loop.
    auto children = subviews_;
    for (auto& child : children) child->autoresizeWithSuperviewSizeChange(oldSize, bounds_.size);
}

void UIView::autoresizeWithSuperviewSizeChange(CGSize oldSize, CGSize newSize) {
    UIViewAutoresizing mask = autoresizingMask_;
    if (mask == UIViewAutoresizingNone || !translatesAutoresizingMask_) return;
    CGRect f = frame();
    // The trailing margin is measured against the old superview size.
    auto [x, width] = resizeAxis(f.origin.x, f.size.width, oldSize.width - CGRectGetMaxX(f),
                                 newSize.width - oldSize.width, mask & UIViewAutoresizingFlexibleLeftMargin,
                                 mask & UIViewAutoresizingFlexibleWidth, mask & UIViewAutoresizingFlexibleRightMargin);
    auto [y, height] =
        resizeAxis(f.origin.y, f.size.height, oldSize.height - CGRectGetMaxY(f), newSize.height - oldSize.height,
                   mask & UIViewAutoresizingFlexibleTopMargin, mask & UIViewAutoresizingFlexibleHeight,
                   mask & UIViewAutoresizingFlexibleBottomMargin);
    setFrame(CGRectMake(x, y, width, height));
}

// MARK: Tags and hierarchy

std::shared_ptr<UIView> UIView::viewWithTag(int64_t tag) {
    // Searches depth-first, this view first and then each subtree in subview order, and returns
    // the first match.
    if (tag_ == tag) return std::dynamic_pointer_cast<UIView>(weak_from_this().lock());
    for (const auto& subview : subviews_) {
        if (auto found = subview->viewWithTag(tag)) return found;
    }
    return nullptr;
}

std::shared_ptr<UIView> UIView::superview() const {
    if (!superview_) return nullptr;
    // Returns null if the parent has no owning shared pointer left, for example while it is being
    // destroyed.
    return std::dynamic_pointer_cast<UIView>(superview_->weak_from_this().lock());
}

int64_t UIView::indexOfSubview(const UIView* view) const {
    for (size_t i = 0; i < subviews_.size(); ++i) {
        if (subviews_[i].get() == view) return static_cast<int64_t>(i);
    }
    return -1;
}

bool UIView::isDescendantOfView(const UIView* view) const {
    for (const UIView* v = this; v; v = v->superview_) {
        if (v == view) return true;
    }
    return false;
}

UIWindow* UIView::windowPointer() const {
    const UIView* root = this;
    while (root->superview_) root = root->superview_;
    // Only a root that is a UIWindow counts; a detached tree has no window.
    return dynamic_cast<UIWindow*>(const_cast<UIView*>(root));
}

std::shared_ptr<UIWindow> UIView::window() const {
    UIWindow* window = windowPointer();
    if (!window) return nullptr;
    return std::dynamic_pointer_cast<UIWindow>(window->weak_from_this().lock());
}

void UIView::notifyWillMoveToWindow(UIWindow* newWindow) {
    // Callbacks run parent first, then each descendant, over a copy of the subview list.
    willMoveToWindow(newWindow);
    auto children = subviews_;
    for (auto& child : children) child->notifyWillMoveToWindow(newWindow);
}

void UIView::notifyDidMoveToWindow() {
    didMoveToWindow();
    // A view that asked for focus while outside a window takes it here, once it has one.
    takeWaitingFirstResponder();
    auto children = subviews_;
    for (auto& child : children) child->notifyDidMoveToWindow();
}

void UIView::insertSubviewAt(const std::shared_ptr<UIView>& view, size_t index) {
    // A null view, the view itself, or an ancestor of this view is refused, so the tree cannot
    // form a cycle.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    // Holds its own reference so the view survives the old superview erasing its entry during the
    // move.
    auto keep = view;
    if (view->superview_ == this) {
        // Reordering within the same superview: no move notifications.
        int64_t current = indexOfSubview(view.get());
        subviews_.erase(subviews_.begin() + current);
        // The index is clamped after the erase. Example: with 3 subviews, moving the first to
        // index 3 clamps it to 2, the end.
        index = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
        return;
    }
    UIWindow* oldWindow = view->windowPointer();
    // Windows are compared before the move, so window callbacks fire only when the view actually
    // changes window.
    UIWindow* newWindow = windowPointer();
    // The order is willMoveToSuperview, willMoveToWindow, detach, insert, didMoveToSuperview,
    // didMoveToWindow, then didAddSubview.
    view->willMoveToSuperview(this);
    if (oldWindow != newWindow) view->notifyWillMoveToWindow(newWindow);
    if (view->superview_) {
        view->detachFromSuperview(true);
    }
    index = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = this;
    view->didMoveToSuperview();
    if (oldWindow != newWindow) view->notifyDidMoveToWindow();
    didAddSubview(view.get());
    // The moved view is marked for layout, and subviewsDidChange marks this view too unless this
    // view is laying itself out.
    view->setNeedsLayout();
    subviewsDidChange();
}

void UIView::detachFromSuperview(bool notifySuperview) {
    UIView* parent = superview_;
    if (!parent) return;
    if (notifySuperview) parent->willRemoveSubview(this);
    // A first responder leaving its window resigns.
    if (UIWindow* window = windowPointer()) {
        auto responder = window->firstResponder();
        auto asView = std::dynamic_pointer_cast<UIView>(responder);
        if (asView && asView->isDescendantOfView(this)) {
            window->setFirstResponder(nullptr);
        }
    }
    int64_t index = parent->indexOfSubview(this);
    superview_ = nullptr;
    // Counts each detachment of this view from a superview.
    ++removalCount_;
    if (index >= 0) parent->subviews_.erase(parent->subviews_.begin() + index);
    parent->subviewsDidChange();
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) { insertSubviewAt(view, subviews_.size()); }

void UIView::insertSubviewAtIndex(const std::shared_ptr<UIView>& view, int64_t index) {
    // Negative indexes become 0, and indexes that are too large are clamped to the end by
    // insertSubviewAt.
    insertSubviewAt(view, static_cast<size_t>(std::max<int64_t>(index, 0)));
}

void UIView::insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    // A sibling that is not a subview of this view makes this a plain append.
    if (!sibling || sibling->superview_ != this) return addSubview(view);
    if (view && view->superview_ == this && view != sibling) {
        // Remove first so the sibling's index is the one after the move.
        subviews_.erase(subviews_.begin() + indexOfSubview(view.get()));
        // Example: [A,B,C] with C moved below A gives [A,B] after the erase, then [C,A,B].
        subviews_.insert(subviews_.begin() + indexOfSubview(sibling.get()), view);
        return;
    }
    insertSubviewAt(view, static_cast<size_t>(indexOfSubview(sibling.get())));
}

void UIView::insertSubviewAboveSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling) {
    if (!sibling || sibling->superview_ != this) return addSubview(view);
    if (view && view->superview_ == this && view != sibling) {
        subviews_.erase(subviews_.begin() + indexOfSubview(view.get()));
        // The +1 is applied after the erase. Example: [A,B,C] with A moved above B gives [B,A,C].
        subviews_.insert(subviews_.begin() + indexOfSubview(sibling.get()) + 1, view);
        return;
    }
    insertSubviewAt(view, static_cast<size_t>(indexOfSubview(sibling.get()) + 1));
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
    if (!view || view->superview_ != this) return;
    // An existing subview takes the reordering path, so no move callbacks are sent.
    insertSubviewAt(view, subviews_.size());
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
    if (!view || view->superview_ != this) return;
    insertSubviewAt(view, 0);
}

void UIView::exchangeSubviewAtIndex(int64_t index1, int64_t index2) {
    auto count = static_cast<int64_t>(subviews_.size());
    if (index1 < 0 || index2 < 0 || index1 >= count || index2 >= count) return;
    // Out-of-range indexes do nothing, and a swap marks nothing for layout.
    std::swap(subviews_[static_cast<size_t>(index1)], subviews_[static_cast<size_t>(index2)]);
}

void UIView::removeFromSuperview() {
    if (!superview_) return;
    // The old superview holds the shared pointer being erased, which may be the last one, so this
    // keeps the view alive until the callbacks finish.
    auto keepAlive = weak_from_this().lock();
    UIWindow* oldWindow = windowPointer();
    willMoveToSuperview(nullptr);
    // Window callbacks are sent only if the view was in a window; the did-callback runs after the
    // detach, when the view has no window.
    if (oldWindow) notifyWillMoveToWindow(nullptr);
    detachFromSuperview(true);
    didMoveToSuperview();
    if (oldWindow) notifyDidMoveToWindow();
}

// MARK: Responder

std::shared_ptr<UIResponder> UIView::nextResponder() const {
    // An override that is set wins while it is alive; otherwise the responder chain follows
    // superviews.
    if (auto override = nextResponderOverride_.lock()) return override;
    return superview();
}

bool UIView::isFirstResponder() const {
    UIWindow* window = windowPointer();
    return window && window->firstResponder().get() == this;
}

bool UIView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    UIWindow* window = windowPointer();
    // A view outside any window queues itself and reports success; it becomes first responder when
    // it enters one.
    if (!window) return becomeFirstResponderInWindowLater();
    if (auto current = window->firstResponder()) {
        // The current responder must agree to resign; if it refuses, focus does not move and the
        // result is false.
        if (!current->canResignFirstResponder() || !current->resignFirstResponder()) return false;
    }
    window->setFirstResponder(std::dynamic_pointer_cast<UIResponder>(weak_from_this().lock()));
    return true;
}

bool UIView::becomeFirstResponderInWindowLater() {
    auto self = std::dynamic_pointer_cast<UIView>(weak_from_this().lock());
    if (!self) return false;
    waitingFirstResponder() = self;
    return true;
}

void UIView::takeWaitingFirstResponder() {
    auto& waiting = waitingFirstResponder();
    // Only the queued view takes focus, and only once it is in a window; the queue is cleared
    // before the call.
    if (waiting.lock().get() != this || !windowPointer()) return;
    waiting.reset();
    becomeFirstResponder();
}

bool UIView::resignFirstResponder() {
    // Resigning also withdraws a queued request, so the view will not take focus later.
    if (waitingFirstResponder().lock().get() == this) waitingFirstResponder().reset();
    if (!isFirstResponder()) return true;
    if (!canResignFirstResponder()) return false;
    windowPointer()->setFirstResponder(nullptr);
    return true;
}

bool UIView::endEditing(bool force) {
    UIWindow* window = windowPointer();
    if (!window) return true;
    auto responder = std::dynamic_pointer_cast<UIView>(window->firstResponder());
    // Returns true when no first responder lies inside this view's subtree.
    if (!responder || !responder->isDescendantOfView(this)) return true;
    if (responder->resignFirstResponder()) return true;
    // With force, focus is cleared even though the responder refused, and the result is true;
    // without force the result is false.
    if (force) window->setFirstResponder(nullptr);
    return force;
}

// MARK: Layout

std::function<void(UIView&)>& UIView::constraintLayoutHook() {
    // One hook shared by all views; when it is empty, the base layoutSubviews does nothing.
    static std::function<void(UIView&)> hook;
    return hook;
}

void UIView::layoutSubviews() {
    if (auto& hook = constraintLayoutHook()) hook(*this);
}

void UIView::setNeedsLayout() {
    needsLayout_ = true;
    // Views outside a window only set the flag. Inserting them sets it again, and the pass is
    // scheduled once they are in a window.
    if (windowPointer()) scheduleLayoutPass();
}

// Subviews a view adds or removes while laying itself out are its layout's result, not a reason for
// another pass (the added ones are laid out in this pass, after it).
void UIView::subviewsDidChange() {
    // The view whose layoutSubviews is running ignores its own subview changes; other views are
    // marked.
    if (viewInLayoutPass() == this) return;
    setNeedsLayout();
}

void UIView::layoutIfNeeded() {
    // Holds a reference so layout code that removes this view cannot destroy it mid-pass.
    auto keepAlive = weak_from_this().lock();
    if (needsLayout_) {
        // The flag is cleared before layoutSubviews runs, so a request made during layout stays
        // set for noteOwnLayoutRequest to see.
        needsLayout_ = false;
        // std::exchange saves the outer view so nested passes restore it afterwards.
        const UIView* outer = std::exchange(viewInLayoutPass(), this);
        layoutSubviews();
        viewInLayoutPass() = outer;
        noteOwnLayoutRequest();
    }
    // Children are taken from a copy, and any child removed by an earlier child's layout is
    // skipped.
    auto children = subviews_;
    for (auto& child : children) {
        if (child->superview_ == this) child->layoutIfNeeded();
    }
}

// A view may ask for one more pass from its layout (its content size settles, constraints it installs on
// its first pass); one that asks from pass after pass keeps the main loop busy for as long as it lives.
void UIView::noteOwnLayoutRequest() {
    constexpr int kPassesInARow = 3;
    // Example: three passes in a row that each leave needsLayout_ set bring the count to 1, 2 and
    // 3. The check fails on the third; any pass that leaves it clear resets the count to 0.
    passesAskingForLayout_ = needsLayout_ ? passesAskingForLayout_ + 1 : 0;
    CARIVO_CHECK(passesAskingForLayout_ < kPassesInARow,
                 "a view asks for layout from its own layout pass, pass after pass");
}

// By default a view fits its current bounds size, so sizeToFit leaves it unchanged.
CGSize UIView::sizeThatFits(CGSize) const { return bounds_.size; }

void UIView::sizeToFit() {
    CGSize size = sizeThatFits(bounds_.size);
    CGRect f = frame();
    // The frame's origin is kept and only its size changes.
    setFrame(CGRectMake(f.origin.x, f.origin.y, size.width, size.height));
}

CGSize UIView::intrinsicContentSize() const { return {UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric}; }

// MARK: Hit testing and conversion

bool UIView::pointInside(CGPoint point, const UIEvent*) const { return CGRectContainsPoint(bounds_, point); }

std::shared_ptr<UIView> UIView::hitTest(CGPoint point, const UIEvent* event) {
    // Views that are hidden, not interactive or nearly transparent take no touches, and neither
    // does their subtree.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01) return nullptr;
    if (!pointInside(point, event)) return nullptr;
    auto children = subviews_;
    // The last subview is front-most and is tried first, with the point converted into its
    // coordinates.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CGPoint local = (*it)->convertPointFromSuperview(point);
        if (auto hit = (*it)->hitTest(local, event)) return hit;
    }
    return std::dynamic_pointer_cast<UIView>(weak_from_this().lock());
}

CGPoint UIView::convertPointToSuperview(CGPoint point) const {
    // Example: bounds (0,0,100,50), center (60,40) and an identity transform map (0,0) to
    // (-50,-25) from the bounds centre, which gives (10,15) in the superview.
    CGPoint fromCenter{point.x - (bounds_.origin.x + bounds_.size.width / 2),
                       point.y - (bounds_.origin.y + bounds_.size.height / 2)};
    CGPoint transformed = CGPointApplyAffineTransform(fromCenter, transform_);
    return {center_.x + transformed.x, center_.y + transformed.y};
}

CGPoint UIView::convertPointFromSuperview(CGPoint point) const {
    CGPoint fromCenter{point.x - center_.x, point.y - center_.y};
    // The exact inverse of convertPointToSuperview: remove the center, undo the transform, then
    // add the bounds centre.
    CGPoint untransformed = CGPointApplyAffineTransform(fromCenter, CGAffineTransformInvert(transform_));
    return {untransformed.x + bounds_.origin.x + bounds_.size.width / 2,
            untransformed.y + bounds_.origin.y + bounds_.size.height / 2};
}

CGPoint UIView::convertPointToRoot(CGPoint point) const {
    // The root's own geometry is not applied, so root coordinates are the root view's own
    // coordinates.
    for (const UIView* v = this; v->superview_; v = v->superview_) point = v->convertPointToSuperview(point);
    return point;
}

CGPoint UIView::convertPointFromRoot(CGPoint point) const {
    std::vector<const UIView*> chain;
    // The chain excludes the root and is applied from just below the root down to this view.
    for (const UIView* v = this; v->superview_; v = v->superview_) chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) point = (*it)->convertPointFromSuperview(point);
    return point;
}

CGPoint UIView::convertPointToView(CGPoint point, const UIView* view) const {
    CGPoint root = convertPointToRoot(point);
    // A null view means the root's coordinates.
    return view ? view->convertPointFromRoot(root) : root;
}

CGPoint UIView::convertPointFromView(CGPoint point, const UIView* view) const {
    CGPoint root = view ? view->convertPointToRoot(point) : point;
    return convertPointFromRoot(root);
}

namespace {
CGRect rectFromCorners(CGPoint a, CGPoint b) {
    // Only two corners are converted; min and fabs keep the rectangle standardized when a negative
    // scale swaps them.
    return CGRectMake(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
}
}  // namespace

CGRect UIView::convertRectToView(CGRect rect, const UIView* view) const {
    rect = CGRectStandardize(rect);
    CGPoint a = convertPointToView(rect.origin, view);
    CGPoint b = convertPointToView({CGRectGetMaxX(rect), CGRectGetMaxY(rect)}, view);
    return rectFromCorners(a, b);
}

CGRect UIView::convertRectFromView(CGRect rect, const UIView* view) const {
    rect = CGRectStandardize(rect);
    CGPoint a = convertPointFromView(rect.origin, view);
    CGPoint b = convertPointFromView({CGRectGetMaxX(rect), CGRectGetMaxY(rect)}, view);
    return rectFromCorners(a, b);
}

// MARK: Gestures

void UIView::addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    if (!recognizer) return;
    // A recognizer moves from its old view, and adding it twice to the same view is ignored.
    if (UIView* old = recognizer->viewPointer(); old && old != this) old->removeGestureRecognizer(recognizer);
    if (std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer) != gestureRecognizers_.end()) {
        return;
    }
    gestureRecognizers_.push_back(recognizer);
    recognizer->attach(this);
}

void UIView::removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer) {
    auto it = std::find(gestureRecognizers_.begin(), gestureRecognizers_.end(), recognizer);
    if (it == gestureRecognizers_.end()) return;
    (*it)->attach(nullptr);
    gestureRecognizers_.erase(it);
}

// MARK: Animations

void UIView::animateWithDuration(double duration, std::function<void()> animations,
                                 std::function<void(bool finished)> completion) {
    // Runs with no delay; this overload takes no options.
    UIViewAnimation::run(duration, 0, animations, std::move(completion));
}

void UIView::animateWithDuration(double duration, double delay, unsigned, std::function<void()> animations,
                                 std::function<void(bool finished)> completion) {
    UIViewAnimation::run(duration, delay, animations, std::move(completion));
}

void UIView::performWithoutAnimation(const std::function<void()>& actions) {
    UIViewAnimation::withoutAnimation(actions);
}

std::string UIView::description() const {
    std::ostringstream out;
    // Example output: a class name, the address, the frame, then the tag only when it is non-zero
    // and "hidden" only when the view is hidden.
    out << "<" << className() << ": " << static_cast<const void*>(this) << "; frame = " << NSStringFromCGRect(frame());
    if (tag_ != 0) out << "; tag = " << tag_;
    if (hidden_) out << "; hidden";
    out << ">";
    return out.str();
}
