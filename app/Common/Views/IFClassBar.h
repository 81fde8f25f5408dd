#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIKit/UIView.h"

class IFClassSelectButton;
class UIImageView;
class XPTouchEdgeScrollView;

// The horizontally scrolling row of category tabs above the paging container. The owner sets barStyle,
// titles and classButtonClick, calls selectAtIndex with the first index, forwards the container's
// positions to setSelectedPosition and answers classButtonClick by selecting on bar and container.
// Taps up to 15 points below the bar still belong to it.
class IFClassBar : public UIView {
public:
    static constexpr int kBarStyleImage = 0;
    static constexpr int kBarStyleDrawn = 1;

    explicit IFClassBar(CGRect frame = CGRectZero);

    int barStyle() const { return barStyle_; }
    // Rebuilds the background: 0 the stretched bar image, 1 a drawn light-grey bar with hairlines at top
    // and bottom, any other value none.
    void setBarStyle(int style);
    const std::vector<std::string>& titles() const { return titles_; }
    // Rebuilds the tabs, one per non-empty title; an empty list leaves only an empty scroll view.
    void setTitles(const std::vector<std::string>& titles);
    int selectedIndex() const { return selectedIndex_; }
    // Stores the index and scrolls its tab towards the centre (unless a scroll started here still runs);
    // the tabs' looks are not changed.
    void setSelectedIndex(int index);
    // Deselects the old tab, selects the new one (when it exists) and scrolls it into view 0.5 s later.
    void selectAtIndex(int index);
    void scrollBtnToVisible();
    // Blends the selected tab with its neighbour for a fractional page position.
    void setSelectedPosition(float position);
    void buttonClicked(const IFClassSelectButton& button);

    const std::function<void(int64_t)>& classButtonClick() const { return classButtonClick_; }
    void setClassButtonClick(std::function<void(int64_t)> callback) { classButtonClick_ = std::move(callback); }

    std::shared_ptr<UIImageView> bgView() const { return bgView_; }
    std::shared_ptr<XPTouchEdgeScrollView> scrollView() const { return scrollView_; }
    const std::vector<std::shared_ptr<IFClassSelectButton>>& buttons() const { return buttons_; }
    bool canScroll() const { return canScroll_; }

    void layoutSubviews() override;
    bool pointInside(CGPoint point, const UIEvent* event = nullptr) const override;

private:
    std::shared_ptr<IFClassSelectButton> buttonAt(int64_t index) const;
    CGPoint scrollTargetOfButton(const IFClassSelectButton& button) const;
    void animateScrollToButton(const IFClassSelectButton& button, std::function<void(bool)> completion);
    std::shared_ptr<UIImageView> makeImageBackground() const;
    std::shared_ptr<UIImageView> makeDrawnBackground() const;

    int barStyle_ = -1;
    std::vector<std::string> titles_;
    int selectedIndex_ = 0;
    std::function<void(int64_t)> classButtonClick_;
    std::shared_ptr<UIImageView> bgView_;
    std::shared_ptr<XPTouchEdgeScrollView> scrollView_;
    std::vector<std::shared_ptr<IFClassSelectButton>> buttons_;
    bool canScroll_ = true;
};
