#pragma once
#include <functional>
#include <memory>

#include "UIKit/UIView.h"

class UILabel;

// The load-more footer of a scroll view (a table view is one). Put it in the scroll view's footer slot
// (RefreshSlots.h); it then sits just below the content (y = content height), showing "上拉加载更多" while
// idle and "正在加载..." while loading. It moves to the content's end whenever it is laid out, put in a
// slot or begins refreshing. The block is the owner's closure; it should hold its owner weakly.
class RefreshFooter : public UIView {
public:
    static constexpr double kHeight = 44;

    explicit RefreshFooter(std::function<void()> block);
    static std::shared_ptr<RefreshFooter> footerWithRefreshingBlock(std::function<void()> block);

    // Shows the loading state and runs the block (synchronously); what a person's "load more" does.
    void beginRefreshing();
    void endRefreshing();
    bool isRefreshing() const { return refreshing_; }

    std::shared_ptr<UILabel> stateLabel() const { return stateLabel_; }

    // Spans the superview's width just below its content (when the superview is a scroll view).
    void followContentSize();
    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    void showState();

    std::function<void()> block_;
    std::shared_ptr<UILabel> stateLabel_;
    bool refreshing_ = false;
};
