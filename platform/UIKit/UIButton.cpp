/*
 * Keeps per-state tables of titles, attributed titles, title colours, images and background
 * images, resolves the control's current state against them through lookup, and pushes the result
 * into a title label and an image view created on first need. Title and image setters store a
 * value, then call updateContent and setNeedsLayout, and stateDidChange does the same when the
 * control state flips. layoutSubviews refreshes content first, then insets the bounds by
 * contentEdgeInsets and asks titleRectForContentRect and imageRectForContentRect for the frames.
 * Those two share the alignment helpers below, so image and title form one block with the image
 * first.
 */
#include "UIButton.h"

#include <algorithm>

#include "NSAttributedString.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"

UIButton::UIButton(CGRect frame) : UIControl(frame) { setOpaque(false); }

std::shared_ptr<UIButton> UIButton::create(CGRect frame) { return std::make_shared<UIButton>(frame); }

// The frame stays CGRectZero; only this factory sets a type other than Custom, and the type later
// decides the fallback title colour.
std::shared_ptr<UIButton> UIButton::buttonWithType(UIButtonType type) {
    auto button = std::make_shared<UIButton>();
    button->buttonType_ = type;
    return button;
}

// Resolution order for a state: its own entry, then each single highlighted, selected or disabled
// part it contains, then normal. Entries holding a null pointer or nullopt count as unset, except
// the normal one, which is returned as stored. Example: Highlighted|Selected with only a Selected
// entry misses the combined key, misses Highlighted and returns Selected.
template <class T>
T UIButton::lookup(const std::map<UIControlState, T>& table, UIControlState state) {
    if (auto it = table.find(state); it != table.end() && it->second) return it->second;
    // A combined state falls back to its highlighted/selected/disabled parts, then to normal.
    for (UIControlState part : {UIControlStateHighlighted, UIControlStateSelected, UIControlStateDisabled}) {
        // Skips parts the state lacks and a lone part already tried above; for Normal, which has
        // no bits, every part is skipped.
        if (!(state & part) || state == part) continue;
        if (auto it = table.find(part); it != table.end() && it->second) return it->second;
    }
    // Normal's entry is returned even when empty; with no normal entry the result is a default T,
    // null or nullopt.
    if (auto it = table.find(UIControlStateNormal); it != table.end()) return it->second;
    return T{};
}

// Storing nullopt makes this state read as unset, so it falls back as lookup describes.
void UIButton::setTitle(const std::optional<std::string>& title, UIControlState state) {
    titles_[state] = title;
    updateContent();
    setNeedsLayout();
}

std::optional<std::string> UIButton::titleForState(UIControlState state) const { return lookup(titles_, state); }

void UIButton::setAttributedTitle(std::shared_ptr<NSAttributedString> title, UIControlState state) {
    attributedTitles_[state] = std::move(title);
    updateContent();
    setNeedsLayout();
}

std::shared_ptr<NSAttributedString> UIButton::attributedTitleForState(UIControlState state) const {
    return lookup(attributedTitles_, state);
}

void UIButton::setTitleColor(std::shared_ptr<UIColor> color, UIControlState state) {
    titleColors_[state] = std::move(color);
    updateContent();
}

std::shared_ptr<UIColor> UIButton::titleColorForState(UIControlState state) const {
    return lookup(titleColors_, state);
}

std::shared_ptr<UIColor> UIButton::currentTitleColor() const {
    const UIControlState current = state();
    // Disabled colours never fall back to normal: only the exact combined state or plain Disabled
    // counts, otherwise light grey.
    if (current & UIControlStateDisabled) {
        for (UIControlState own : {current, UIControlStateDisabled}) {
            if (auto it = titleColors_.find(own); it != titleColors_.end() && it->second) return it->second;
        }
        return UIColor::lightGrayColor();
    }
    if (auto color = titleColorForState(current)) return color;
    // With no resolved colour, a Custom button shows white and every other type the tint colour.
    return buttonType_ == UIButtonType::Custom ? UIColor::whiteColor() : tintColor();
}

bool UIButton::drawsImageViewDimmed(const UIView& view) const {
    // Compares addresses, so only the image view this button created qualifies; dimming also needs
    // the button disabled and the flag on.
    return &view == imageView_.get() && !isEnabled() && adjustsImageWhenDisabled_;
}

void UIButton::setImage(std::shared_ptr<UIImage> image, UIControlState state) {
    images_[state] = std::move(image);
    updateContent();
    setNeedsLayout();
}

std::shared_ptr<UIImage> UIButton::imageForState(UIControlState state) const { return lookup(images_, state); }

void UIButton::setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state) {
    backgroundImages_[state] = std::move(image);
}

std::shared_ptr<UIImage> UIButton::backgroundImageForState(UIControlState state) const {
    return lookup(backgroundImages_, state);
}

