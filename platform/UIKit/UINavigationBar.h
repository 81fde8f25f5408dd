#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "UIView.h"

class UIColor;
class UIFont;
class UIImage;
class UILabel;
class UIButton;
class UINavigationItem;

// The bar of a navigation controller. Shows the top item's title (or title view), its left items or a
// back button (the arrow, then the previous item's back title), and its right items. Titles take the
// attributes the app set on the navigation bar and bar button item appearances. Its subviews are rebuilt from the
// items when they change.
class UINavigationBar : public UIView {
public:
    explicit UINavigationBar(CGRect frame = CGRectZero);

    // Bottom item first, top item last.
    void setItems(std::vector<std::shared_ptr<UINavigationItem>> items);
    const std::vector<std::shared_ptr<UINavigationItem>>& items() const { return items_; }
    std::shared_ptr<UINavigationItem> topItem() const { return items_.empty() ? nullptr : items_.back(); }
    std::shared_ptr<UINavigationItem> backItem() const;
    // Rebuilds the item views in the next layout pass (an item changed).
    void itemsDidChange();
    // Run when the back button is tapped.
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

    std::shared_ptr<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::shared_ptr<UIColor> color);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    std::shared_ptr<UIColor> titleColor() const { return titleColor_; }
    void setTitleColor(std::shared_ptr<UIColor> color) {
        titleColor_ = std::move(color);
        setNeedsLayout();
    }
    std::shared_ptr<UIFont> titleFont() const { return titleFont_; }
    void setTitleFont(std::shared_ptr<UIFont> font) {
        titleFont_ = std::move(font);
        setNeedsLayout();
    }
    void setBackgroundImage(std::shared_ptr<UIImage> image) { backgroundImage_ = std::move(image); }
    std::shared_ptr<UIImage> backgroundImage() const { return backgroundImage_; }

    // The views showing the items (valid after a layout pass).
    std::shared_ptr<UILabel> titleLabel() const { return titleLabel_; }
    std::shared_ptr<UIButton> backButton() const { return backButton_; }

    void layoutSubviews() override;

private:
    void rebuild();
    double placeItems(const std::vector<std::shared_ptr<class UIBarButtonItem>>& items, bool leftSide);
    std::shared_ptr<UIButton> makeItemButton(const class UIBarButtonItem& item) const;
    void placeBackButton(const UINavigationItem& previous);
    void placeTitleView(UIView& titleView, double left, double right);
    std::shared_ptr<UIColor> barTintColorForItems() const;

    std::vector<std::shared_ptr<UINavigationItem>> items_;
    std::function<void()> backAction_;
    std::shared_ptr<UIColor> barTintColor_;
    std::shared_ptr<UIColor> titleColor_;
    std::shared_ptr<UIFont> titleFont_;
    std::shared_ptr<UIImage> backgroundImage_;
    bool translucent_ = true;
    bool needsRebuild_ = true;
    double builtWidth_ = -1;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIButton> backButton_;
    std::weak_ptr<UIView> filledTitleView_;
    CGRect filledTitleViewFrame_{};
};
