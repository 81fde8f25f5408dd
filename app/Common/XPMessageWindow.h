#pragma once
#include <memory>

#include "UIKit/UIWindow.h"

class UILabel;

// The toast window: at the alert level, clear, hidden until the first text; its only subview is the
// rounded dark box holding the text label. Used by XPMessageManager only.
class XPMessageWindow : public UIWindow {
public:
    static std::shared_ptr<XPMessageWindow> create();
    XPMessageWindow();

    bool isShowing() const { return isShowing_; }
    void setShowing(bool showing) { isShowing_ = showing; }
    const std::shared_ptr<UIView>& contentView() const { return contentView_; }
    const std::shared_ptr<UILabel>& msgLabel() const { return msgLabel_; }

    // Lays the window out for the text of measured size (w, h) on a screen of the given size.
    void layoutForMessage(const std::string& text, CGSize textSize, CGSize screenSize);

private:
    void buildContent();

    bool isShowing_ = false;
    std::shared_ptr<UIView> contentView_;
    std::shared_ptr<UILabel> msgLabel_;
};