std::shared_ptr<UILabel> UIButton::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<UILabel>();
        // Same font size as the probe label in titleSize, so measurements before and after the
        // label exists agree.
        titleLabel_->setFont(UIFont::systemFontOfSize(15));
        titleLabel_->setTextAlignment(NSTextAlignment::Center);
        titleLabel_->setLineBreakMode(NSLineBreakMode::ByTruncatingMiddle);
        addSubview(titleLabel_);
        // titleLabel_ is already set here, so updateContent's own titleLabel() call is skipped and
        // no second label is made.
        updateContent();
    }
    return titleLabel_;
}

std::shared_ptr<UIImageView> UIButton::imageView() {
    if (!imageView_) {
        imageView_ = std::make_shared<UIImageView>();
        imageView_->setContentMode(UIViewContentMode::Center);
        // Index 0 puts the image view behind every other subview, including the title label.
        insertSubviewAtIndex(imageView_, 0);
        updateContent();
    }
    return imageView_;
}

void UIButton::updateContent() {
    auto attributed = attributedTitleForState(state());
    auto title = titleForState(state());
    // An attributed title wins over a plain one; an empty plain string counts as no title, so no
    // label is created for it and an existing one is hidden.
    bool hasTitle = attributed || (title && !title->empty());
    if (hasTitle && !titleLabel_) titleLabel();
    if (titleLabel_) {
        if (attributed) {
            titleLabel_->setAttributedText(attributed);
        } else {
            titleLabel_->setText(title.value_or(""));
        }
        titleLabel_->setTextColor(currentTitleColor());
        titleLabel_->setHidden(!hasTitle);
    }
    auto image = currentImage();
    // The image view likewise appears only for a real image, and is hidden rather than removed
    // when the state has none.
    if (image && !imageView_) imageView();
    if (imageView_) {
        imageView_->setImage(image);
        imageView_->setHidden(!image);
    }
}

// UIControl calls this only when enabled, selected or highlighted actually changes, so each
// state's own values show at once.
void UIButton::stateDidChange() {
    updateContent();
    setNeedsLayout();
}

void UIButton::setContentEdgeInsets(UIEdgeInsets insets) {
    contentEdgeInsets_ = insets;
    setNeedsLayout();
}

void UIButton::setTitleEdgeInsets(UIEdgeInsets insets) {
    titleEdgeInsets_ = insets;
    setNeedsLayout();
}

void UIButton::setImageEdgeInsets(UIEdgeInsets insets) {
    imageEdgeInsets_ = insets;
    setNeedsLayout();
}

// Measures unconstrained on one line; before the label exists, a temporary label with the default
// font measures the same text, so sizing works before the first layout.
CGSize UIButton::titleSize() const {
    auto attributed = attributedTitleForState(state());
    auto title = titleForState(state());
    if (!attributed && (!title || title->empty())) return {0, 0};
    if (titleLabel_) return titleLabel_->sizeThatFits({0, 0});
    UILabel probe;
    probe.setFont(UIFont::systemFontOfSize(15));
    if (attributed) {
        probe.setAttributedText(attributed);
    } else {
        probe.setText(*title);
    }
    return probe.sizeThatFits({0, 0});
}

CGSize UIButton::imageSize() const {
    auto image = currentImage();
    return image ? image->size() : CGSizeZero;
}

// Example: bounds 0,0,100,44 with content insets of 4 on every side give 4,4,92,36.
CGRect UIButton::contentRectForBounds(CGRect bounds) const { return UIEdgeInsetsInsetRect(bounds, contentEdgeInsets_); }

namespace {
// Left edge of a block of `width` inside the content rectangle per the horizontal alignment.
double blockOriginX(UIControlContentHorizontalAlignment alignment, CGRect content, double width) {
    // Fill places like Left and keeps the block's own width; the title's caller widens it for
    // Fill. Example: content x 10, width 100, a 40-wide centred block starts at 10 + 30 = 40.
    switch (alignment) {
        case UIControlContentHorizontalAlignment::Left:
        case UIControlContentHorizontalAlignment::Fill: return content.origin.x;
        case UIControlContentHorizontalAlignment::Right: return CGRectGetMaxX(content) - width;
        case UIControlContentHorizontalAlignment::Center: break;
    }
    return content.origin.x + (content.size.width - width) / 2;
}

double blockOriginY(UIControlContentVerticalAlignment alignment, CGRect content, double height) {
    // The same rules vertically: Fill places like Top, Center centres.
    switch (alignment) {
        case UIControlContentVerticalAlignment::Top:
        case UIControlContentVerticalAlignment::Fill: return content.origin.y;
        case UIControlContentVerticalAlignment::Bottom: return CGRectGetMaxY(content) - height;
        case UIControlContentVerticalAlignment::Center: break;
    }
    return content.origin.y + (content.size.height - height) / 2;
}
}  // namespace

