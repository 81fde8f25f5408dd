#pragma once
#include <memory>
#include <optional>
#include <string>

#include "UIKit/UIButton.h"

class UIFont;
class UIImage;

// A button that centres its image above its title as one block, imageTextSpace apart. The title is
// measured on one line in titleFont (none by default: the title then takes no room).
class XPVerticalButton : public UIButton {
public:
    explicit XPVerticalButton(CGRect frame = CGRectZero);

    double imageTextSpace() const { return imageTextSpace_; }
    void setImageTextSpace(double space);
    std::shared_ptr<UIFont> titleFont() const { return titleFont_; }
    void setTitleFont(std::shared_ptr<UIFont> font);
    // The last title and image set, whatever their state.
    const std::optional<std::string>& title() const { return title_; }
    std::shared_ptr<UIImage> image() const { return image_; }

    // Passed to the base for that state, then kept as the block's image or title.
    void setImage(std::shared_ptr<UIImage> image, UIControlState state) override;
    void setTitle(const std::optional<std::string>& title, UIControlState state);

    CGRect imageRectForContentRect(CGRect contentRect) const override;
    CGRect titleRectForContentRect(CGRect contentRect) const override;

private:
    CGSize measuredTitleSize() const;
    CGSize storedImageSize() const;
    void relayout();

    double imageTextSpace_ = 0;
    std::optional<std::string> title_;
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIFont> titleFont_;
};
