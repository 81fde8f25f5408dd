/*
 * Builds bar items through factories that each set one kind of content (title, image, custom view
 * or system item) together with an optional action closure. The enabled state is pushed to every
 * control registered with `addShowingControl`, which the item holds weakly and prunes once
 * expired. `performAction` runs the action only when the item is enabled.
 */
#include "UIBarButtonItem.h"

#include "UIControl.h"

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

// The two space kinds carry no action, and only fixed space is given a width.
std::shared_ptr<UIBarButtonItem> UIBarButtonItem::fixedSpace(double width) {
    auto item = itemWithBarButtonSystemItem(UIBarButtonSystemItem::FixedSpace, nullptr);
    item->width_ = width;
    return item;
}

void UIBarButtonItem::performAction() {
    if (!enabled_ || !action_) return;
    // Keeps the item alive even if the action drops its last owner. The action runs from a copy,
    // so it may call `setAction` on this item while it is running.
    auto keepAlive = weak_from_this().lock();
    auto action = action_;
    action(*this);
}

void UIBarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    std::erase_if(showingControls_, [](const auto& control) { return control.expired(); });
    for (const auto& weakControl : showingControls_)
        if (auto control = weakControl.lock()) control->setEnabled(enabled);
}

// The control takes the current state at once. Later changes reach it through `setEnabled` for as
// long as it lives.
void UIBarButtonItem::addShowingControl(const std::shared_ptr<UIControl>& control) {
    if (!control) return;
    control->setEnabled(enabled_);
    std::erase_if(showingControls_, [](const auto& weakControl) { return weakControl.expired(); });
    showingControls_.push_back(control);
}
