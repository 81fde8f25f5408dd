/*
 * Turns the active constraints into frames during a view's layout pass, and sizes scroll view
 * content and fitting requests from them. Each constraint is kept on its first item's view. A
 * Solver collects the constraints that place a container's subviews and turns each into an
 * Equation, one per side that gets placed. It then resolves one view and axis at a time, each
 * width before its height, and writes the frames back. In a scroll view, and when fitting,
 * constraints to the container's trailing or bottom edge are not used to place views. The views
 * placed by other means set that edge, and the resulting content extent is what callers read
 * afterwards.
 */
#include "LayoutResolver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "Foundation/Check.h"
#include "NSLayoutConstraint.h"
#include "UIScrollView.h"
#include "UITableView.h"
#include "UIView.h"
#include "UIViewController.h"

namespace {

// The constraints a view holds as first item, kept in the view's constraint storage.
class ConstraintStore : public NSObject {
public:
    // Shared pointers, so a constraint stays alive while it is installed; install keeps each
    // constraint only once.
    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints;
};

// Returns the store kept in the view's constraint storage slot. It creates the store only when
// `create` is true, and otherwise returns null for a view that never held a constraint.
ConstraintStore* storeOf(UIView& view, bool create) {
    auto& slot = view.constraintStorage();
    if (!slot) {
        if (!create) return nullptr;
        slot = std::make_shared<ConstraintStore>();
    }
    return static_cast<ConstraintStore*>(slot.get());
}

enum Axis { Horizontal = 0, Vertical = 1 };

enum class Part { Min, Max, Center, Size };

// Every attribute that is not vertical is treated as horizontal, including Width and any attribute
// not listed.
Axis axisOf(NSLayoutAttribute attribute) {
    switch (attribute) {
        case NSLayoutAttribute::Top:
        case NSLayoutAttribute::Bottom:
        case NSLayoutAttribute::Height:
        case NSLayoutAttribute::CenterY: return Vertical;
        default: return Horizontal;
    }
}

// Width, Height and any other attribute not listed count as Size.
Part partOf(NSLayoutAttribute attribute) {
    switch (attribute) {
        case NSLayoutAttribute::Left:
        case NSLayoutAttribute::Leading:
        case NSLayoutAttribute::Top: return Part::Min;
        case NSLayoutAttribute::Right:
        case NSLayoutAttribute::Trailing:
        case NSLayoutAttribute::Bottom: return Part::Max;
        case NSLayoutAttribute::CenterX:
        case NSLayoutAttribute::CenterY: return Part::Center;
        default: return Part::Size;
    }
}

// The frame's value for one part on one axis. For example, origin.x 10 and width 80 give Min 10,
// Max 90, Center 50 and Size 80.
double valueOfPart(CGRect rect, Axis axis, Part part) {
    double origin = axis == Horizontal ? rect.origin.x : rect.origin.y;
    double size = axis == Horizontal ? rect.size.width : rect.size.height;
    switch (part) {
        case Part::Min: return origin;
        case Part::Max: return origin + size;
        case Part::Center: return origin + size / 2;
        case Part::Size: return size;
    }
    return 0;
}

// Used when a constraint is solved for its other side with a positive multiplier. Equal passes
// through unchanged.
NSLayoutRelation flipped(NSLayoutRelation relation) {
    if (relation == NSLayoutRelation::GreaterThanOrEqual) return NSLayoutRelation::LessThanOrEqual;
    if (relation == NSLayoutRelation::LessThanOrEqual) return NSLayoutRelation::GreaterThanOrEqual;
    return relation;
}

// One constraint seen from the view it places: view.part (relation) multiplier * other + constant.
struct Equation {
    // The axis and part of the view being placed. An inverted constraint uses the second item's
    // attribute here.
    Axis axis;
    Part part;
    NSLayoutRelation relation;
    UIView* other;  // null: constant only (or the layout guide)
    std::shared_ptr<UIViewController> guideOwner;
    NSLayoutAttribute otherAttribute;
    double multiplier;
    double constant;
    // Nonzero ties the equation to a row of equal widths (see resolveGroups). Inverted equations
    // always use 0.
    int group;
};

struct ViewTask {
    UIView* view;
    std::vector<Equation> equations;
    // Set per axis once resolve has written that axis into `frame`. Vertical is only resolved
    // after Horizontal.
    std::array<bool, 2> resolved{false, false};
    // Starts as the view's current frame. A missing size or origin falls back to it, and apply
    // writes it back.
    CGRect frame;
    // The row width from resolveGroups. When set, it is used as the horizontal size in place of
    // the row's size equations.
    std::optional<double> groupWidth;
    // Whether the view has an intrinsic size on each axis, once asked (text is measured for it).
    std::array<std::optional<bool>, 2> hasIntrinsicSize;
};

class Solver {
public:
    Solver(UIView& container, CGSize containerSize, std::array<bool, 2> contentSizing)
        : container_(container), size_(containerSize), contentSizing_(contentSizing) {}

