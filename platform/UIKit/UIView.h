#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "UIResponder.h"

class UIColor;
class UIWindow;
class UIGestureRecognizer;

using UIViewAutoresizing = unsigned;
inline constexpr UIViewAutoresizing UIViewAutoresizingNone = 0;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleLeftMargin = 1 << 0;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleWidth = 1 << 1;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleRightMargin = 1 << 2;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleTopMargin = 1 << 3;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleHeight = 1 << 4;
inline constexpr UIViewAutoresizing UIViewAutoresizingFlexibleBottomMargin = 1 << 5;

enum class UIViewContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

// "No intrinsic size" on an axis.
inline constexpr double UIViewNoIntrinsicMetric = -1;

// The layer properties the app sets through `view.layer`. masksToBounds is the view's clipsToBounds.
struct CALayerProperties {
    double cornerRadius = 0;
    double borderWidth = 0;
    std::shared_ptr<UIColor> borderColor;
    bool masksToBounds = false;
    std::shared_ptr<UIColor> shadowColor;
    double shadowOpacity = 0;
    CGSize shadowOffset{0, -3};
    double shadowRadius = 3;
};

// A node of the view tree. Views are owned by their superview (subviews are shared_ptr) and refer to it
// weakly. Create with std::make_shared<T>(frame) or UIView::create(frame); a view must be owned by a
// shared_ptr before it is added to a tree.
//
// Geometry follows UIKit: bounds (own coordinates; its origin is the scroll offset), center (in the
// superview's coordinates) and a scale transform about the centre; frame is derived from the three.
class UIView : public UIResponder {
public:
    explicit UIView(CGRect frame = CGRectZero);
    ~UIView() override;

    static std::shared_ptr<UIView> create(CGRect frame = CGRectZero);

    // Geometry.
    CGRect frame() const;
    virtual void setFrame(CGRect frame);
    CGRect bounds() const { return bounds_; }
    virtual void setBounds(CGRect bounds);
    CGPoint center() const { return center_; }
    virtual void setCenter(CGPoint center);
    CGAffineTransform transform() const { return transform_; }
    void setTransform(CGAffineTransform transform);

