#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "UITabBarItem.h"
#include "UIView.h"

class UIColor;
class UIImage;

// The bar of a tab bar controller: one button per item, laid out in equal widths, each showing its image
// above its title. Its subviews are
// rebuilt when the items, the selection or the width change.
class UITabBar : public UIView {
public:
    explicit UITabBar(CGRect frame = CGRectZero);

    void setItems(std::vector<std::shared_ptr<UITabBarItem>> items);
    const std::vector<std::shared_ptr<UITabBarItem>>& items() const { return items_; }
    void setSelectedIndex(size_t index);
    // Run with the item's index when a tab is tapped.
    void setTapHandler(std::function<void(size_t)> handler) { tapHandler_ = std::move(handler); }

    std::shared_ptr<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::shared_ptr<UIColor> color);
    std::shared_ptr<UIImage> backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<UIImage> image) { backgroundImage_ = std::move(image); }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }

    void layoutSubviews() override;

private:
    std::shared_ptr<UIColor> selectedColor() const;
    UIBarItemTextAttributes titleAttributes(const UITabBarItem& item, bool selected) const;
    void rebuild();

    std::vector<std::shared_ptr<UITabBarItem>> items_;
    size_t selectedIndex_ = 0;
    std::function<void(size_t)> tapHandler_;
    std::shared_ptr<UIColor> barTintColor_;
    std::shared_ptr<UIImage> backgroundImage_;
    bool translucent_ = true;
    double builtWidth_ = -1;
};
