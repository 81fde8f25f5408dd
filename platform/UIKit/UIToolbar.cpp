/*
 * Lays bar button items out in one row. setItems builds a view for each item: spaces get none,
 * custom views are used as they are, and other items get a system button wired to the item's
 * action. itemViews_ stays index-aligned with items_, with null entries for spaces. layoutSubviews
 * relies on that alignment. It measures every item, shares the leftover width equally among
 * flexible spaces, and places the views left to right between fixed edge margins.
 */
#include "UIToolbar.h"

#include <algorithm>

#include "UIBarButtonItem.h"
#include "UIBarHeights.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIImage.h"
#include "UILabel.h"

namespace {
constexpr double kEdgeMargin = 12;
constexpr double kItemGap = 8;
}  // namespace

UIToolbar::UIToolbar(CGRect frame) : UIView(frame) { setBackgroundColor(UIColor::create(0.97, 0.97, 0.97)); }

std::shared_ptr<UIToolbar> UIToolbar::create(CGRect frame) { return std::make_shared<UIToolbar>(frame); }

void UIToolbar::setBarTintColor(std::shared_ptr<UIColor> color) {
    barTintColor_ = color;
    // A null colour is stored, but the current background is left as it is.
    if (color) setBackgroundColor(std::move(color));
}

std::shared_ptr<UIView> UIToolbar::makeViewForItem(const std::shared_ptr<UIBarButtonItem>& item) {
    if (item->isFlexibleSpace() || item->isFixedSpace()) return nullptr;
    if (auto custom = item->customView()) return custom;
    auto button = UIButton::buttonWithType(UIButtonType::System);
    if (item->title()) button->setTitle(*item->title(), UIControlStateNormal);
    if (item->image()) button->setImage(item->image(), UIControlStateNormal);
    button->setTitleColor(item->tintColor() ? item->tintColor() : tintColor(), UIControlStateNormal);
    item->addShowingControl(button);
    // The button's target holds only a weak reference, so tapping a button whose item is gone does
    // nothing.
    std::weak_ptr<UIBarButtonItem> weakItem = item;
    button->addTarget(
        [weakItem](UIControl&) {
            if (auto strong = weakItem.lock()) strong->performAction();
        },
        UIControlEventTouchUpInside);
    return button;
}

void UIToolbar::setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool) {
    for (auto& view : itemViews_) {
        if (view) view->removeFromSuperview();
    }
    // Null entries are dropped first, so every entry of items_ can be dereferenced during layout.
    std::erase(items, nullptr);
    items_ = std::move(items);
    itemViews_.clear();
    for (auto& item : items_) {
        auto view = makeViewForItem(item);
        if (view) addSubview(view);
        // Null views are stored too, keeping itemViews_[i] paired with items_[i].
        itemViews_.push_back(view);
    }
    setNeedsLayout();
}

std::vector<std::shared_ptr<UIView>> UIToolbar::itemViews() const { return itemViews_; }

double UIToolbar::naturalWidth(size_t index) const {
    const auto& item = items_[index];
    if (item->isFixedSpace()) return item->width();
    if (item->isFlexibleSpace()) return 0;
    if (item->width() > 0) return item->width();
    const auto& view = itemViews_[index];
    // A custom view keeps its current frame width, while a generated button reports the width it
    // fits with no size limit.
    if (item->customView()) return view->frame().size.width;
    return view->sizeThatFits({0, 0}).width;
}

void UIToolbar::layoutSubviews() {
    UIView::layoutSubviews();
    CGSize size = bounds().size;
    double used = 0;
    size_t flexibleCount = 0;
    size_t shown = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i]->isFlexibleSpace()) ++flexibleCount;
        if (itemViews_[i]) ++shown;
        used += naturalWidth(i);
    }
    // Gaps are counted only between shown views. Example: a width of 320 with button(60),
    // flexible, button(60) gives used 120, gaps 8 and free 320 - 24 - 120 - 8 = 168.
    double gaps = shown > 1 ? kItemGap * static_cast<double>(shown - 1) : 0;
    double free = std::max(0.0, size.width - 2 * kEdgeMargin - used - gaps);
    double flexibleWidth = flexibleCount > 0 ? free / static_cast<double>(flexibleCount) : 0;
    double x = kEdgeMargin;
    bool previousWasView = false;
    for (size_t i = 0; i < items_.size(); ++i) {
        double width = items_[i]->isFlexibleSpace() ? flexibleWidth : naturalWidth(i);
        auto& view = itemViews_[i];
        if (view) {
            // Continuing the example: the first button spans 12–72, the flexible space moves x to
            // 240, the gap moves it to 248, and the second button ends at 308, leaving the
            // 12-point right margin.
            if (previousWasView) x += kItemGap;
            // Custom views keep their own height and are centred vertically; buttons fill the
            // bar's height.
            double height = items_[i]->customView() ? view->frame().size.height : size.height;
            view->setFrame(CGRectMake(x, (size.height - height) / 2, width, height));
            previousWasView = true;
        }
        x += width;
    }
}

// The width asked for is kept, and the height is always the shared bar height.
CGSize UIToolbar::sizeThatFits(CGSize size) const { return {size.width, UIBarHeight}; }
