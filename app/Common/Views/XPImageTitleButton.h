#pragma once
#include <memory>
#include <optional>
#include <string>

#include "UIKit/UIButton.h"

class UIFont;
class UIImage;

// A button that lays out its image and its title as one centred block, imageTextSpace apart; the
// subclasses place the two parts. The title is measured on one line in titleFont (without a font the
// title takes no room).
class XPImageTitleButton : public UIButton {
public:
    explicit XPImageTitleButton(CGRect frame = CGRectZero, std::shared_ptr<UIFont> titleFont = nullptr);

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

protected:
    CGSize measuredTitleSize() const;
    CGSize storedImageSize() const;

private:
    void relayout();

    double imageTextSpace_ = 0;
    std::optional<std::string> title_;
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIFont> titleFont_;
};
