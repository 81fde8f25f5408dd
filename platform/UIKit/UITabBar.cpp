/*
 * Keeps the tab bar's items and selected index, and turns them into one UITabBarButton per item.
 * Each change to the items or the selection calls rebuild, which discards every subview and lays
 * the buttons out again. A layout pass that finds a width different from the last built one also
 * calls it. Title colours and fonts come from the item's own attributes first, then from
 * UIAppearance proxies for tab bar items. Taps reach the handler set with setTapHandler through a
 * weak reference, carrying the button's index.
 */
#include "UITabBar.h"

#include "UIAppearance.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UILabel.h"
#include "UITabBarButton.h"
#include "UITabBarItem.h"

UITabBar::UITabBar(CGRect frame) : UIView(frame) { setBackgroundColor(UIColor::colorWithWhite(0.97, 1)); }

void UITabBar::setItems(std::vector<std::shared_ptr<UITabBarItem>> items) {
    items_ = std::move(items);
    // Keeps selectedIndex_ inside the new item list. An empty list resets it to 0, and rebuild
    // then makes no buttons.
    if (selectedIndex_ >= items_.size()) selectedIndex_ = 0;
    rebuild();
}

void UITabBar::setSelectedIndex(size_t index) {
    // Passing the current index, or one past the end, rebuilds nothing.
    if (index >= items_.size() || index == selectedIndex_) return;
    selectedIndex_ = index;
    rebuild();
}

void UITabBar::setBarTintColor(std::shared_ptr<UIColor> color) {
    barTintColor_ = color;
    // A null colour clears the stored tint but leaves the current background in place.
    if (color) setBackgroundColor(std::move(color));
}

void UITabBar::layoutSubviews() {
    UIView::layoutSubviews();
    // builtWidth_ starts at -1, so the first layout always builds. Later passes rebuild only when
    // the width has changed, because the button widths depend on it.
    if (bounds().size.width != builtWidth_) rebuild();
}

// The app-wide tab bar tint, else the view's own.
std::shared_ptr<UIColor> UITabBar::selectedColor() const {
    if (auto proxy = UIAppearance::existingAppearance("UITabBar"))
        if (auto tint = proxy->tintColor()) return tint;
    return tintColor();
}

// The title attributes of an item in a state: the item's own, else those the app set on the appearance
// of tab bar items (inside tab bars first), else none.
UIBarItemTextAttributes UITabBar::titleAttributes(const UITabBarItem& item, bool selected) const {
    auto attributes =
        item.titleTextAttributesForState(selected ? UITabBarItemState::Selected : UITabBarItemState::Normal);
    // The in-tab-bar proxy is read before the global one (empty container). Each proxy only fills
    // fields that are still unset, so the item's own attributes win, then the contained
    // appearance, then the global one.
    for (const char* container : {"UITabBar", ""}) {
        auto proxy = UIAppearance::existingAppearance("UITabBarItem", container);
        auto shared =
            proxy ? proxy->titleTextAttributes(selected ? UIControlStateSelected : UIControlStateNormal) : std::nullopt;
        if (!shared) continue;
        if (!attributes.foregroundColor) attributes.foregroundColor = shared->foregroundColor;
        if (!attributes.font) attributes.font = shared->font;
    }
    return attributes;
}

// One button per item in equal widths: image above the title, selected state per item.
void UITabBar::rebuild() {
    // Recorded before the early return, so an empty bar at this width is not rebuilt on every
    // layout.
    builtWidth_ = bounds().size.width;
    // Iterates over a copy because removeFromSuperview changes subviews() during the loop.
    for (auto& subview : std::vector<std::shared_ptr<UIView>>(subviews())) subview->removeFromSuperview();
    if (items_.empty()) return;
    CGSize size = bounds().size;
    // Example: a 320-point bar with 4 items gives buttons 80 points wide, at x 0, 80, 160 and 240.
    double width = size.width / static_cast<double>(items_.size());
    std::weak_ptr<UITabBar> weakSelf = std::static_pointer_cast<UITabBar>(shared_from_this());
    for (size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        bool selected = i == selectedIndex_;
        auto button =
            std::make_shared<UITabBarButton>(CGRectMake(width * static_cast<double>(i), 0, width, size.height));
        button->setTitle(item->title(), UIControlStateNormal);
        auto attributes = titleAttributes(*item, selected);
        button->setTitleColor(attributes.foregroundColor ? attributes.foregroundColor
                                                         : (selected ? selectedColor() : UIColor::grayColor()),
                              UIControlStateNormal);
        if (attributes.font) button->titleLabel()->setFont(attributes.font);
        if (auto image = selected ? item->selectedImage() : item->image())
            button->setImage(image, UIControlStateNormal);
        button->setSelected(selected);
        button->setTag(static_cast<int64_t>(i));
        button->addTarget(
            [weakSelf, i](UIControl&) {
                auto self = weakSelf.lock();
                if (self && self->tapHandler_) {
                    // The handler is copied before it runs, so it may replace tapHandler_ without
                    // destroying the function being executed.
                    auto handler = self->tapHandler_;
                    handler(i);
                }
            },
            UIControlEventTouchUpInside);
        addSubview(button);
    }
}