    void collect();
    void solve();
    void apply();
    bool empty() const { return tasks_.empty(); }
    std::optional<double> contentExtent(Axis axis) const { return extent_[axis]; }

private:
    // nullopt: the right-hand side is not known yet. Sets `farEdge` for the container's far edge while
    // sizing content and its extent is not settled yet.
    std::optional<double> evaluate(const Equation& equation, bool& farEdge) const;
    // A linear search by view pointer, so it returns null for views that are not subviews being
    // placed here.
    ViewTask* taskFor(const UIView* view);
    // The container's trailing or bottom edge while the content's extent sizes the container.
    bool isFarEdge(const Equation& equation) const;
    // Declared const but fills the hasIntrinsicSize cache through a const_cast.
    bool placedWithoutFarEdge(const ViewTask& task, Axis axis) const;
    // The far edges the placed views reach: the content area the views pinned to them lay out against.
    bool settleContentExtents();
    bool canResolve(const ViewTask& task, Axis axis, bool allowPartial) const;
    bool resolve(ViewTask& task, Axis axis, bool allowPartial, bool allowIntrinsic);
    void resolveGroups();
    std::optional<double> intrinsicSize(const ViewTask& task, Axis axis) const;

    UIView& container_;
    CGSize size_;
    // Per axis: whether edges other than Min of the container depend on the content extent rather
    // than the container's size.
    std::array<bool, 2> contentSizing_;
    std::vector<ViewTask> tasks_;
    // The settled content extent per axis. It stays empty until settleContentExtents finds a view
    // pinned to the far edge.
    std::array<std::optional<double>, 2> extent_;
};

ViewTask* Solver::taskFor(const UIView* view) {
    for (auto& task : tasks_)
        if (task.view == view) return &task;
    return nullptr;
}

void Solver::collect() {
    for (const auto& subview : container_.subviews()) {
        if (subview->translatesAutoresizingMaskIntoConstraints()) continue;
        // Subviews that translate autoresizing masks keep their frames and are never placed here.
        ViewTask task{subview.get(), {}, {false, false}, subview->frame(), std::nullopt, {}};
        for (const auto& constraint : LayoutResolver::constraintsOf(*subview)) {
            auto other = constraint->secondItem();
            // A constraint that had a second item which no longer exists is skipped; it does not
            // become a constant-only equation.
            if (constraint->hasSecondItem() && !other) continue;  // the other view is gone
            task.equations.push_back(Equation{
                axisOf(constraint->firstAttribute()), partOf(constraint->firstAttribute()), constraint->relation(),
                other.get(), constraint->isToTopLayoutGuide() ? constraint->layoutGuideOwner() : nullptr,
                constraint->secondAttribute(), constraint->multiplier(), constraint->constant(),
                constraint->groupIdentifier()});
        }
        tasks_.push_back(std::move(task));
    }
    // Constraints held by the container (or by views outside the set) whose second item is one of the
    // subviews: inverted so that the subview is placed by them.
    auto invertFrom = [&](UIView& holder) {
        for (const auto& constraint : LayoutResolver::constraintsOf(holder)) {
            auto other = constraint->secondItem();
            // A zero multiplier cannot be inverted, since the code divides by it below.
            if (!other || constraint->multiplier() == 0) continue;
            ViewTask* task = taskFor(other.get());
            if (!task) continue;
            double m = constraint->multiplier();
            // Solving first = m * second + c for second gives second = (first - c) / m. For
            // example, container.left >= 2 * sub.left + 10 becomes sub.left <= 0.5 *
            // container.left - 5. A negative multiplier flips the inequality again, so the
            // relation is left as it was.
            NSLayoutRelation relation = m > 0 ? flipped(constraint->relation()) : constraint->relation();
            task->equations.push_back(Equation{axisOf(constraint->secondAttribute()),
                                               partOf(constraint->secondAttribute()), relation, &holder, nullptr,
                                               constraint->firstAttribute(), 1 / m, -constraint->constant() / m, 0});
        }
    };
    invertFrom(container_);
    for (const auto& subview : container_.subviews())
        if (subview->translatesAutoresizingMaskIntoConstraints()) invertFrom(*subview);
    // Views that no constraint places are dropped, so an empty solver means there is nothing to
    // lay out.
    tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(), [](const ViewTask& t) { return t.equations.empty(); }),
                 tasks_.end());
}

