#include "UIBarButtonItem.h"

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithTitle(const std::string& title, UIBarButtonItemStyle style,
                                                                Action action) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->title_ = title;
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithImage(std::shared_ptr<UIImage> image,
                                                                UIBarButtonItemStyle style, Action action) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->image_ = std::move(image);
    item->style_ = style;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithCustomView(std::shared_ptr<UIView> view) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::itemWithBarButtonSystemItem(UIBarButtonSystemItem systemItem,
                                                                              Action action) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->systemItem_ = systemItem;
    item->action_ = std::move(action);
    return item;
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::flexibleSpace() {
    return itemWithBarButtonSystemItem(UIBarButtonSystemItem::FlexibleSpace, nullptr);
}

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::fixedSpace(double width) {
    auto item = itemWithBarButtonSystemItem(UIBarButtonSystemItem::FixedSpace, nullptr);
    item->width_ = width;
    return item;
}

void UIBarButtonItem::performAction() {
    if (!enabled_ || !action_) return;
    auto keepAlive = weak_from_this().lock();
    auto action = action_;
    action(*this);
}
