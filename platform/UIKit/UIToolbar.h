#pragma once
#include <memory>
#include <vector>

#include "UIView.h"

class UIBarButtonItem;
class UIColor;
class UIImage;

// A bar of items laid out left to right: fixed spaces take their width, flexible spaces share what is
// left, custom views keep their width, title and image items are drawn as buttons (subviews the toolbar
// makes for them). Height 44 by default.
class UIToolbar : public UIView {
public:
    explicit UIToolbar(CGRect frame = CGRectZero);
    static std::shared_ptr<UIToolbar> create(CGRect frame = CGRectZero);

    const std::vector<std::shared_ptr<UIBarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<UIBarButtonItem>> items, bool animated = false);
    std::shared_ptr<UIColor> barTintColor() const { return barTintColor_; }
    void setBarTintColor(std::shared_ptr<UIColor> color);
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }

    // The view shown for each item (nullptr for spaces), in item order; valid after layout.
    std::vector<std::shared_ptr<UIView>> itemViews() const;

    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;

private:
    std::shared_ptr<UIView> makeViewForItem(const std::shared_ptr<UIBarButtonItem>& item);
    double naturalWidth(size_t index) const;

    std::vector<std::shared_ptr<UIBarButtonItem>> items_;
    std::vector<std::shared_ptr<UIView>> itemViews_;
    std::shared_ptr<UIColor> barTintColor_;
    bool translucent_ = true;
};