std::optional<double> Solver::evaluate(const Equation& equation, bool& farEdge) const {
    farEdge = false;
    if (equation.guideOwner) {
        // The guide length is in the owner's view coordinates. It is converted when that view is
        // not the container itself.
        double length = equation.guideOwner->topLayoutGuideLength();
        auto guideView = equation.guideOwner->viewIfLoaded();
        if (guideView && guideView.get() != &container_)
            length = container_.convertPointFromView(CGPoint{0, length}, guideView.get()).y;
        return equation.multiplier * length + equation.constant;
    }
    // A constant-only equation, such as width = 100, gives its constant with no multiplier
    // applied.
    if (!equation.other) return equation.constant;
    Axis otherAxis = axisOf(equation.otherAttribute);
    Part otherPart = partOf(equation.otherAttribute);
    double value = 0;
    // The container is measured in its own bounds, so Min is 0 and Max is the full width or
    // height.
    if (equation.other == &container_) {
        double extent = otherAxis == Horizontal ? size_.width : size_.height;
        if (contentSizing_[otherAxis] && otherPart != Part::Min) {
            if (otherPart == Part::Max) {
                // Once the extent is settled, the far edge uses it in place of the container's
                // size.
                if (extent_[otherAxis]) return equation.multiplier * *extent_[otherAxis] + equation.constant;
                farEdge = true;
                return std::nullopt;
            }
            // Centre and size refer to the scroll view's own size; while fitting, the height is the unknown.
            if (extent <= 0) return std::nullopt;
        }
        switch (otherPart) {
            case Part::Min: value = 0; break;
            case Part::Max: value = extent; break;
            case Part::Center: value = extent / 2; break;
            case Part::Size: value = extent; break;
        }
    } else if (auto* task = const_cast<Solver*>(this)->taskFor(equation.other)) {
        // A sibling being placed gives a value only after the matching axis has been resolved.
        if (!task->resolved[otherAxis]) return std::nullopt;
        value = valueOfPart(task->frame, otherAxis, otherPart);
    } else {
        // Other views that are not placed here are read as they are: their frame if they are
        // direct subviews, otherwise their bounds converted into the container's coordinates.
        CGRect rect = equation.other->superviewPointer() == &container_
                          ? equation.other->frame()
                          : container_.convertRectFromView(equation.other->bounds(), equation.other);
        value = valueOfPart(rect, otherAxis, otherPart);
    }
    return equation.multiplier * value + equation.constant;
}

