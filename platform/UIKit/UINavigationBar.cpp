#include "UINavigationBar.h"

#include <algorithm>

#include "UIBarButtonItem.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UINavigationItem.h"

namespace {
constexpr double kBarTop = 20;  // below the status bar
constexpr double kBarHeight = 44;
constexpr double kSideMargin = 8;
constexpr double kButtonWidth = 60;

std::string backTitleFor(const UINavigationItem& previous) {
    if (auto back = previous.backBarButtonItem())
        if (back->title()) return *back->title();
    return previous.title().empty() ? "Back" : previous.title();
}
}  // namespace

UINavigationBar::UINavigationBar(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
}

void UINavigationBar::setItems(std::vector<std::shared_ptr<UINavigationItem>> items) {
    items_ = std::move(items);
    rebuild();
}

void UINavigationBar::itemsDidChange() {
    needsRebuild_ = true;
    setNeedsLayout();
}

std::shared_ptr<UINavigationItem> UINavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void UINavigationBar::setBarTintColor(std::shared_ptr<UIColor> color) {
    barTintColor_ = color;
    if (color) setBackgroundColor(std::move(color));
}

void UINavigationBar::layoutSubviews() {
    UIView::layoutSubviews();
    if (needsRebuild_ || bounds().size.width != builtWidth_) rebuild();
}

// Places bar button items from one side inwards; returns the x reached (from that side).
double UINavigationBar::placeItems(const std::vector<std::shared_ptr<UIBarButtonItem>>& items, bool leftSide) {
    double width = bounds().size.width;
    double cursor = kSideMargin;
    for (const auto& item : items) {
        if (!item) continue;
        std::shared_ptr<UIView> view = item->customView();
        if (!view) {
            auto button = UIButton::create();
            button->setTitle(item->title(), UIControlStateNormal);
            button->setTitleColor(tintColor(), UIControlStateNormal);
            if (item->image()) button->setImage(item->image(), UIControlStateNormal);
            button->setEnabled(item->isEnabled());
            std::weak_ptr<UIBarButtonItem> weakItem = item;
            button->addTarget([weakItem](UIControl&) {
                if (auto strong = weakItem.lock()) strong->performAction();
            }, UIControlEventTouchUpInside);
            double itemWidth = item->width() > 0 ? item->width() : kButtonWidth;
            button->setFrame(CGRectMake(0, 0, itemWidth, kBarHeight));
            view = button;
        }
        CGSize size = view->frame().size;
        double x = leftSide ? cursor : width - cursor - size.width;
        view->setFrame(CGRectMake(x, kBarTop + (kBarHeight - size.height) / 2, size.width, size.height));
        addSubview(view);
        cursor += size.width + kSideMargin;
    }
    return cursor;
}

void UINavigationBar::rebuild() {
    needsRebuild_ = false;
    builtWidth_ = bounds().size.width;
    for (auto& subview : std::vector<std::shared_ptr<UIView>>(subviews())) subview->removeFromSuperview();
    titleLabel_.reset();
    backButton_.reset();
    auto top = topItem();
    if (!top) return;
    double width = bounds().size.width;

    double left = kSideMargin;
    if (!top->leftBarButtonItems().empty()) {
        left = placeItems(top->leftBarButtonItems(), true);
    } else if (auto previous = backItem(); previous && !top->hidesBackButton()) {
        backButton_ = UIButton::create(CGRectMake(kSideMargin, kBarTop, kButtonWidth + 20, kBarHeight));
        backButton_->setTitle(backTitleFor(*previous), UIControlStateNormal);
        backButton_->setTitleColor(tintColor(), UIControlStateNormal);
        std::weak_ptr<UINavigationBar> weakSelf = std::static_pointer_cast<UINavigationBar>(shared_from_this());
        backButton_->addTarget([weakSelf](UIControl&) {
            auto self = weakSelf.lock();
            if (self && self->backAction_) {
                auto action = self->backAction_;
                action();
            }
        }, UIControlEventTouchUpInside);
        addSubview(backButton_);
        left = CGRectGetMaxX(backButton_->frame()) + kSideMargin;
    }
    double right = placeItems(top->rightBarButtonItems(), false);

    double inset = std::max(left, right);
    CGRect titleFrame = CGRectMake(inset, kBarTop, std::max(0.0, width - 2 * inset), kBarHeight);
    if (auto titleView = top->titleView()) {
        CGSize size = titleView->frame().size;
        // A title view without a size of its own fills the room between the bar's items.
        if (size.width <= 0 || size.height <= 0) {
            double fitted = titleView->sizeThatFits(titleFrame.size).height;
            size = {titleFrame.size.width, fitted > 0 && fitted < kBarHeight ? fitted : kBarHeight};
        }
        titleView->setFrame(CGRectMake((width - size.width) / 2, kBarTop + (kBarHeight - size.height) / 2, size.width, size.height));
        addSubview(titleView);
        return;
    }
    titleLabel_ = UILabel::create(titleFrame);
    titleLabel_->setText(top->title());
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    titleLabel_->setFont(titleFont_ ? titleFont_ : UIFont::boldSystemFontOfSize(17));
    titleLabel_->setTextColor(titleColor_ ? titleColor_ : UIColor::blackColor());
    addSubview(titleLabel_);
}
