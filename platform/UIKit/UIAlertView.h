#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIButtonPanel.h"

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
class UIAlertView : public UIButtonPanel<UIAlertView, UIAlertViewDelegate> {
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

    void show();

    CGSize sizeThatFits(CGSize screenSize) const override;
    void layoutSubviews() override;

    // Alerts shown and not dismissed, oldest first.
    static std::vector<std::shared_ptr<UIAlertView>> shownAlerts() { return shownPanels(); }
    static std::shared_ptr<UIAlertView> topAlert() { return topPanel(); }
    static void resetShownAlertsForTesting() { resetShownPanels(); }

private:
    void buildPanel() override;
    // Button indexes in the order the buttons show.
    std::vector<int64_t> displayOrder() const;
    bool buttonsSideBySide() const { return buttonViews_.size() == 2; }
    // Where the title and the message go in a header `width` wide, and the header's height (0 when both
    // texts are empty). Measuring and laying out both read it, so the panel is as tall as what it shows.
    struct HeaderLayout {
        CGRect title;
        CGRect message;
        double height = 0;
    };
    HeaderLayout headerLayout(double width) const;

    std::string title_;
    std::string message_;
    std::shared_ptr<UIView> box_;
    std::shared_ptr<UIView> header_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UILabel> messageLabel_;
    std::vector<std::shared_ptr<UIButton>> buttonViews_;
};
