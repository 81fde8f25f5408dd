/*
 * Builds a navigation bar's subviews from its top item: left items or a back button, right items,
 * and a centred title label or title view. setItems rebuilds at once; itemsDidChange only marks
 * the bar and defers the rebuild to layoutSubviews, which also rebuilds whenever the width
 * changes. Each rebuild removes every subview and recreates the buttons. Colours and fonts come
 * first from the item or bar's own settings, then from appearance proxies, then from fixed
 * defaults.
 */
#include "UINavigationBar.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "UIAppearance.h"
#include "UIBarButtonItem.h"
#include "UIBarHeights.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UILabel.h"
#include "UINavigationItem.h"

namespace {
constexpr double kSideMargin = 8;
constexpr double kButtonWidth = 60;
// The back button is as wide as its arrow and title, but never narrower than a finger.
constexpr double kMinimumBackButtonWidth = 44;

// Title attributes the app set on an appearance proxy: the one of the class inside `container` first,
// then the one of all its instances.
std::optional<UITextAttributes> appearanceAttributes(const std::string& className, const std::string& container = "") {
    if (!container.empty())
        if (auto proxy = UIAppearance::existingAppearance(className, container))
            if (auto attributes = proxy->titleTextAttributes()) return attributes;
    if (auto proxy = UIAppearance::existingAppearance(className))
        if (auto attributes = proxy->titleTextAttributes()) return attributes;
    return std::nullopt;
}

// The back arrow: a chevron 12 × 21 points (scale 2) in the colour, its strokes antialiased.
std::shared_ptr<UIImage> backChevronImage(const UIColor& color) {
    // The bitmap is twice the point size because the image is made at scale 2.
    constexpr int kWidth = 24, kHeight = 42;
    constexpr double kHalfStroke = 1.6;
    const CGPoint tip{4, 21}, top{21, 4}, bottom{21, 38};
    auto distanceToSegment = [](CGPoint p, CGPoint a, CGPoint b) {
        double dx = b.x - a.x, dy = b.y - a.y;
        // The projection onto the segment is clamped to [0, 1], so points beyond an end measure to
        // that end.
        double t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
    };
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth * kHeight), 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            CGPoint p{x + 0.5, y + 0.5};
            double d = std::min(distanceToSegment(p, tip, top), distanceToSegment(p, tip, bottom));
            // Coverage is full within 1.1 pixels of the stroke's centre line and fades to zero at
            // 2.1; at d = 1.6 it is 0.5. It is then scaled by the colour's alpha.
            double coverage = std::clamp(kHalfStroke + 0.5 - d, 0.0, 1.0) * color.alpha();
            auto channel = [coverage](double c) { return static_cast<uint32_t>(std::lround(c * coverage * 255)); };
            // Each channel is scaled by coverage, with alpha in the top byte (the alpha channel is
            // 1 × coverage).
            pixels[static_cast<size_t>(y * kWidth + x)] = (channel(1) << 24) | (channel(color.red()) << 16) |
                                                          (channel(color.green()) << 8) | channel(color.blue());
        }
    }
    return std::make_shared<UIImage>(kWidth, kHeight, std::move(pixels), 2);
}

std::string backTitleFor(const UINavigationItem& previous) {
    // A back item's title is used whenever it is set, even an empty one.
    if (auto back = previous.backBarButtonItem())
        if (back->title()) return *back->title();
    return previous.title().empty() ? "Back" : previous.title();
}
}  // namespace

UINavigationBar::UINavigationBar(CGRect frame) : UIView(frame) { setBackgroundColor(UIColor::colorWithWhite(0.97, 1)); }

void UINavigationBar::setItems(std::vector<std::shared_ptr<UINavigationItem>> items) {
    items_ = std::move(items);
    rebuild();
}

void UINavigationBar::itemsDidChange() {
    needsRebuild_ = true;
    setNeedsLayout();
}

std::shared_ptr<UINavigationItem> UINavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void UINavigationBar::setBarTintColor(std::shared_ptr<UIColor> color) {
    barTintColor_ = color;
    // A null tint leaves the current background in place.
    if (color) setBackgroundColor(std::move(color));
}

void UINavigationBar::layoutSubviews() {
    UIView::layoutSubviews();
    if (needsRebuild_ || bounds().size.width != builtWidth_) rebuild();
}

