#pragma once
#include <memory>
#include <vector>

#include "CGGeometry.h"
#include "NSLayoutConstraint.h"

class UIView;
class UIViewController;

enum class LayoutEdge { Left, Right, Top, Bottom, Leading, Trailing };
enum class LayoutDimension { Width, Height };
enum class LayoutAxis { CenterX, CenterY };

using LayoutConstraintRef = std::shared_ptr<NSLayoutConstraint>;
using LayoutConstraints = std::vector<std::shared_ptr<NSLayoutConstraint>>;

// The auto layout builder on views. Every call switches the view's autoresizing-mask translation off,
// creates active constraints and returns them (deactivate or autoRemove() them to undo). A missing view
// or superview gives no constraint (nullptr, or none in the list). Insets from
// the superview are measured inwards: a right or bottom inset of 8 keeps the edge 8 points inside, and
// the relation of such an inset reads the same way (GreaterThanOrEqual: at least 8 points inside).
namespace Layout {

// All four edges (or all but one) to the superview's edges with insets.
LayoutConstraints pinEdgesToSuperview(const std::shared_ptr<UIView>& view, UIEdgeInsets insets = UIEdgeInsetsZero);
LayoutConstraints pinEdgesToSuperview(const std::shared_ptr<UIView>& view, UIEdgeInsets insets,
                                      LayoutEdge excludingEdge);
LayoutConstraintRef pinEdgeToSuperview(const std::shared_ptr<UIView>& view, LayoutEdge edge, double inset = 0,
                                       NSLayoutRelation relation = NSLayoutRelation::Equal);
// view.edge (relation) ofView.toEdge + offset
LayoutConstraintRef pinEdge(const std::shared_ptr<UIView>& view, LayoutEdge edge, LayoutEdge toEdge,
                            const std::shared_ptr<UIView>& ofView, double offset = 0,
                            NSLayoutRelation relation = NSLayoutRelation::Equal);
// view.top = bottom of the controller's top layout guide + inset
LayoutConstraintRef pinTopToLayoutGuide(const std::shared_ptr<UIView>& view,
                                        const std::shared_ptr<UIViewController>& controller, double inset = 0);

LayoutConstraintRef setDimension(const std::shared_ptr<UIView>& view, LayoutDimension dimension, double value,
                                 NSLayoutRelation relation = NSLayoutRelation::Equal);
LayoutConstraints setDimensions(const std::shared_ptr<UIView>& view, CGSize size);
// view.dimension (relation) ofView.toDimension * multiplier + offset
LayoutConstraintRef matchDimension(const std::shared_ptr<UIView>& view, LayoutDimension dimension,
                                   LayoutDimension toDimension, const std::shared_ptr<UIView>& ofView,
                                   double multiplier = 1, double offset = 0,
                                   NSLayoutRelation relation = NSLayoutRelation::Equal);

LayoutConstraintRef alignAxis(const std::shared_ptr<UIView>& view, LayoutAxis axis,
                              const std::shared_ptr<UIView>& toView, double offset = 0);
LayoutConstraintRef alignAxisToSuperview(const std::shared_ptr<UIView>& view, LayoutAxis axis, double offset = 0);
LayoutConstraints centerInSuperview(const std::shared_ptr<UIView>& view);

// Sibling views of equal widths in one row filling their superview's rectangle inset by `insets`,
// `spacing` points apart.
LayoutConstraints distributeEqualWidths(const std::vector<std::shared_ptr<UIView>>& views, double spacing,
                                        UIEdgeInsets insets = UIEdgeInsetsZero);

// The active constraints whose first item is the view; removes them all.
LayoutConstraints constraintsOf(const UIView& view);
void removeConstraints(UIView& view);

}  // namespace Layout
