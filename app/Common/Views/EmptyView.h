#pragma once
#include <memory>
#include <string>

#include "UIKit/UIView.h"

class UILabel;

// The message shown in place of an empty list: one centred grey line, 10 points inside each edge.
// The owner sizes the view (a scroll view's emptyView sizes it to the list).
class EmptyView : public UIView {
public:
    // The bare view (as from an archive): no label, no background set. Use create or initWithMessage.
    using UIView::UIView;
    // A clear view with its message label (no text yet).
    static std::shared_ptr<EmptyView> create(CGRect frame = CGRectZero);
    // A zero-frame view showing the message.
    static std::shared_ptr<EmptyView> initWithMessage(const std::string& message);

    // nullptr on a bare view.
    const std::shared_ptr<UILabel>& messageL() const { return messageL_; }

private:
    void buildMessageLabel();

    std::shared_ptr<UILabel> messageL_;
};
