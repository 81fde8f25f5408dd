/*
 * Turns the Layout helpers' requests into active constraints. Edges, dimensions and axes map to
 * NSLayoutAttribute values, and most helpers go through relate and activate, which take the view
 * off autoresizing-mask translation and set the constraint active. Far edges (right, bottom,
 * trailing) get a negated constant and a flipped relation, so insets always read inwards.
 * distributeEqualWidths tags its row constraints with a fresh group id and activates them together
 * before adding top and bottom pins. constraintsOf and removeConstraints hand off to
 * LayoutResolver.
 */
#include "LayoutBuilder.h"

#include <algorithm>

#include "LayoutResolver.h"
#include "UIView.h"
#include "UIViewController.h"

namespace {

NSLayoutAttribute attributeOf(LayoutEdge edge) {
    switch (edge) {
        case LayoutEdge::Left: return NSLayoutAttribute::Left;
        case LayoutEdge::Right: return NSLayoutAttribute::Right;
        case LayoutEdge::Top: return NSLayoutAttribute::Top;
        case LayoutEdge::Bottom: return NSLayoutAttribute::Bottom;
        case LayoutEdge::Leading: return NSLayoutAttribute::Leading;
        case LayoutEdge::Trailing: return NSLayoutAttribute::Trailing;
    }
    // Reached only by a LayoutEdge value that matches none of the six cases.
    return NSLayoutAttribute::NotAnAttribute;
}

NSLayoutAttribute attributeOf(LayoutDimension dimension) {
    return dimension == LayoutDimension::Width ? NSLayoutAttribute::Width : NSLayoutAttribute::Height;
}

NSLayoutAttribute attributeOf(LayoutAxis axis) {
    return axis == LayoutAxis::CenterX ? NSLayoutAttribute::CenterX : NSLayoutAttribute::CenterY;
}

// On these edges an inward inset needs a negative constant, so pinEdgeToSuperview negates it and
// flips the relation.
bool isFarEdge(LayoutEdge edge) {
    return edge == LayoutEdge::Right || edge == LayoutEdge::Bottom || edge == LayoutEdge::Trailing;
}

// Negating the constant mirrors an inequality, so the relation is swapped to keep its inward
// meaning. Equal is returned unchanged.
NSLayoutRelation flip(NSLayoutRelation relation) {
    if (relation == NSLayoutRelation::GreaterThanOrEqual) return NSLayoutRelation::LessThanOrEqual;
    if (relation == NSLayoutRelation::LessThanOrEqual) return NSLayoutRelation::GreaterThanOrEqual;
    return relation;
}

// A null view returns nullptr, and the constraint built for it is never activated. Otherwise the
// view leaves autoresizing-mask translation before the constraint goes active.
LayoutConstraintRef activate(const std::shared_ptr<UIView>& view, LayoutConstraintRef constraint) {
    if (!view) return nullptr;
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    constraint->setActive(true);
    return constraint;
}

LayoutConstraintRef relate(const std::shared_ptr<UIView>& view, NSLayoutAttribute attribute, NSLayoutRelation relation,
                           const std::shared_ptr<UIView>& other, NSLayoutAttribute otherAttribute, double multiplier,
                           double constant) {
    return activate(view, NSLayoutConstraint::constraintWithItem(view, attribute, relation, other, otherAttribute,
                                                                 multiplier, constant));
}

// UIEdgeInsets has no leading or trailing field. Leading shares insets.left and Trailing shares
// insets.right, whatever the layout direction.
double insetFor(UIEdgeInsets insets, LayoutEdge edge) {
    switch (edge) {
        case LayoutEdge::Left:
        case LayoutEdge::Leading: return insets.left;
        case LayoutEdge::Right:
        case LayoutEdge::Trailing: return insets.right;
        case LayoutEdge::Top: return insets.top;
        case LayoutEdge::Bottom: return insets.bottom;
    }
    return 0;
}

}  // namespace