namespace {
// Edge insets move a part the way the phone does: the part keeps its size and moves by the insets on
// the side it is aligned to (by half their difference when centred).
double insetShift(double leading, double trailing, bool alignedLeading, bool alignedTrailing) {
    // Example: insets left 10 and right 4 move a left-aligned part by +10, a right-aligned one by
    // -4 and a centred one by (10 - 4) / 2 = 3.
    if (alignedLeading) return leading;
    if (alignedTrailing) return -trailing;
    return (leading - trailing) / 2;
}

CGRect shiftedByInsets(CGRect rect, UIEdgeInsets insets, UIControlContentHorizontalAlignment horizontal,
                       UIControlContentVerticalAlignment vertical) {
    using H = UIControlContentHorizontalAlignment;
    using V = UIControlContentVerticalAlignment;
    // Fill counts as aligned to the leading edge, matching blockOriginX and blockOriginY.
    rect.origin.x +=
        insetShift(insets.left, insets.right, horizontal == H::Left || horizontal == H::Fill, horizontal == H::Right);
    rect.origin.y +=
        insetShift(insets.top, insets.bottom, vertical == V::Top || vertical == V::Fill, vertical == V::Bottom);
    return rect;
}
}  // namespace

// The title's width beside the image: its own, at most what the content rectangle leaves once the image
// and the title's horizontal insets are taken off.
double UIButton::titleWidthBesideImage(CGRect contentRect) const {
    // Example: content width 100, image 20, title insets 5 and 5 leave room 70; a 90-wide title
    // gets 70, a 50-wide one keeps 50.
    double room = contentRect.size.width - imageSize().width - titleEdgeInsets_.left - titleEdgeInsets_.right;
    // Room is floored at 0 so the clamp's upper bound never falls below its lower one, which
    // std::clamp requires.
    return std::clamp(titleSize().width, 0.0, std::max(0.0, room));
}

CGRect UIButton::imageRectForContentRect(CGRect contentRect) const {
    CGSize image = imageSize();
    // No image gives a zero rectangle; otherwise the block is image plus title width and the image
    // takes its left end.
    if (image.width <= 0 && image.height <= 0) return CGRectZero;
    double titleWidth = titleWidthBesideImage(contentRect);
    double x = blockOriginX(contentHorizontalAlignment(), contentRect, image.width + titleWidth);
    // Vertical placement uses the image's own height, not the taller of image and title.
    double y = blockOriginY(contentVerticalAlignment(), contentRect, image.height);
    return shiftedByInsets(CGRectMake(x, y, image.width, image.height), imageEdgeInsets_, contentHorizontalAlignment(),
                           contentVerticalAlignment());
}

CGRect UIButton::titleRectForContentRect(CGRect contentRect) const {
    CGSize title = titleSize();
    if (title.width <= 0 && title.height <= 0) return CGRectZero;
    CGSize image = imageSize();
    double titleWidth = titleWidthBesideImage(contentRect);
    // The title starts right after the image, from the same block origin imageRectForContentRect
    // uses.
    double x = blockOriginX(contentHorizontalAlignment(), contentRect, image.width + titleWidth) + image.width;
    if (contentHorizontalAlignment() == UIControlContentHorizontalAlignment::Fill) {
        // Fill widens the title to all the horizontal room left after the image and the title
        // insets.
        titleWidth =
            std::max(0.0, contentRect.size.width - image.width - titleEdgeInsets_.left - titleEdgeInsets_.right);
    }
    // Height is capped at the content rectangle's, or set to it under vertical Fill. Example: an
    // 18-high title centred in 36-high content sits 9 below its top.
    double height = std::min(title.height, std::max(0.0, contentRect.size.height));
    if (contentVerticalAlignment() == UIControlContentVerticalAlignment::Fill) height = contentRect.size.height;
    double y = blockOriginY(contentVerticalAlignment(), contentRect, height);
    return shiftedByInsets(CGRectMake(x, y, titleWidth, height), titleEdgeInsets_, contentHorizontalAlignment(),
                           contentVerticalAlignment());
}

void UIButton::layoutSubviews() {
    UIControl::layoutSubviews();
    // updateContent comes first so the label holds the current state's text before titleSize
    // measures it.
    updateContent();
    CGRect content = contentRectForBounds(bounds());
    if (titleLabel_) titleLabel_->setFrame(titleRectForContentRect(content));
    if (imageView_) imageView_->setFrame(imageRectForContentRect(content));
}

CGSize UIButton::sizeThatFits(CGSize) const {
    // The offered size is ignored, and only content insets are added, not title or image insets.
    // Example: title 60x18, image 20x20, content insets 4 all round give 88 x 28.
    CGSize title = titleSize();
    CGSize image = imageSize();
    return {title.width + image.width + contentEdgeInsets_.left + contentEdgeInsets_.right,
            std::max(title.height, image.height) + contentEdgeInsets_.top + contentEdgeInsets_.bottom};
}

CGSize UIButton::intrinsicContentSize() const { return sizeThatFits({0, 0}); }
