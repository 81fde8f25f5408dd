/*
 * Lays out one table row: an optional background view at the back, a content view that sits
 * between the editing control's indentation and the accessory area, and a text label, detail label
 * and image view created on first access inside the content view. Setters for the accessory,
 * editing state and views call setNeedsLayout. layoutSubviews then sizes the content view, places
 * the accessory view, and hands the content's own coordinates to layoutLabels, which positions the
 * labels according to the style. Selection sets the labels' highlight unless the selection style
 * is None.
 */
#include "UITableViewCell.h"

#include <algorithm>

#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageView.h"
#include "UILabel.h"

namespace {
// Width taken from the leading edge while editing with a selection control shown.
constexpr double kEditingControlWidth = 38;
// Trailing area reserved for an accessory type when no accessory view is set.
constexpr double kDisclosureWidth = 33;
constexpr double kAccessoryTrailingMargin = 15;
constexpr CGSize kChevronSize{8, 13};
constexpr CGSize kCheckmarkSize{14, 11};
// Fixed width of the right-aligned title column in the Value2 style.
constexpr double kValue2TitleWidth = 67;
}  // namespace

// Starts at 320×44. The content view gets these initial bounds, and layoutSubviews corrects its
// frame later.
UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(UIColor::whiteColor());
    // contentView_ must exist before any of the lazy accessors, because they add their views to
    // it.
    contentView_ = UIView::create(bounds());
    contentView_->setBackgroundColor(UIColor::clearColor());
    addSubview(contentView_);
}

std::shared_ptr<UILabel> UITableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = UILabel::create();
        textLabel_->setFont(UIFont::systemFontOfSize(17));
        textLabel_->setTextColor(UIColor::blackColor());
        contentView_->addSubview(textLabel_);
        // Without a layout pass the new label would stay zero-sized until something else triggered
        // one.
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<UILabel> UITableViewCell::detailTextLabel() {
    // The Default style never creates a detail label, so every call returns null.
    if (style_ == UITableViewCellStyle::Default) return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = UILabel::create();
        // Subtitle uses a 12-point detail. Value1 uses a gray, right-aligned detail. Value2 uses a
        // black 17-point detail.
        bool small = style_ == UITableViewCellStyle::Subtitle;
        detailTextLabel_->setFont(UIFont::systemFontOfSize(small ? 12 : 17));
        detailTextLabel_->setTextColor(style_ == UITableViewCellStyle::Value1 ? UIColor::grayColor()
                                                                              : UIColor::blackColor());
        if (style_ == UITableViewCellStyle::Value1) detailTextLabel_->setTextAlignment(NSTextAlignment::Right);
        contentView_->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<UIImageView> UITableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = UIImageView::create();
        // Index 0 keeps the image behind any labels that were added earlier.
        contentView_->insertSubviewAtIndex(imageView_, 0);
        setNeedsLayout();
    }
    return imageView_;
}

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
    // The old view is detached first, so replacing or clearing it leaves nothing behind in the
    // hierarchy.
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        // Index 0 puts the background behind the content view. It is framed now and refitted on
        // every layout.
        insertSubviewAtIndex(backgroundView_, 0);
    }
}

void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
}

void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> view) {
    if (accessoryView_) accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    // The accessory view is a subview of the cell, not of contentView, so it sits outside the
    // content frame.
    if (accessoryView_) addSubview(accessoryView_);
    setNeedsLayout();
}

void UITableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    // A label is highlighted only while the cell is selected and the selection style is not None.
    // Labels that are created later are not touched here.
    if (textLabel_) textLabel_->setHighlighted(selected && selectionStyle_ != UITableViewCellSelectionStyle::None);
    if (detailTextLabel_)
        detailTextLabel_->setHighlighted(selected && selectionStyle_ != UITableViewCellSelectionStyle::None);
}

// Only records the flag; the labels are left as they are.
void UITableViewCell::setHighlighted(bool highlighted, bool) { highlighted_ = highlighted; }

void UITableViewCell::setEditing(bool editing, bool) {
    // An unchanged value returns early and skips a needless layout pass.
    if (editing_ == editing) return;
    editing_ = editing;
    setNeedsLayout();
}

// Clears selection and highlight and unhighlights existing labels. Editing, accessory and label
// text are not changed here.
void UITableViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
    if (textLabel_) textLabel_->setHighlighted(false);
    if (detailTextLabel_) detailTextLabel_->setHighlighted(false);
}

double UITableViewCell::accessoryWidth() const {
    // The view's own width plus a 15-point trailing margin and a 10-point gap. A 40-wide view
    // reserves 65.
    if (accessoryView_) return accessoryView_->frame().size.width + 15 + 10;
    if (accessoryType_ == UITableViewCellAccessoryType::None) return 0;
    // Any type other than None, including the detail buttons, reserves kDisclosureWidth.
    return kDisclosureWidth;
}