bool Solver::isFarEdge(const Equation& equation) const {
    return equation.other == &container_ && contentSizing_[axisOf(equation.otherAttribute)] &&
           partOf(equation.otherAttribute) == Part::Max;
}

// Whether the view's other constraints give its place and size on the axis, so that it can define the
// content's extent rather than wait for it.
bool Solver::placedWithoutFarEdge(const ViewTask& task, Axis axis) const {
    // Counts equalities other than the far edge that can already be evaluated. For example, left =
    // 16 and width = 100 place the view without the far edge.
    int positions = 0;
    bool sized = axis == Horizontal && task.groupWidth.has_value();
    for (const auto& equation : task.equations) {
        if (equation.axis != axis || equation.relation != NSLayoutRelation::Equal || isFarEdge(equation)) continue;
        bool farEdge = false;
        if (!evaluate(equation, farEdge)) continue;
        if (equation.part == Part::Size)
            sized = true;
        else
            ++positions;
    }
    // Two positions fix both origin and size; one position together with a known size does too.
    if (positions >= 2 || (positions == 1 && sized)) return true;
    if (positions != 1) return false;
    // Caches the answer because intrinsicSize may measure text; the result is kept per axis.
    auto& known = const_cast<ViewTask&>(task).hasIntrinsicSize[axis];
    if (!known) known = intrinsicSize(task, axis).has_value();
    return *known;
}

bool Solver::settleContentExtents() {
    bool settled = false;
    for (Axis axis : {Horizontal, Vertical}) {
        if (!contentSizing_[axis] || extent_[axis]) continue;
        std::optional<double> far;
        for (const auto& task : tasks_) {
            for (const auto& equation : task.equations) {
                if (!isFarEdge(equation) || axisOf(equation.otherAttribute) != axis || equation.multiplier == 0)
                    continue;
                // Only views already placed on that axis help define the edge. Others add to it
                // once a later call sees them resolved.
                if (!task.resolved[equation.axis]) continue;
                // view.part = m * container.far + c  =>  container.far = (view.part - c) / m
                double edge =
                    (valueOfPart(task.frame, equation.axis, equation.part) - equation.constant) / equation.multiplier;
                // Takes the farthest edge any view reaches. For example, view.bottom =
                // container.bottom - 20 with the view's bottom at 300 gives (300 + 20) / 1 = 320.
                far = far ? std::max(*far, edge) : edge;
            }
        }
        if (far) {
            extent_[axis] = far;
            settled = true;
        }
    }
    return settled;
}

bool Solver::canResolve(const ViewTask& task, Axis axis, bool allowPartial) const {
    // Heights can depend on the width (see intrinsicSize), so the vertical axis waits for the
    // horizontal one.
    if (axis == Vertical && !task.resolved[Horizontal]) return false;
    bool any = false;
    for (const auto& equation : task.equations) {
        if (equation.axis != axis) continue;
        // Size equations of a row are replaced by the computed row width, so they never block.
        if (equation.group != 0 && equation.part == Part::Size && task.groupWidth) continue;
        bool farEdge = false;
        auto value = evaluate(equation, farEdge);
        if (farEdge) {
            // Pinned to a far edge that is not known yet: wait for the content's extent unless the view
            // is placed by its other constraints (and then defines that extent).
            if (!allowPartial && !placedWithoutFarEdge(task, axis)) return false;
            continue;
        }
        if (!value) {
            // In strict mode, every equation on the axis must be computable.
            if (!allowPartial) return false;
            continue;
        }
        any = true;
    }
    // In partial mode, at least one equation, or a row width, must give a value, so a view is
    // never placed from nothing.
    return !allowPartial || any || task.groupWidth.has_value();
}

