#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Common/Views/TouchEdgeButton.h"

class UILabel;

// A category tab: its title drawn twice, in the dark text colour (unselected look) and in the theme
// colour (selected look); selectScale cross-fades and enlarges between the two.
class IFClassSelectButton : public TouchEdgeButton {
public:
    explicit IFClassSelectButton(CGRect frame = CGRectZero);

    // A tab sized to its title (title width in defaultFont 13, plus 40, by 30); nullptr for an empty title.
    static std::shared_ptr<IFClassSelectButton> classSelectButtonWithTitle(const std::string& title);

    std::shared_ptr<UILabel> textLabel1() const { return textLabel1_; }
    std::shared_ptr<UILabel> textLabel2() const { return textLabel2_; }

    // The button itself draws no title: both labels show it.
    void setTitle(const std::optional<std::string>& title, UIControlState state);

    float selectScale() const { return selectScale_; }
    // 0 = unselected look, 1 = selected look (1.2 times larger); clamped to 0 … 1.
    void setSelectScale(float scale);
    bool isSelected() const { return isSelected_; }
    // Animates selectScale to 1 or 0 in 0.3 s.
    void setIsSelected(bool selected);

private:
    // Keeps both titles `inset` points inside the button's sides, so a cut title and its enlarged look stay in it.
    void insetTitles(double inset);
    std::shared_ptr<UILabel> makeTitleLabel(std::shared_ptr<UIColor> color);

    std::shared_ptr<UILabel> textLabel1_;
    std::shared_ptr<UILabel> textLabel2_;
    float selectScale_ = 0;
    bool isSelected_ = false;
};
