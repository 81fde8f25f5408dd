#pragma once
#include <functional>
#include <memory>

#include "Common/Views/XPImageView.h"

class UIGestureRecognizer;

// A remote image view that sends an action to a target when tapped.
class XPClickEnableImageView : public XPImageView {
public:
    // The action message: called with the (still living) target and this view.
    using Action = std::function<void(NSObject& target, XPClickEnableImageView& view)>;

    using XPImageView::XPImageView;
    static std::shared_ptr<XPClickEnableImageView> create(CGRect frame = CGRectZero);

    // Replaces an earlier target and action; the view keeps exactly one tap recognizer of its own.
    void addTarget(const std::shared_ptr<NSObject>& target, Action action);
    void handleTap(UIGestureRecognizer& recognizer);

    std::shared_ptr<UIGestureRecognizer> tapGestureRecoginzer() const { return tapGestureRecoginzer_.lock(); }

private:
    std::weak_ptr<UIGestureRecognizer> tapGestureRecoginzer_;
    std::weak_ptr<NSObject> target_;
    Action action_;
};