std::optional<double> Solver::intrinsicSize(const ViewTask& task, Axis axis) const {
    CGSize intrinsic = task.view->intrinsicContentSize();
    if (axis == Horizontal) {
        if (intrinsic.width == UIViewNoIntrinsicMetric) return std::nullopt;
        return intrinsic.width;
    }
    if (intrinsic.height == UIViewNoIntrinsicMetric) return std::nullopt;
    // Heights of wrapping content depend on the width just found.
    CGSize fitting = task.view->sizeThatFits(CGSize{task.frame.size.width, 1e7});
    return fitting.height > 0 ? fitting.height : intrinsic.height;
}

bool Solver::resolve(ViewTask& task, Axis axis, bool allowPartial, bool allowIntrinsic) {
    std::optional<double> min, max, center, size;
    bool sizeFromEquality = false;
    struct Bound {
        Part part;
        NSLayoutRelation relation;
        double value;
    };
    std::vector<Bound> bounds;
    // The first equality for each part wins; later equalities for the same part are ignored.
    auto take = [](std::optional<double>& slot, double value) {
        if (!slot) slot = value;
    };
    // A row width takes the place of any width equality.
    if (axis == Horizontal && task.groupWidth) size = task.groupWidth;
    for (const auto& equation : task.equations) {
        if (equation.axis != axis) continue;
        bool farEdge = false;
        auto value = evaluate(equation, farEdge);
        if (!value) continue;
        if (equation.relation != NSLayoutRelation::Equal) {
            // Inequalities are kept apart and applied only after the equalities have fixed what
            // they can.
            bounds.push_back({equation.part, equation.relation, *value});
            continue;
        }
        switch (equation.part) {
            case Part::Min: take(min, *value); break;
            case Part::Max: take(max, *value); break;
            case Part::Center: take(center, *value); break;
            case Part::Size: take(size, *value); break;
        }
    }
    if (size) sizeFromEquality = true;
    if (!size) {
        // For example, min 60 and center 100 give size 2 * (100 - 60) = 80.
        if (min && max)
            size = *max - *min;
        else if (center && min)
            size = 2 * (*center - *min);
        else if (center && max)
            size = 2 * (*max - *center);
    }
    if (size) sizeFromEquality = true;
    if (!size && allowIntrinsic) size = intrinsicSize(task, axis);
    // Only reached when allowPartial and allowIntrinsic are both false, which solve never passes.
    if (!size && !allowPartial && !allowIntrinsic) return false;
    for (const auto& bound : bounds) {
        if (bound.part != Part::Size) continue;
        // A size bound sets a missing size by itself; otherwise it clamps the size. For example,
        // size 50 with width >= 80 gives 80.
        if (!size)
            size = bound.value;
        else if (bound.relation == NSLayoutRelation::GreaterThanOrEqual)
            size = std::max(*size, bound.value);
        else
            size = std::min(*size, bound.value);
    }
    // With nothing else known, the view keeps its current size, and a negative size is clamped to
    // 0.
    if (!size) size = valueOfPart(task.frame, axis, Part::Size);
    if (*size < 0) size = 0;
    if (!min) {
        if (max)
            min = *max - *size;
        else if (center)
            min = *center - *size / 2;
    }
    for (const auto& bound : bounds) {
        if (bound.part == Part::Min) {
            if (!min)
                min = bound.value;
            else if (bound.relation == NSLayoutRelation::GreaterThanOrEqual ? *min < bound.value : *min > bound.value)
                min = bound.value;
        } else if (bound.part == Part::Max) {
            // A bound on the far edge is checked against start + size. For example, start 10, size
            // 100 and trailing <= 80 give end 110. With the size not fixed by an equality, the
            // size shrinks to 70; otherwise the view moves so that min = 80 - 100 = -20.
            double start = min ? *min : valueOfPart(task.frame, axis, Part::Min);
            double end = start + *size;
            bool violated = bound.relation == NSLayoutRelation::LessThanOrEqual ? end > bound.value : end < bound.value;
            if (!violated) continue;
            if (min && !sizeFromEquality)
                size = std::max(0.0, bound.value - start);
            else
                min = bound.value - *size;
        }
    }
    if (!min) min = valueOfPart(task.frame, axis, Part::Min);
    // A zero multiplier in an inverted chain or a division can produce inf or NaN; the check stops
    // here rather than apply it.
    CARIVO_CHECK(std::isfinite(*min) && std::isfinite(*size),
                 "a constraint places a view at no finite position or size");
    if (axis == Horizontal) {
        task.frame.origin.x = *min;
        task.frame.size.width = *size;
    } else {
        task.frame.origin.y = *min;
        task.frame.size.height = *size;
    }
    task.resolved[axis] = true;
    return true;
}

