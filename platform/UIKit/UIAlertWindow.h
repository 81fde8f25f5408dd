#pragma once
#include <memory>
#include <vector>

#include "UIWindow.h"

// Where a presented panel sits on the screen: centred (an alert) or along the bottom edge (a sheet, as
// wide as the screen; the panel keeps its own margins).
enum class UIAlertPlacement { Centred, Bottom };

// The window alerts and sheets are presented in, above the key window and the size of the screen. It dims
// the screen and takes every touch while anything is presented, so the screen under it takes none. The
// newest presentation shows; older ones wait hidden under it until it is dismissed. The window exists only
// while something is presented; the panels' heights come from their sizeThatFits (given the screen's
// size). Showing a panel and taking one away each count as a change of the screen. Main thread only.
class UIAlertWindow : public UIWindow {
public:
    UIAlertWindow();

    // Shows the panel (again on top when it already is presented).
    static void present(const std::shared_ptr<UIView>& panel, UIAlertPlacement placement);
    // Takes the panel away; the window goes when nothing is left.
    static void dismiss(const UIView& panel);
    // The presented panels, oldest first.
    static std::vector<std::shared_ptr<UIView>> presentedPanels();
    // Those of one kind (alerts, sheets), oldest first.
    template <class Kind>
    static std::vector<std::shared_ptr<Kind>> presentedPanelsOfKind() {
        std::vector<std::shared_ptr<Kind>> found;
        for (const auto& panel : presentedPanels())
            if (auto match = std::dynamic_pointer_cast<Kind>(panel)) found.push_back(match);
        return found;
    }
    // The window while something is presented, else nullptr.
    static std::shared_ptr<UIAlertWindow> current();
    // Takes every panel away without telling anyone, and the window with them (the app's ending).
    static void dismissAll();
    static void resetForTesting() { dismissAll(); }

    void layoutSubviews() override;

private:
    struct Presentation {
        std::shared_ptr<UIView> panel;
        UIAlertPlacement placement;
    };

    static std::shared_ptr<UIAlertWindow>& slot();
    void place(const Presentation& presentation) const;

    std::vector<Presentation> presentations_;
};
