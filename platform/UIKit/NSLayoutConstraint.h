#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSObject.h"

class UIView;
class UIViewController;

enum class NSLayoutAttribute {
    NotAnAttribute,
    Left,
    Right,
    Top,
    Bottom,
    Leading,
    Trailing,
    Width,
    Height,
    CenterX,
    CenterY
};
enum class NSLayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

// One linear relation between two layout attributes:
//   firstItem.firstAttribute  (relation)  secondItem.secondAttribute × multiplier + constant
// The second item may be absent (a constant), another view, or the top layout guide of a view
// controller (its bottom edge). An active constraint takes part in the layout pass of its first
// item's superview; one that a view holds on one of its subviews, in that view's own pass.
class NSLayoutConstraint : public NSObject {
public:
    static std::shared_ptr<NSLayoutConstraint> constraintWithItem(const std::shared_ptr<UIView>& firstItem,
                                                                  NSLayoutAttribute firstAttribute,
                                                                  NSLayoutRelation relation,
                                                                  const std::shared_ptr<UIView>& secondItem,
                                                                  NSLayoutAttribute secondAttribute, double multiplier,
                                                                  double constant);
    // firstItem.firstAttribute (relation) bottom of the controller's top layout guide + constant.
    static std::shared_ptr<NSLayoutConstraint> constraintToTopLayoutGuide(
        const std::shared_ptr<UIView>& firstItem, NSLayoutAttribute firstAttribute, NSLayoutRelation relation,
        const std::shared_ptr<UIViewController>& controller, double constant);

    static void activateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    static void deactivateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);

    std::shared_ptr<UIView> firstItem() const { return firstItem_.lock(); }
    std::shared_ptr<UIView> secondItem() const { return secondItem_.lock(); }
    std::shared_ptr<UIViewController> layoutGuideOwner() const { return guideOwner_.lock(); }
    bool hasSecondItem() const { return hasSecondItem_; }
    bool isToTopLayoutGuide() const { return toGuide_; }
    NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
    NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
    NSLayoutRelation relation() const { return relation_; }
    double multiplier() const { return multiplier_; }

    double constant() const { return constant_; }
    // Changing the constant of an active constraint asks for a new layout pass.
    void setConstant(double constant);
    double priority() const { return priority_; }
    void setPriority(double priority) { priority_ = priority; }

    bool isActive() const { return active_; }
    void setActive(bool active);
    // Same as setActive(false).
    void autoRemove() { setActive(false); }

    // Constraints of an equal-width row share a group number (0: none); the resolver solves a group at once.
    int groupIdentifier() const { return group_; }
    void setGroupIdentifier(int group) { group_ = group; }

    std::string description() const override;

private:
    std::weak_ptr<UIView> firstItem_;
    std::weak_ptr<UIView> secondItem_;
    std::weak_ptr<UIViewController> guideOwner_;
    bool hasSecondItem_ = false;
    bool toGuide_ = false;
    NSLayoutAttribute firstAttribute_ = NSLayoutAttribute::NotAnAttribute;
    NSLayoutAttribute secondAttribute_ = NSLayoutAttribute::NotAnAttribute;
    NSLayoutRelation relation_ = NSLayoutRelation::Equal;
    double multiplier_ = 1;
    double constant_ = 0;
    double priority_ = 1000;
    bool active_ = false;
    int group_ = 0;
};