// Rows of equal widths: first.leading = container + left, next.leading = previous.trailing + spacing,
// last.trailing = container.trailing - right, widths equal.
void Solver::resolveGroups() {
    // A std::map, so rows are handled in ascending group number. Each member appears once per row
    // however many equations it has.
    std::map<int, std::vector<ViewTask*>> groups;
    for (auto& task : tasks_)
        for (const auto& equation : task.equations)
            if (equation.group != 0) {
                auto& members = groups[equation.group];
                if (std::find(members.begin(), members.end(), &task) == members.end()) members.push_back(&task);
            }
    for (auto& [group, members] : groups) {
        double fixed = 0;
        for (ViewTask* task : members) {
            for (const auto& equation : task->equations) {
                if (equation.group != group || equation.axis != Horizontal || equation.part == Part::Size) continue;
                // Sums the insets and gaps of the row. For example, first.leading = container +
                // 16, second.leading = first.trailing + 8 and second.trailing = container.trailing
                // - 16 give fixed 40. On width 320 with two members, each width is (320 - 40) / 2
                // = 140.
                if (equation.other == &container_ && equation.part == Part::Max)
                    fixed -= equation.constant;
                else
                    fixed += equation.constant;
            }
        }
        double width = std::max(0.0, (size_.width - fixed) / static_cast<double>(members.size()));
        for (ViewTask* task : members) task->groupWidth = width;
    }
}

void Solver::solve() {
    resolveGroups();
    // One unit per view and axis; each successful resolve takes one off.
    size_t remaining = tasks_.size() * 2;
    // Caps the number of passes, since each pass either makes progress or breaks out.
    const size_t passLimit = remaining + 4;
    for (size_t pass = 0; remaining > 0 && pass < passLimit; ++pass) {
        bool progress = false;
        for (auto& task : tasks_)
            for (Axis axis : {Horizontal, Vertical})
                if (!task.resolved[axis] && canResolve(task, axis, false)) {
                    // The return value is not checked: allowIntrinsic is true here, so resolve
                    // always finishes the axis.
                    resolve(task, axis, false, true);
                    --remaining;
                    progress = true;
                }
        // A newly settled far edge can unblock views pinned to it, so the strict pass runs again
        // before any guessing.
        if (progress || settleContentExtents()) continue;
        // No view is fully determined: place the first one the known constraints (or a row) determine.
        for (bool intrinsic : {false, true}) {
            for (auto& task : tasks_) {
                for (Axis axis : {Horizontal, Vertical}) {
                    if (task.resolved[axis] || !canResolve(task, axis, true)) continue;
                    if (resolve(task, axis, true, intrinsic)) {
                        --remaining;
                        progress = true;
                        break;
                    }
                }
                if (progress) break;
            }
            if (progress) break;
        }
        if (!progress) break;
    }
    // Logs which container failed before the check stops.
    if (remaining > 0)
        std::fprintf(stderr, "LayoutResolver: cannot resolve the constraints of %s\n",
                     container_.description().c_str());
    CARIVO_CHECK(remaining == 0, "unresolvable constraint set");
    // The final extent reaches every view's far edge, also those placed after it was first settled.
    extent_ = {};
    settleContentExtents();
}