CGRect UITableViewCell::accessoryMarkRect() const {
    // Only DisclosureIndicator and Checkmark produce a mark, and only when no accessory view is
    // set and the cell is not editing.
    if (accessoryView_ || editing_) return CGRectZero;
    CGSize size;
    switch (accessoryType_) {
        case UITableViewCellAccessoryType::DisclosureIndicator: size = kChevronSize; break;
        case UITableViewCellAccessoryType::Checkmark: size = kCheckmarkSize; break;
        default: return CGRectZero;
    }
    CGRect b = bounds();
    // In a 320×44 cell the chevron is at x = 320 − 15 − 8 = 297 and y = 22 − 6.5 = 15.5, with a
    // size of 8×13.
    return CGRectMake(CGRectGetMaxX(b) - kAccessoryTrailingMargin - size.width, CGRectGetMidY(b) - size.height / 2,
                      size.width, size.height);
}

void UITableViewCell::layoutSubviews() {
    UIView::layoutSubviews();
    CGRect b = bounds();
    if (backgroundView_) backgroundView_->setFrame(b);
    // Recomputed on every layout, so indentationWidth() reports the value from the last layout
    // pass.
    indentationWidth_ = editing_ && showsSelectionControl_ ? kEditingControlWidth : 0;
    // While editing, the accessory is hidden, so its trailing width goes back to the content.
    double trailing = editing_ ? 0 : accessoryWidth();
    CGRect content =
        CGRectMake(indentationWidth_, 0, std::max(0.0, b.size.width - indentationWidth_ - trailing), b.size.height);
    // Setting the frame only when it differs avoids relayout of the content view on every pass.
    if (contentView_->frame() != content) contentView_->setFrame(content);
    if (accessoryView_) {
        CGSize size = accessoryView_->frame().size;
        // The accessory view keeps its own size, is centred vertically, and sits 15 points from
        // the right edge.
        accessoryView_->setFrame(CGRectMake(b.size.width - kAccessoryTrailingMargin - size.width,
                                            (b.size.height - size.height) / 2, size.width, size.height));
        accessoryView_->setHidden(editing_);
    }
    // Labels live in contentView, so they are laid out in its coordinates with origin zero.
    layoutLabels(CGRectMake(0, 0, content.size.width, content.size.height));
}

void UITableViewCell::layoutLabels(CGRect content) {
    // The leading x is the separator inset's left value when it is positive, otherwise 15. The
    // right limit is 15 points before the content's end.
    double x = separatorInset_.left > 0 ? separatorInset_.left : 15;
    double right = content.size.width - 15;
    auto image = imageView_ ? imageView_->image() : nullptr;
    if (imageView_) {
        CGSize size = image ? image->size() : CGSizeZero;
        // The image view takes its image's size and is centred vertically. Without an image it is
        // zero-sized and x stays put. With a 30-wide image, the labels start at 15 + 30 + 15 = 60.
        imageView_->setFrame(CGRectMake(x, (content.size.height - size.height) / 2, size.width, size.height));
        if (image) x += size.width + 15;
    }
    double width = std::max(0.0, right - x);
    switch (style_) {
        case UITableViewCellStyle::Default:
            if (textLabel_) textLabel_->setFrame(CGRectMake(x, 0, width, content.size.height));
            break;
        case UITableViewCellStyle::Subtitle: {
            // Subtitle: both heights are measured at the available width, and the pair is centred
            // as one block. With a height of 44, title 20 and detail 15: top is 4.5 and the detail
            // starts at 24.5.
            double titleHeight = textLabel_ ? textLabel_->sizeThatFits(CGSize{width, 0}).height : 0;
            double detailHeight = detailTextLabel_ ? detailTextLabel_->sizeThatFits(CGSize{width, 0}).height : 0;
            double top = (content.size.height - titleHeight - detailHeight) / 2;
            if (textLabel_) textLabel_->setFrame(CGRectMake(x, top, width, titleHeight));
            if (detailTextLabel_) detailTextLabel_->setFrame(CGRectMake(x, top + titleHeight, width, detailHeight));
            break;
        }
        case UITableViewCellStyle::Value1: {
            // Value1: the title takes its natural width, capped at the available width. The detail
            // starts 8 points after the title and runs to the right limit.
            double titleWidth = textLabel_ ? std::min(width, textLabel_->sizeThatFits(CGSize{0, 0}).width) : 0;
            if (textLabel_) textLabel_->setFrame(CGRectMake(x, 0, titleWidth, content.size.height));
            double detailX = x + titleWidth + 8;
            if (detailTextLabel_)
                detailTextLabel_->setFrame(CGRectMake(detailX, 0, std::max(0.0, right - detailX), content.size.height));
            break;
        }
        case UITableViewCellStyle::Value2: {
            if (textLabel_) {
                // The alignment is forced on every layout, so any alignment set by a caller on a
                // Value2 title is overwritten.
                textLabel_->setTextAlignment(NSTextAlignment::Right);
                textLabel_->setFrame(CGRectMake(x, 0, kValue2TitleWidth, content.size.height));
            }
            // The detail starts 6 points after the fixed title column.
            double detailX = x + kValue2TitleWidth + 6;
            if (detailTextLabel_)
                detailTextLabel_->setFrame(CGRectMake(detailX, 0, std::max(0.0, right - detailX), content.size.height));
            break;
        }
    }
}
