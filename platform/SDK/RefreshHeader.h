#pragma once
#include <functional>
#include <memory>

#include "UIKit/UIView.h"

class UILabel;

// The pull-to-refresh header of a scroll view (a table view is one). Put it in the scroll view's header
// slot (RefreshSlots.h); it then sits just above the content, at y = -height, showing "下拉刷新" while idle
// and "正在刷新..." while refreshing. The refreshing block is the owner's closure; it should hold its
// owner weakly.
class RefreshHeader : public UIView {
public:
    static constexpr double kHeight = 54;

    explicit RefreshHeader(std::function<void()> block);
    static std::shared_ptr<RefreshHeader> headerWithRefreshingBlock(std::function<void()> block);

    // Shows the refreshing state and runs the block (synchronously), every time it is called.
    void beginRefreshing();
    // Back to the idle state.
    void endRefreshing();
    bool isRefreshing() const { return refreshing_; }

    // The label that shows the state's text.
    std::shared_ptr<UILabel> stateLabel() const { return stateLabel_; }

    // Spans the superview's width just above its content.
    void placeInSuperview();
    void layoutSubviews() override;

private:
    void showState();

    std::function<void()> block_;
    std::shared_ptr<UILabel> stateLabel_;
    bool refreshing_ = false;
};
