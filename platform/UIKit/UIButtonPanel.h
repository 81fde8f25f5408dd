#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UIAlertWindow.h"
#include "UIView.h"

// What alerts and sheets share: the delegate, the button titles by index, the cancel button's index,
// whether the panel shows, and the order in which presenting, a tap and a dismissal tell the delegate.
// `Panel` is the alert or sheet class itself; DelegateCalls names its delegate's operations. The panel
// builds and lays out its own views.
template <class Panel, class Delegate>
class UIButtonPanel : public UIView {
public:
    struct DelegateCalls {
        void (Delegate::*willPresent)(Panel&);
        void (Delegate::*didPresent)(Panel&);
        void (Delegate::*clickedButton)(Panel&, int64_t);
        void (Delegate::*willDismiss)(Panel&, int64_t);
        void (Delegate::*didDismiss)(Panel&, int64_t);
    };

    std::shared_ptr<Delegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<Delegate> delegate) { delegate_ = std::move(delegate); }

    int64_t addButtonWithTitle(const std::string& title) {
        buttonTitles_.push_back(title);
        return numberOfButtons() - 1;
    }
    int64_t numberOfButtons() const { return static_cast<int64_t>(buttonTitles_.size()); }
    // Empty text for an index out of range.
    std::string buttonTitleAtIndex(int64_t index) const {
        if (index < 0 || index >= numberOfButtons()) return "";
        return buttonTitles_[static_cast<size_t>(index)];
    }
    const std::vector<std::string>& buttonTitles() const { return buttonTitles_; }
    int64_t cancelButtonIndex() const { return cancelButtonIndex_; }
    void setCancelButtonIndex(int64_t index) { cancelButtonIndex_ = index; }
    // -1 without other buttons.
    int64_t firstOtherButtonIndex() const {
        for (int64_t i = 0; i < numberOfButtons(); ++i)
            if (isOtherButtonIndex(i)) return i;
        return -1;
    }
    bool isVisible() const { return visible_; }

    // A user's tap on a button: the delegate's clickedButtonAtIndex, then the dismissal. An index out of
    // range does nothing.
    void clickButtonAtIndex(int64_t index) {
        if (!visible_ || index < 0 || index >= numberOfButtons()) return;
        auto keepAlive = sharedAs<Panel>();
        tell(calls_.clickedButton, index);
        dismissWithClickedButtonIndex(index);
    }
    // Dismissal from code (UIKit's meaning): willDismiss/didDismiss only, no clickedButtonAtIndex.
    void dismissWithClickedButtonIndex(int64_t index, bool /*animated*/ = true) {
        if (!visible_) return;
        auto keepAlive = sharedAs<Panel>();
        tell(calls_.willDismiss, index);
        visible_ = false;
        UIAlertWindow::dismiss(*this);
        tell(calls_.didDismiss, index);
    }

protected:
    UIButtonPanel(std::weak_ptr<Delegate> delegate, DelegateCalls calls)
        : delegate_(std::move(delegate)), calls_(calls) {}

    // Builds the panel and presents it at `placement`, between the delegate's willPresent and didPresent.
    void present(UIAlertPlacement placement) {
        if (visible_) return;
        auto self = sharedAs<Panel>();
        tell(calls_.willPresent);
        visible_ = true;
        buildPanel();
        UIAlertWindow::present(self, placement);
        tell(calls_.didPresent);
    }
    virtual void buildPanel() = 0;
    virtual bool isOtherButtonIndex(int64_t index) const { return index != cancelButtonIndex_; }

    // Panels of this kind shown and not dismissed, oldest first.
    static std::vector<std::shared_ptr<Panel>> shownPanels() { return UIAlertWindow::presentedPanelsOfKind<Panel>(); }
    static std::shared_ptr<Panel> topPanel() {
        auto panels = shownPanels();
        return panels.empty() ? nullptr : panels.back();
    }
    // Takes every shown panel of this kind away without telling the delegates.
    static void resetShownPanels() {
        for (auto& panel : shownPanels()) {
            panel->visible_ = false;
            UIAlertWindow::dismiss(*panel);
        }
    }

private:
    template <class Call, class... Arguments>
    void tell(Call call, Arguments... arguments) {
        if (auto delegate = delegate_.lock()) (delegate.get()->*call)(static_cast<Panel&>(*this), arguments...);
    }

    std::weak_ptr<Delegate> delegate_;
    DelegateCalls calls_;
    std::vector<std::string> buttonTitles_;
    int64_t cancelButtonIndex_ = -1;
    bool visible_ = false;
};
