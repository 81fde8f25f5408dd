#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIButtonPanel.h"

class UIActionSheet;
class UIButton;
class UILabel;

// Every operation is optional; the defaults do nothing.
class UIActionSheetDelegate {
public:
    virtual ~UIActionSheetDelegate() = default;
    virtual void actionSheet_clickedButtonAtIndex(UIActionSheet&, int64_t) {}
    virtual void actionSheetCancel(UIActionSheet&) {}
    virtual void willPresentActionSheet(UIActionSheet&) {}
    virtual void didPresentActionSheet(UIActionSheet&) {}
    virtual void actionSheet_willDismissWithButtonIndex(UIActionSheet&, int64_t) {}
    virtual void actionSheet_didDismissWithButtonIndex(UIActionSheet&, int64_t) {}
};

// A sheet of choices. Button indexes: the destructive button (when given) first, then the other buttons in
// order, then the cancel button (when given) last. showInView presents it in the alert window along the
// bottom of the dimmed screen: the title and the buttons in index order in one box (the destructive one
// red), the cancel button in a box of its own under it. A tap on a button (clickButtonAtIndex) calls the
// delegate's clickedButtonAtIndex, then dismisses.
class UIActionSheet : public UIButtonPanel<UIActionSheet, UIActionSheetDelegate> {
public:
    UIActionSheet(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                  std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
                  std::vector<std::string> otherButtonTitles);
    static std::shared_ptr<UIActionSheet> create(std::string title, std::weak_ptr<UIActionSheetDelegate> delegate,
                                                 std::optional<std::string> cancelButtonTitle,
                                                 std::optional<std::string> destructiveButtonTitle,
                                                 std::vector<std::string> otherButtonTitles = {});

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    int64_t destructiveButtonIndex() const { return destructiveButtonIndex_; }
    // The view the sheet was shown in.
    std::shared_ptr<UIView> shownInView() const { return shownInView_.lock(); }

    void showInView(const std::shared_ptr<UIView>& view);

    CGSize sizeThatFits(CGSize screenSize) const override;
    void layoutSubviews() override;

    // Sheets shown and not dismissed, oldest first.
    static std::vector<std::shared_ptr<UIActionSheet>> shownSheets() { return shownPanels(); }
    static std::shared_ptr<UIActionSheet> topSheet() { return topPanel(); }
    static void resetShownSheetsForTesting() { resetShownPanels(); }

private:
    void buildPanel() override;
    bool isOtherButtonIndex(int64_t index) const override;
    std::shared_ptr<UIButton> makeButtonView(int64_t index);
    bool hasCancelBox() const { return cancelButtonIndex() >= 0 && cancelButtonIndex() < numberOfButtons(); }
    double titleHeight(double width) const;
    double groupHeight(double width) const;

    std::string title_;
    int64_t destructiveButtonIndex_ = -1;
    std::weak_ptr<UIView> shownInView_;
    std::shared_ptr<UIView> group_;
    std::shared_ptr<UIView> header_;
    std::shared_ptr<UILabel> titleLabel_;
    std::vector<std::shared_ptr<UIButton>> groupButtons_;
    std::shared_ptr<UIView> cancelBox_;
    std::shared_ptr<UIButton> cancelButton_;
};
