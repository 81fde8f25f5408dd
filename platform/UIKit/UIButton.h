#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "UIControl.h"

class UIColor;
class UIImage;
class UIImageView;
class UILabel;
class NSAttributedString;

enum class UIButtonType { Custom, System, DetailDisclosure, InfoLight, InfoDark, ContactAdd };

// A control with per-state title, title colour, image and background image. Lookups fall back to the
// normal state's value. A disabled button shows its disabled title colour (grey unless one is set) and,
// while adjustsImageWhenDisabled, its image dimmed. layoutSubviews places the title label and image view
// at titleRectForContentRect and imageRectForContentRect of the content rectangle (bounds inset by
// contentEdgeInsets); by default the image sits left of the title, the pair centred. Image and title edge
// insets move their part without resizing it (centred parts by half the difference of the insets); the
// title is narrowed only when the content rectangle has no room for it.
class UIButton : public UIControl {
public:
    explicit UIButton(CGRect frame = CGRectZero);
    static std::shared_ptr<UIButton> buttonWithType(UIButtonType type);
    static std::shared_ptr<UIButton> create(CGRect frame = CGRectZero);
    UIButtonType buttonType() const { return buttonType_; }

    void setTitle(const std::optional<std::string>& title, UIControlState state);
    std::optional<std::string> titleForState(UIControlState state) const;
    void setAttributedTitle(std::shared_ptr<NSAttributedString> title, UIControlState state);
    std::shared_ptr<NSAttributedString> attributedTitleForState(UIControlState state) const;
    void setTitleColor(std::shared_ptr<UIColor> color, UIControlState state);
    std::shared_ptr<UIColor> titleColorForState(UIControlState state) const;
    virtual void setImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> imageForState(UIControlState state) const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state);
    std::shared_ptr<UIImage> backgroundImageForState(UIControlState state) const;

    std::optional<std::string> currentTitle() const { return titleForState(state()); }
    // The colour the title shows in now: the state's own, else (while disabled) grey, else the normal one.
    std::shared_ptr<UIColor> currentTitleColor() const;
    std::shared_ptr<UIImage> currentImage() const { return imageForState(state()); }
    std::shared_ptr<UIImage> currentBackgroundImage() const { return backgroundImageForState(state()); }

    // Created on first use.
    std::shared_ptr<UILabel> titleLabel();
    std::shared_ptr<UIImageView> imageView();

    UIEdgeInsets contentEdgeInsets() const { return contentEdgeInsets_; }
    void setContentEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets titleEdgeInsets() const { return titleEdgeInsets_; }
    void setTitleEdgeInsets(UIEdgeInsets insets);
    UIEdgeInsets imageEdgeInsets() const { return imageEdgeInsets_; }
    void setImageEdgeInsets(UIEdgeInsets insets);
    bool adjustsImageWhenHighlighted() const { return adjustsImageWhenHighlighted_; }
    void setAdjustsImageWhenHighlighted(bool value) { adjustsImageWhenHighlighted_ = value; }
    bool adjustsImageWhenDisabled() const { return adjustsImageWhenDisabled_; }
    void setAdjustsImageWhenDisabled(bool value) { adjustsImageWhenDisabled_ = value; }
    // Whether `view` is this button's image view and is drawn dimmed now (disabled and adjusting).
    bool drawsImageViewDimmed(const UIView& view) const;
    // The opacity of a dimmed image.
    static constexpr double kDimmedImageAlpha = 0.4;

    virtual CGRect backgroundRectForBounds(CGRect bounds) const { return bounds; }
    virtual CGRect contentRectForBounds(CGRect bounds) const;
    virtual CGRect titleRectForContentRect(CGRect contentRect) const;
    virtual CGRect imageRectForContentRect(CGRect contentRect) const;

    void layoutSubviews() override;
    CGSize sizeThatFits(CGSize size) const override;
    CGSize intrinsicContentSize() const override;

protected:
    void stateDidChange() override;
    // The current title's one-line size and the current image's size (zero when there is none).
    CGSize titleSize() const;
    CGSize imageSize() const;

private:
    template <class T>
    static T lookup(const std::map<UIControlState, T>& table, UIControlState state);
    // Copies the current state's values into the title label and image view.
    void updateContent();
    double titleWidthBesideImage(CGRect contentRect) const;

    UIButtonType buttonType_ = UIButtonType::Custom;
    std::map<UIControlState, std::optional<std::string>> titles_;
    std::map<UIControlState, std::shared_ptr<NSAttributedString>> attributedTitles_;
    std::map<UIControlState, std::shared_ptr<UIColor>> titleColors_;
    std::map<UIControlState, std::shared_ptr<UIImage>> images_;
    std::map<UIControlState, std::shared_ptr<UIImage>> backgroundImages_;
    std::shared_ptr<UILabel> titleLabel_;
    std::shared_ptr<UIImageView> imageView_;
    UIEdgeInsets contentEdgeInsets_{};
    UIEdgeInsets titleEdgeInsets_{};
    UIEdgeInsets imageEdgeInsets_{};
    bool adjustsImageWhenHighlighted_ = true;
    bool adjustsImageWhenDisabled_ = true;
};