void Solver::apply() {
    for (auto& task : tasks_) {
        // Only changed frames are set, so a pass that changes nothing does not call setFrame
        // again.
        if (task.view->frame() != task.frame) task.view->setFrame(task.frame);
    }
}

}  // namespace

void LayoutResolver::installHook() {
    // An existing hook is never replaced.
    if (UIView::constraintLayoutHook()) return;
    UIView::constraintLayoutHook() = [](UIView& view) {
        // When a controller owns the view, the layout runs inside that controller's layout pass.
        if (auto controller = UIViewController::controllerOwningView(view))
            controller->performLayoutPass([&view] { layoutSubviewsOf(view); });
        else
            layoutSubviewsOf(view);
    };
}

void LayoutResolver::install(const std::shared_ptr<NSLayoutConstraint>& constraint) {
    // Installing a constraint also makes sure the layout hook is set.
    installHook();
    auto first = constraint->firstItem();
    // A constraint without a first item is not stored.
    if (!first) return;
    auto* store = storeOf(*first, true);
    if (std::find(store->constraints.begin(), store->constraints.end(), constraint) == store->constraints.end())
        store->constraints.push_back(constraint);
}

void LayoutResolver::uninstall(const NSLayoutConstraint& constraint) {
    auto first = constraint.firstItem();
    if (!first) return;
    auto* store = storeOf(*first, false);
    if (!store) return;
    auto& list = store->constraints;
    // Removal compares pointer identity, so only this exact constraint object is removed.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &constraint; }),
               list.end());
}

std::vector<std::shared_ptr<NSLayoutConstraint>> LayoutResolver::constraintsOf(const UIView& view) {
    auto* store = storeOf(const_cast<UIView&>(view), false);
    if (!store) return {};
    // Returns a copy of the list, so callers can change the store while iterating the result.
    return store->constraints;
}

void LayoutResolver::removeAllConstraints(UIView& view) {
    // Iterates a copy, so the loop is not disturbed if deactivating changes this view's store.
    for (const auto& constraint : constraintsOf(view)) constraint->setActive(false);
}

void LayoutResolver::layoutSubviewsOf(UIView& container) {
    // A table sizes its content from its rows; views placed in it by constraints are laid out against
    // its bounds like in any other view.
    auto* scrollView = dynamic_cast<UIScrollView*>(&container);
    // A table is laid out against its bounds without content sizing, because it sizes its content
    // from its rows.
    if (dynamic_cast<UITableView*>(&container)) scrollView = nullptr;
    bool sizesContent = scrollView != nullptr;
    Solver solver(container, container.bounds().size, {sizesContent, sizesContent});
    solver.collect();
    if (solver.empty()) return;
    solver.solve();
    solver.apply();
    if (scrollView) {
        CGSize content = scrollView->contentSize();
        // Only axes whose extent was found change the content size, and the result is clamped at
        // 0.
        if (auto width = solver.contentExtent(Horizontal)) content.width = std::max(0.0, *width);
        if (auto height = solver.contentExtent(Vertical)) content.height = std::max(0.0, *height);
        scrollView->setContentSize(content);
    }
}

CGSize LayoutResolver::systemLayoutSizeFittingSize(UIView& view, CGSize targetSize) {
    double width = targetSize.width > 0 ? targetSize.width : view.bounds().size.width;
    // Height 0 with vertical content sizing: the height comes from the settled extent of the views
    // pinned to the bottom.
    Solver solver(view, CGSize{width, 0}, {false, true});
    solver.collect();
    // With no constrained subviews, the result is the width and the target height, clamped at 0.
    if (solver.empty()) return CGSize{width, std::max(targetSize.height, 0.0)};
    solver.solve();  // frames are computed but not applied
    // With no view pinned to the bottom, the height is 0, and the target height then acts as a
    // minimum.
    double height = solver.contentExtent(Vertical).value_or(0);
    return CGSize{width, std::max(height, targetSize.height)};
}
