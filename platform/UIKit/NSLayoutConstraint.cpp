/*
 * Builds layout constraints and switches them on and off. The factories fill the fields. A second
 * item counts only when both a view and an attribute are given. The top-layout-guide form has no
 * second view but records the controller, with Bottom as its second attribute. setActive registers
 * or unregisters the constraint with LayoutResolver and marks views for layout. setConstant marks
 * views only while the constraint is active. description renders the relation as readable text.
 */
#include "NSLayoutConstraint.h"

#include "LayoutResolver.h"
#include "UIView.h"
#include "UIViewController.h"

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::constraintWithItem(
    const std::shared_ptr<UIView>& firstItem, NSLayoutAttribute firstAttribute, NSLayoutRelation relation,
    const std::shared_ptr<UIView>& secondItem, NSLayoutAttribute secondAttribute, double multiplier, double constant) {
    auto constraint = std::make_shared<NSLayoutConstraint>();
    constraint->firstItem_ = firstItem;
    constraint->firstAttribute_ = firstAttribute;
    constraint->relation_ = relation;
    constraint->secondItem_ = secondItem;
    // A height constraint with a null second item and a given attribute still gets hasSecondItem_
    // false and NotAnAttribute. It then relates to the constant alone.
    constraint->hasSecondItem_ = secondItem != nullptr && secondAttribute != NSLayoutAttribute::NotAnAttribute;
    constraint->secondAttribute_ = constraint->hasSecondItem_ ? secondAttribute : NSLayoutAttribute::NotAnAttribute;
    constraint->multiplier_ = multiplier;
    constraint->constant_ = constant;
    return constraint;
}

std::shared_ptr<NSLayoutConstraint> NSLayoutConstraint::constraintToTopLayoutGuide(
    const std::shared_ptr<UIView>& firstItem, NSLayoutAttribute firstAttribute, NSLayoutRelation relation,
    const std::shared_ptr<UIViewController>& controller, double constant) {
    // Built as a constant constraint with multiplier 1, then flagged as pointing at the guide.
    auto constraint = constraintWithItem(firstItem, firstAttribute, relation, nullptr,
                                         NSLayoutAttribute::NotAnAttribute, 1, constant);
    constraint->guideOwner_ = controller;
    constraint->toGuide_ = true;
    // This is set after constraintWithItem, which would have cleared it. hasSecondItem_ stays
    // false, so code must test toGuide_ before hasSecondItem_, as description does.
    constraint->secondAttribute_ = NSLayoutAttribute::Bottom;
    return constraint;
}

void NSLayoutConstraint::activateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    // Null entries are skipped. setActive ignores constraints already in the requested state.
    for (const auto& constraint : constraints)
        if (constraint) constraint->setActive(true);
}

void NSLayoutConstraint::deactivateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints)
        if (constraint) constraint->setActive(false);
}

void NSLayoutConstraint::setConstant(double constant) {
    // Exact equality: an unchanged value requests no layout. An inactive constraint stores the new
    // constant silently, and it takes effect when activated.
    if (constant == constant_) return;
    constant_ = constant;
    if (!active_) return;
    // The pass that places the items: the first item's superview's, or the first item's own when it
    // holds a constraint on one of its subviews.
    if (auto first = firstItem())
        if (auto superview = first->superview()) superview->setNeedsLayout();
    if (auto second = secondItem())
        if (auto superview = second->superview()) superview->setNeedsLayout();
}

void NSLayoutConstraint::setActive(bool active) {
    if (active == active_) return;
    // shared_from_this requires the constraint to be owned by a shared_ptr, as the factories
    // ensure. The resolver is handed that owning pointer.
    auto self = std::static_pointer_cast<NSLayoutConstraint>(shared_from_this());
    // active_ changes before the resolver is called.
    active_ = active;
    if (active)
        LayoutResolver::install(self);
    else
        LayoutResolver::uninstall(*this);
    // Both the first item and its superview are marked, covering constraints placed in either
    // pass.
    if (auto first = firstItem()) {
        first->setNeedsLayout();
        if (auto superview = first->superview()) superview->setNeedsLayout();
    }
}

namespace {
// NotAnAttribute, and any value not listed, prints as "none".
const char* attributeName(NSLayoutAttribute attribute) {
    switch (attribute) {
        case NSLayoutAttribute::Left: return "left";
        case NSLayoutAttribute::Right: return "right";
        case NSLayoutAttribute::Top: return "top";
        case NSLayoutAttribute::Bottom: return "bottom";
        case NSLayoutAttribute::Leading: return "leading";
        case NSLayoutAttribute::Trailing: return "trailing";
        case NSLayoutAttribute::Width: return "width";
        case NSLayoutAttribute::Height: return "height";
        case NSLayoutAttribute::CenterX: return "centerX";
        case NSLayoutAttribute::CenterY: return "centerY";
        case NSLayoutAttribute::NotAnAttribute: break;
    }
    return "none";
}
}  // namespace

std::string NSLayoutConstraint::description() const {
    // Every relation other than Equal and LessThanOrEqual prints as ">=".
    std::string relation = relation_ == NSLayoutRelation::Equal             ? "=="
                           : relation_ == NSLayoutRelation::LessThanOrEqual ? "<="
                                                                            : ">=";
    std::string text =
        "<NSLayoutConstraint first." + std::string(attributeName(firstAttribute_)) + " " + relation + " ";
    if (toGuide_)
        text += "topLayoutGuide.bottom";
    else if (hasSecondItem_)
        text += "second." + std::string(attributeName(secondAttribute_));
    else
        text += "0";
    // std::to_string prints six decimals. For example: "<NSLayoutConstraint first.width ==
    // second.width * 0.500000 + 10.000000>".
    text += " * " + std::to_string(multiplier_) + " + " + std::to_string(constant_) + ">";
    return text;
}
