#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIView.h"

class UIAlertView;
class UIButton;
class UILabel;

// Every operation is optional; the defaults do nothing.
class UIAlertViewDelegate {
public:
    virtual ~UIAlertViewDelegate() = default;
    virtual void alertView_clickedButtonAtIndex(UIAlertView&, int64_t) {}
    virtual void alertViewCancel(UIAlertView&) {}
    virtual void willPresentAlertView(UIAlertView&) {}
    virtual void didPresentAlertView(UIAlertView&) {}
    virtual void alertView_willDismissWithButtonIndex(UIAlertView&, int64_t) {}
    virtual void alertView_didDismissWithButtonIndex(UIAlertView&, int64_t) {}
};

// A modal alert. Button indexes: the cancel button (when given) is 0, the other buttons follow in order.
// show() presents it in the alert window, centred over the dimmed screen (which keeps it alive while
// shown): the title, the message and its buttons, two side by side (in index order), otherwise one under
// the other with the cancel button last. A tap on a button (clickButtonAtIndex) calls the delegate's
// clickedButtonAtIndex, then dismisses.
class UIAlertView : public UIView {
public:
    UIAlertView(std::string title, std::string message, std::weak_ptr<UIAlertViewDelegate> delegate,
                std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles);
    static std::shared_ptr<UIAlertView> create(std::string title, std::string message,
                                               std::weak_ptr<UIAlertViewDelegate> delegate,
                                               std::optional<std::string> cancelButtonTitle,
                                               std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    std::shared_ptr<UIAlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIAlertViewDelegate> delegate) { delegate_ = std::move(delegate); }

    int64_t addButtonWithTitle(const std::string& title);
    int64_t numberOfButtons() const { return static_cast<int64_t>(buttonTitles_.size()); }
    // Empty text for an index out of range.
    std::string buttonTitleAtIndex(int64_t index) const;
    const std::vector<std::string>& buttonTitles() const { return buttonTitles_; }
    int64_t cancelButtonIndex() const { return cancelButtonIndex_; }
    void setCancelButtonIndex(int64_t index) { cancelButtonIndex_ = index; }
    // -1 without other buttons.
    int64_t firstOtherButtonIndex() const;
    bool isVisible() const { return visible_; }

    void show();
    // A user's tap on a button: the delegate's clickedButtonAtIndex, then the dismissal. An index out of
    // range does nothing.
    void clickButtonAtIndex(int64_t index);
    // Dismissal from code (UIKit's meaning): willDismiss/didDismiss only, no clickedButtonAtIndex.
    void dismissWithClickedButtonIndex(int64_t index, bool animated = true);

    CGSize sizeThatFits(CGSize screenSize) const override;
    void layoutSubviews() override;

    // Alerts shown and not dismissed, oldest first.
    static std::vector<std::shared_ptr<UIAlertView>> shownAlerts();
    static std::shared_ptr<UIAlertView> topAlert();
    static void resetShownAlertsForTesting();

private:
    void buildPanel();
    // Button indexes in the order the buttons show.
    std::vector<int64_t> displayOrder() const;
    bool buttonsSideBySide() const { return buttonViews_.size() == 2; }
    double headerHeight(double width) const;

    std::string title_;
    std::string message_;
    std::weak_ptr<UIAlertViewDelegate> delegate_;
    std::vector<std::string> buttonTitles_;
    int64_t cancelButtonIndex_ = -1;
    bool visible_ = false;
    std::shared_ptr<UIView> box_;
    std::shared_ptr<UIView> header_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> messageLabel_;
    std::vector<std::shared_ptr<UIButton>> buttonViews_;
};