    // Appearance.
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    virtual void setHidden(bool hidden);
    bool clipsToBounds() const { return layer_.masksToBounds; }
    void setClipsToBounds(bool clips) { layer_.masksToBounds = clips; }
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool opaque) { opaque_ = opaque; }
    std::shared_ptr<UIColor> backgroundColor() const { return backgroundColor_; }
    virtual void setBackgroundColor(std::shared_ptr<UIColor> color);
    // Own tint colour, else the superview's, else the system blue.
    std::shared_ptr<UIColor> tintColor() const;
    void setTintColor(std::shared_ptr<UIColor> color) { tintColor_ = std::move(color); }
    UIViewContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(UIViewContentMode mode) { contentMode_ = mode; }

    // Layer.
    CALayerProperties& layer() { return layer_; }
    const CALayerProperties& layer() const { return layer_; }
    double cornerRadius() const { return layer_.cornerRadius; }
    void setCornerRadius(double radius) { layer_.cornerRadius = radius; }
    double borderWidth() const { return layer_.borderWidth; }
    void setBorderWidth(double width) { layer_.borderWidth = width; }
    std::shared_ptr<UIColor> borderColor() const { return layer_.borderColor; }
    void setBorderColor(std::shared_ptr<UIColor> color) { layer_.borderColor = std::move(color); }
    bool masksToBounds() const { return layer_.masksToBounds; }
    void setMasksToBounds(bool masks) { layer_.masksToBounds = masks; }
    void setNeedsDisplay() {}

    // Tags: viewWithTag checks the receiver first, then the subviews depth-first in order.
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    std::shared_ptr<UIView> viewWithTag(int64_t tag);

    // Hierarchy. The last subview is drawn on top.
    std::shared_ptr<UIView> superview() const;
    UIView* superviewPointer() const { return superview_; }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    void addSubview(const std::shared_ptr<UIView>& view);
    void insertSubviewAtIndex(const std::shared_ptr<UIView>& view, int64_t index);
    void insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void insertSubviewAboveSubview(const std::shared_ptr<UIView>& view, const std::shared_ptr<UIView>& sibling);
    void bringSubviewToFront(const std::shared_ptr<UIView>& view);
    void sendSubviewToBack(const std::shared_ptr<UIView>& view);
    void exchangeSubviewAtIndex(int64_t index1, int64_t index2);
    void removeFromSuperview();
    bool isDescendantOfView(const UIView* view) const;
    // The window this view is in, if any (itself for a window).
    std::shared_ptr<UIWindow> window() const;
    UIWindow* windowPointer() const;

    // Responder chain: the superview (view controllers chain in through nextResponderOverride).
    std::shared_ptr<UIResponder> nextResponder() const override;
    // A view controller's root view answers its controller as next responder; set by the controller.
    void setNextResponderOverride(std::weak_ptr<UIResponder> responder) {
        nextResponderOverride_ = std::move(responder);
    }
    // Outside a window the request waits, as on the phone: the view takes the focus as soon as it
    // enters a window (unless it resigned, or another view asked after it); answers true then.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;
    // Resigns the first responder if it is this view or one of its descendants.
    bool endEditing(bool force);

    // Hierarchy notifications, called by the tree operations.
    virtual void willMoveToSuperview(UIView* newSuperview) {}
    virtual void didMoveToSuperview() {}
    virtual void willMoveToWindow(UIWindow* newWindow) {}
    virtual void didMoveToWindow() {}
    virtual void didAddSubview(UIView* subview) {}
    virtual void willRemoveSubview(UIView* subview) {}
    virtual void awakeFromNib() {}

    // Layout. A size change marks the view as needing layout and resizes the subviews by their masks;
    // adding or removing a subview marks the superview, except while the superview lays itself out.
    // UIView::layoutSubviews runs constraintLayoutHook() (when set) so that constraints resolve in the
    // layout pass; overrides call UIView::layoutSubviews() first. A pass that changes nothing asks for no
    // further pass: a view that asks for its own layout from its layoutSubviews pass after pass fails a
    // check.
    virtual void layoutSubviews();
    void setNeedsLayout();
    bool needsLayout() const { return needsLayout_; }
    // Lays out this view if it needs it, then its subtree.
    void layoutIfNeeded();
    static std::function<void(UIView&)>& constraintLayoutHook();
    virtual CGSize sizeThatFits(CGSize size) const;
    void sizeToFit();
    virtual CGSize intrinsicContentSize() const;
    // The superview's layout pass resolves the frame of a view that constraints place, so it lays out again.
    void invalidateIntrinsicContentSize() {
        setNeedsLayout();
        if (superview_ && !translatesAutoresizingMask_) superview_->setNeedsLayout();
    }
    UIViewAutoresizing autoresizingMask() const { return autoresizingMask_; }
    void setAutoresizingMask(UIViewAutoresizing mask) { autoresizingMask_ = mask; }
    bool autoresizesSubviews() const { return autoresizesSubviews_; }
    void setAutoresizesSubviews(bool value) { autoresizesSubviews_ = value; }
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool value) { translatesAutoresizingMask_ = value; }
    // Storage for the layout builder's constraints of this view; UIView does not read it.
    std::shared_ptr<NSObject>& constraintStorage() { return constraintStorage_; }

    // Hit testing (points in the receiver's coordinates). hitTest skips hidden views, views with
    // alpha < 0.01 and views with user interaction disabled, asks pointInside, then the subviews
    // from the top.
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool enabled) { userInteractionEnabled_ = enabled; }
    virtual bool pointInside(CGPoint point, const UIEvent* event = nullptr) const;
    virtual std::shared_ptr<UIView> hitTest(CGPoint point, const UIEvent* event = nullptr);

    // Coordinate conversion; a null view means the window (the root of the receiver's tree).
    CGPoint convertPointToView(CGPoint point, const UIView* view) const;
    CGPoint convertPointFromView(CGPoint point, const UIView* view) const;
    CGRect convertRectToView(CGRect rect, const UIView* view) const;
    CGRect convertRectFromView(CGRect rect, const UIView* view) const;
    CGPoint convertPointToView(CGPoint point, const std::shared_ptr<UIView>& view) const {
        return convertPointToView(point, view.get());
    }
    CGPoint convertPointFromView(CGPoint point, const std::shared_ptr<UIView>& view) const {
        return convertPointFromView(point, view.get());
    }
    CGRect convertRectToView(CGRect rect, const std::shared_ptr<UIView>& view) const {
        return convertRectToView(rect, view.get());
    }
    CGRect convertRectFromView(CGRect rect, const std::shared_ptr<UIView>& view) const {
        return convertRectFromView(rect, view.get());
    }
    // One step up/down the tree: own coordinates to the superview's and back.
    CGPoint convertPointToSuperview(CGPoint point) const;
    CGPoint convertPointFromSuperview(CGPoint point) const;

    // Gesture recognizers attached to this view.
    void addGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizer(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizers() const { return gestureRecognizers_; }

    // Extra translation the renderer applies to the subviews (on top of bounds.origin). Scroll views that
    // keep their offset in bounds.origin need not override it.
    virtual CGPoint contentOffsetForRendering() const { return {0, 0}; }

    // Animations: the block's changes take effect at once; completion runs on the main run loop after
    // `duration` with finished == false when a view changed inside the block was removed from its superview
    // (or destroyed) before then. Views are tracked through the geometry, alpha and colour setters.
    static void animateWithDuration(double duration, std::function<void()> animations,
                                    std::function<void(bool finished)> completion = nullptr);
    static void animateWithDuration(double duration, double delay, unsigned options, std::function<void()> animations,
                                    std::function<void(bool finished)> completion = nullptr);
    static void performWithoutAnimation(const std::function<void()>& actions);
    // How often this view has been removed from a superview (animations compare it).
    uint64_t removalCount() const { return removalCount_; }

    std::string description() const override;

protected:
    // Notes a change of an animatable property for an animation block in progress.
    void noteAnimatableChange();
    // For becomeFirstResponder outside a window: the view waits to take the focus when it enters one
    // (through becomeFirstResponder, so overrides run their steps then). Answers true.
    bool becomeFirstResponderInWindowLater();

private:
    void setBoundsSize(CGSize size);
    void subviewsDidChange();
    void noteOwnLayoutRequest();
    void resizeSubviewsWithOldSize(CGSize oldSize);
    void autoresizeWithSuperviewSizeChange(CGSize oldSize, CGSize newSize);
    void insertSubviewAt(const std::shared_ptr<UIView>& view, size_t index);
    void detachFromSuperview(bool notifySuperview);
    void notifyWillMoveToWindow(UIWindow* newWindow);
    void notifyDidMoveToWindow();
    void takeWaitingFirstResponder();
    int64_t indexOfSubview(const UIView* view) const;
    CGPoint convertPointToRoot(CGPoint point) const;
    CGPoint convertPointFromRoot(CGPoint point) const;

    CGRect bounds_{};
    CGPoint center_{};
    CGAffineTransform transform_{};
    double alpha_ = 1;
    bool hidden_ = false;
    bool opaque_ = true;
    std::shared_ptr<UIColor> backgroundColor_;
    std::shared_ptr<UIColor> tintColor_;
    UIViewContentMode contentMode_ = UIViewContentMode::ScaleToFill;
    CALayerProperties layer_;
    int64_t tag_ = 0;
    UIView* superview_ = nullptr;
    std::vector<std::shared_ptr<UIView>> subviews_;
    std::weak_ptr<UIResponder> nextResponderOverride_;
    bool needsLayout_ = true;
    // Layout passes in a row from which the view asked for layout (of itself) again.
    int passesAskingForLayout_ = 0;
    UIViewAutoresizing autoresizingMask_ = UIViewAutoresizingNone;
    bool autoresizesSubviews_ = true;
    bool translatesAutoresizingMask_ = true;
    std::shared_ptr<NSObject> constraintStorage_;
    bool userInteractionEnabled_ = true;
    std::vector<std::shared_ptr<UIGestureRecognizer>> gestureRecognizers_;
    uint64_t removalCount_ = 0;
};