namespace Layout {

LayoutConstraints pinEdgesToSuperview(const std::shared_ptr<UIView>& view, UIEdgeInsets insets) {
    LayoutConstraints constraints;
    for (LayoutEdge edge : {LayoutEdge::Top, LayoutEdge::Leading, LayoutEdge::Bottom, LayoutEdge::Trailing})
        if (auto constraint = pinEdgeToSuperview(view, edge, insetFor(insets, edge))) constraints.push_back(constraint);
    return constraints;
}

LayoutConstraints pinEdgesToSuperview(const std::shared_ptr<UIView>& view, UIEdgeInsets insets,
                                      LayoutEdge excludingEdge) {
    // Left and Right count as Leading and Trailing. The loop only visits Leading and Trailing, so
    // excluding Left drops the Leading pin.
    auto same = [](LayoutEdge a, LayoutEdge b) {
        auto normal = [](LayoutEdge e) {
            return e == LayoutEdge::Left ? LayoutEdge::Leading : e == LayoutEdge::Right ? LayoutEdge::Trailing : e;
        };
        return normal(a) == normal(b);
    };
    LayoutConstraints constraints;
    for (LayoutEdge edge : {LayoutEdge::Top, LayoutEdge::Leading, LayoutEdge::Bottom, LayoutEdge::Trailing})
        if (!same(edge, excludingEdge))
            if (auto constraint = pinEdgeToSuperview(view, edge, insetFor(insets, edge)))
                constraints.push_back(constraint);
    return constraints;
}

LayoutConstraintRef pinEdgeToSuperview(const std::shared_ptr<UIView>& view, LayoutEdge edge, double inset,
                                       NSLayoutRelation relation) {
    // With no view or no superview this returns nullptr. Both pinEdgesToSuperview overloads then
    // leave that edge out of their list.
    auto superview = view ? view->superview() : nullptr;
    if (!superview) return nullptr;
    bool far = isFarEdge(edge);
    // Example: Trailing with inset 8 and GreaterThanOrEqual gives view.trailing <=
    // superview.trailing - 8, so the edge stays at least 8 points inside.
    return relate(view, attributeOf(edge), far ? flip(relation) : relation, superview, attributeOf(edge), 1,
                  far ? -inset : inset);
}

LayoutConstraintRef pinEdge(const std::shared_ptr<UIView>& view, LayoutEdge edge, LayoutEdge toEdge,
                            const std::shared_ptr<UIView>& ofView, double offset, NSLayoutRelation relation) {
    // Only ofView is checked here. A null view is caught later in activate.
    if (!ofView) return nullptr;
    return relate(view, attributeOf(edge), relation, ofView, attributeOf(toEdge), 1, offset);
}

LayoutConstraintRef pinTopToLayoutGuide(const std::shared_ptr<UIView>& view,
                                        const std::shared_ptr<UIViewController>& controller, double inset) {
    if (!controller) return nullptr;
    return activate(view, NSLayoutConstraint::constraintToTopLayoutGuide(view, NSLayoutAttribute::Top,
                                                                         NSLayoutRelation::Equal, controller, inset));
}

LayoutConstraintRef setDimension(const std::shared_ptr<UIView>& view, LayoutDimension dimension, double value,
                                 NSLayoutRelation relation) {
    // With no second item and NotAnAttribute, the constant alone sets the size: view.width
    // (relation) value.
    return relate(view, attributeOf(dimension), relation, nullptr, NSLayoutAttribute::NotAnAttribute, 1, value);
}

LayoutConstraints setDimensions(const std::shared_ptr<UIView>& view, CGSize size) {
    // Both entries come from setDimension, and neither is null once the view is present.
    if (!view) return {};
    return {setDimension(view, LayoutDimension::Width, size.width),
            setDimension(view, LayoutDimension::Height, size.height)};
}

LayoutConstraintRef matchDimension(const std::shared_ptr<UIView>& view, LayoutDimension dimension,
                                   LayoutDimension toDimension, const std::shared_ptr<UIView>& ofView,
                                   double multiplier, double offset, NSLayoutRelation relation) {
    // Example: Width to Height with multiplier 0.5 and offset 10 gives view.width = ofView.height
    // × 0.5 + 10.
    if (!ofView) return nullptr;
    return relate(view, attributeOf(dimension), relation, ofView, attributeOf(toDimension), multiplier, offset);
}

LayoutConstraintRef alignAxis(const std::shared_ptr<UIView>& view, LayoutAxis axis,
                              const std::shared_ptr<UIView>& toView, double offset) {
    if (!toView) return nullptr;
    return relate(view, attributeOf(axis), NSLayoutRelation::Equal, toView, attributeOf(axis), 1, offset);
}

LayoutConstraintRef alignAxisToSuperview(const std::shared_ptr<UIView>& view, LayoutAxis axis, double offset) {
    // A missing superview reaches alignAxis as null, and alignAxis returns nullptr.
    return view ? alignAxis(view, axis, view->superview(), offset) : nullptr;
}

LayoutConstraints centerInSuperview(const std::shared_ptr<UIView>& view) {
    // The superview is checked first, so a returned list never holds nullptr entries.
    if (!view || !view->superview()) return {};
    return {alignAxisToSuperview(view, LayoutAxis::CenterX), alignAxisToSuperview(view, LayoutAxis::CenterY)};
}

LayoutConstraints distributeEqualWidths(const std::vector<std::shared_ptr<UIView>>& views, double spacing,
                                        UIEdgeInsets insets) {
    // The id comes from a function-static counter starting at 1. It is taken only after the input
    // checks pass, so rejected calls use up no id.
    static int nextGroup = 1;
    LayoutConstraints constraints;
    // Empty input, any null view, or a first view without a superview gives an empty list. Only
    // the first view's superview is checked.
    if (views.empty() || std::find(views.begin(), views.end(), nullptr) != views.end() || !views.front()->superview())
        return constraints;
    int group = nextGroup++;
    auto grouped = [&](LayoutConstraintRef constraint) {
        if (!constraint) return;
        constraint->setGroupIdentifier(group);
        constraints.push_back(constraint);
    };
    // Example: three views in a 320-point-wide superview, spacing 10, zero insets: the widths are
    // all equal to views[0] and 3w + 2 × 10 = 320, so w = 100. A single view gets only its leading
    // and trailing constraints.
    for (size_t i = 0; i < views.size(); ++i) {
        const auto& view = views[i];
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Group membership is set before activation so that the first layout pass sees the row.
        auto leading =
            i == 0
                ? NSLayoutConstraint::constraintWithItem(view, NSLayoutAttribute::Leading, NSLayoutRelation::Equal,
                                                         view->superview(), NSLayoutAttribute::Leading, 1, insets.left)
                : NSLayoutConstraint::constraintWithItem(view, NSLayoutAttribute::Leading, NSLayoutRelation::Equal,
                                                         views[i - 1], NSLayoutAttribute::Trailing, 1, spacing);
        grouped(leading);
        if (i > 0)
            grouped(NSLayoutConstraint::constraintWithItem(view, NSLayoutAttribute::Width, NSLayoutRelation::Equal,
                                                           views[0], NSLayoutAttribute::Width, 1, 0));
        if (i + 1 == views.size())
            grouped(NSLayoutConstraint::constraintWithItem(view, NSLayoutAttribute::Trailing, NSLayoutRelation::Equal,
                                                           view->superview(), NSLayoutAttribute::Trailing, 1,
                                                           -insets.right));
    }
    // Only the grouped row constraints are activated here, all in one call.
    NSLayoutConstraint::activateConstraints(constraints);
    for (const auto& view : views) {
        // These pins are activated one by one by pinEdgeToSuperview and carry no group id. The
        // bottom inset turns into a negative constant there.
        constraints.push_back(pinEdgeToSuperview(view, LayoutEdge::Top, insets.top));
        constraints.push_back(pinEdgeToSuperview(view, LayoutEdge::Bottom, insets.bottom));
    }
    return constraints;
}

// Hands off to LayoutResolver, which decides which constraints belong to the view.
LayoutConstraints constraintsOf(const UIView& view) { return LayoutResolver::constraintsOf(view); }

void removeConstraints(UIView& view) { LayoutResolver::removeAllConstraints(view); }

}  // namespace Layout
