#pragma once
#include <functional>
#include <memory>

#include "UIKit/UIToolbar.h"

class UIButton;

// The detail screen's toolbar: follow ("关  注" / "已关注"), share ("分 享") and the red support button
// ("我要支持"). It knows nothing of projects: it shows the follow state it is given, enables two of
// the buttons on request and reports taps through the three closures (an unset closure does nothing).
// The buttons are built when the toolbar wakes from the storyboard; the flags act on them after that.
class DetailToolBar : public UIToolbar {
public:
    using CallBack = std::function<void()>;

    explicit DetailToolBar(CGRect frame = CGRectZero) : UIToolbar(frame) {}

    void awakeFromNib() override;

    CallBack donateCallBack;
    CallBack subscribeCallBack;
    CallBack shareCallBack;

    bool subscribeButtonEnable() const { return subscribeButtonEnable_; }
    void setSubscribeButtonEnable(bool enable);
    bool isSubscribe() const { return isSubscribe_; }
    void setIsSubscribe(bool subscribed);
    bool supportButtonEnable() const { return supportButtonEnable_; }
    void setSupportButtonEnable(bool enable);

    std::shared_ptr<UIButton> subscribeButton() const { return subscribeButton_; }
    std::shared_ptr<UIButton> shareButton() const { return shareButton_; }
    std::shared_ptr<UIButton> supportButton() const { return supportButton_; }

private:
    void buildButtons();
    void restyleSubscribeButton();
    static void call(const CallBack& callBack);

    std::shared_ptr<UIButton> subscribeButton_;
    std::shared_ptr<UIButton> shareButton_;
    std::shared_ptr<UIButton> supportButton_;
    // Stored only until set: the buttons start enabled and in the not-followed look.
    bool subscribeButtonEnable_ = false;
    bool isSubscribe_ = false;
    bool supportButtonEnable_ = true;
};