// The colour of back arrows and item images: the one the app set for all navigation bars, else the view's.
std::shared_ptr<UIColor> UINavigationBar::barTintColorForItems() const {
    if (auto proxy = UIAppearance::existingAppearance("UINavigationBar"))
        if (auto tint = proxy->tintColor()) return tint;
    return tintColor();
}

std::shared_ptr<UIButton> UINavigationBar::makeItemButton(const UIBarButtonItem& item) const {
    auto button = UIButton::create();
    auto attributes = appearanceAttributes("UIBarButtonItem", "UINavigationBar");
    button->setTitle(item.title(), UIControlStateNormal);
    // The title colour comes from the item's tint, then the appearance's foreground colour, then
    // the bar's tint.
    auto color = item.tintColor() ? item.tintColor() : attributes ? attributes->foregroundColor : nullptr;
    button->setTitleColor(color ? color : barTintColorForItems(), UIControlStateNormal);
    if (attributes && attributes->font) button->titleLabel()->setFont(attributes->font);
    if (item.image()) button->setImage(item.image(), UIControlStateNormal);
    // An image-only item measures no title, so its width stays 60 unless set explicitly.
    double titleWidth = item.title() && !item.title()->empty() ? button->sizeThatFits({0, 0}).width : 0;
    double itemWidth = item.width() > 0 ? item.width() : std::max(kButtonWidth, titleWidth);
    button->setFrame(CGRectMake(0, 0, itemWidth, UIBarHeight));
    return button;
}

// Places bar button items from one side inwards; returns the x reached (from that side).
double UINavigationBar::placeItems(const std::vector<std::shared_ptr<UIBarButtonItem>>& items, bool leftSide) {
    double width = bounds().size.width;
    double cursor = kSideMargin;
    for (const auto& item : items) {
        // Null items are skipped without taking any room.
        if (!item) continue;
        std::shared_ptr<UIView> view = item->customView();
        if (!view) {
            auto button = makeItemButton(*item);
            item->addShowingControl(button);
            // The target holds the item weakly, so the button does not keep it alive.
            std::weak_ptr<UIBarButtonItem> weakItem = item;
            button->addTarget(
                [weakItem](UIControl&) {
                    if (auto strong = weakItem.lock()) strong->performAction();
                },
                UIControlEventTouchUpInside);
            view = button;
        }
        // Custom views keep their own size. Two 60-wide buttons on one side return 8 + 68 + 68 =
        // 144.
        CGSize size = view->frame().size;
        double x = leftSide ? cursor : width - cursor - size.width;
        view->setFrame(CGRectMake(x, UIStatusBarHeight + (UIBarHeight - size.height) / 2, size.width, size.height));
        addSubview(view);
        cursor += size.width + kSideMargin;
    }
    return cursor;
}

// The back button: the arrow in the bar's tint, then the previous item's title (often empty).
void UINavigationBar::placeBackButton(const UINavigationItem& previous) {
    // The 80-point starting width is replaced below once the title is measured.
    backButton_ = UIButton::create(CGRectMake(kSideMargin, UIStatusBarHeight, kButtonWidth + 20, UIBarHeight));
    auto tint = barTintColorForItems();
    backButton_->setImage(backChevronImage(tint ? *tint : *UIColor::blackColor()), UIControlStateNormal);
    backButton_->setTitle(backTitleFor(previous), UIControlStateNormal);
    auto attributes = appearanceAttributes("UIBarButtonItem", "UINavigationBar");
    backButton_->setTitleColor(attributes && attributes->foregroundColor ? attributes->foregroundColor : tint,
                               UIControlStateNormal);
    if (attributes && attributes->font) backButton_->titleLabel()->setFont(attributes->font);
    backButton_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::Left);
    backButton_->setTitleEdgeInsets(UIEdgeInsets{0, 6, 0, 0});
    CGRect frame = backButton_->frame();
    // Adds the 6-point title inset to the fitted width, and never goes under 44.
    frame.size.width = std::max(kMinimumBackButtonWidth, backButton_->sizeThatFits({0, 0}).width + 6);
    backButton_->setFrame(frame);
    std::weak_ptr<UINavigationBar> weakSelf = std::static_pointer_cast<UINavigationBar>(shared_from_this());
    backButton_->addTarget(
        [weakSelf](UIControl&) {
            auto self = weakSelf.lock();
            if (self && self->backAction_) {
                // The action is copied before it runs, so replacing backAction_ during the call
                // does not destroy it.
                auto action = self->backAction_;
                action();
            }
        },
        UIControlEventTouchUpInside);
    addSubview(backButton_);
}

void UINavigationBar::rebuild() {
    needsRebuild_ = false;
    builtWidth_ = bounds().size.width;
    // Iterates over a copy because removeFromSuperview changes the subview list.
    for (auto& subview : std::vector<std::shared_ptr<UIView>>(subviews())) subview->removeFromSuperview();
    titleLabel_.reset();
    backButton_.reset();
    auto top = topItem();
    if (!top) return;
    double width = bounds().size.width;

    double left = kSideMargin;
    // Left items take the place of the back button, which needs a previous item and
    // hidesBackButton unset.
    if (!top->leftBarButtonItems().empty()) {
        left = placeItems(top->leftBarButtonItems(), true);
    } else if (auto previous = backItem(); previous && !top->hidesBackButton()) {
        placeBackButton(*previous);
        left = CGRectGetMaxX(backButton_->frame()) + kSideMargin;
    }
    double right = placeItems(top->rightBarButtonItems(), false);

    if (auto titleView = top->titleView()) {
        placeTitleView(*titleView, left, right);
        addSubview(titleView);
        return;
    }
    // Insetting both sides by the larger margin keeps the title centred on the bar. At width 320
    // with left 96 and right 8, the label is 128 wide at x 96.
    double inset = std::max(left, right);
    titleLabel_ = UILabel::create(CGRectMake(inset, UIStatusBarHeight, std::max(0.0, width - 2 * inset), UIBarHeight));
    titleLabel_->setText(top->title());
    titleLabel_->setTextAlignment(NSTextAlignment::Center);
    auto attributes = appearanceAttributes("UINavigationBar");
    auto font = titleFont_ ? titleFont_ : attributes && attributes->font ? attributes->font : nullptr;
    auto color = titleColor_                                 ? titleColor_
                 : attributes && attributes->foregroundColor ? attributes->foregroundColor
                                                             : nullptr;
    titleLabel_->setFont(font ? font : UIFont::boldSystemFontOfSize(17));
    titleLabel_->setTextColor(color ? color : UIColor::blackColor());
    addSubview(titleLabel_);
}

// A title view without a size of its own (a search bar made with a zero frame) takes the whole room
// between the left and the right items; one with a size is centred on the bar, moved inside that room
// when it would overlap an item.
void UINavigationBar::placeTitleView(UIView& titleView, double left, double right) {
    double width = bounds().size.width;
    double room = std::max(0.0, width - left - right);
    CGSize size = titleView.frame().size;
    // A view this bar sized before and nobody resized since still has no size of its own.
    bool filledBefore = filledTitleView_.lock().get() == &titleView && titleView.frame() == filledTitleViewFrame_;
    // A view this bar filled before is refitted, so the room it gets follows later width changes.
    bool fills = size.width <= 0 || size.height <= 0 || filledBefore;
    double x = left;
    if (fills) {
        double fitted = titleView.sizeThatFits({room, UIBarHeight}).height;
        // A fitted height above 0 and below the bar height is used; anything else takes the full
        // bar height.
        size = {room, fitted > 0 && fitted < UIBarHeight ? fitted : UIBarHeight};
    } else {
        size.width = std::min(size.width, room);
        // At width 320, with left 60 and room 252, a 200-wide view is centred at 60: clamp(60, 60,
        // 112).
        x = std::clamp((width - size.width) / 2, left, left + room - size.width);
    }
    CGRect frame = CGRectMake(x, UIStatusBarHeight + (UIBarHeight - size.height) / 2, size.width, size.height);
    titleView.setFrame(frame);
    // Only the view filled most recently is remembered, together with the frame it was given.
    filledTitleView_.reset();
    if (fills) {
        filledTitleView_ = std::dynamic_pointer_cast<UIView>(titleView.shared_from_this());
        filledTitleViewFrame_ = frame;
    }
}
