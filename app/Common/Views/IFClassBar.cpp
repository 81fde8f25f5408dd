/*
 * Runs a scrollable row of category tabs. setTitles builds one IFClassSelectButton per title
 * inside a horizontal scroll view. The selection calls mark a button and animate the scroll so
 * that the button is centred as far as the content allows. setSelectedPosition scales neighbouring
 * tabs for a fractional position between tabs. Taps are reported through classButtonClick_ with
 * the button's tag. setBarStyle puts an optional background behind the scroll view.
 */
#include "IFClassBar.h"

#include <algorithm>
#include <cmath>

#include "Common/Logging.h"
#include "Common/ScreenOverlays.h"
#include "Common/Views/IFClassSelectButton.h"
#include "Common/Views/XPTouchEdgeScrollView.h"
#include "Foundation/Dispatch.h"
#include "Foundation/Numbers.h"
#include "Foundation/WeakBind.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UIScreen.h"

namespace {

constexpr double kHitAreaBelowBar = 15;
constexpr double kScrollDuration = 0.3;
constexpr double kScrollToVisibleDelay = 0.5;

uint32_t opaquePixel(uint32_t rgb) { return 0xFF000000u | (rgb & 0xFFFFFFu); }

// `coverage` of `over` drawn on `under` (both opaque).
uint32_t blendPixel(uint32_t under, uint32_t over, double coverage) {
    // Alpha stays 0xFF and the loop mixes the three lower bytes, e.g. 0xF5 under 0xE9 at coverage
    // 0.5 gives 245 + (233 - 245) × 0.5 = 239.
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        double a = (under >> shift) & 0xFF;
        double b = (over >> shift) & 0xFF;
        out |= static_cast<uint32_t>(std::lround(a + (b - a) * coverage)) << shift;
    }
    return out;
}

}  // namespace

IFClassBar::IFClassBar(CGRect frame) : UIView(frame) {
    // Turned off so that the image background, which is taller than the bar, is not cut at the
    // bottom.
    setClipsToBounds(false);
    scrollView_ = std::make_shared<XPTouchEdgeScrollView>(bounds());
    scrollView_->setAlwaysBounceHorizontal(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    // The bottom inset of 15 matches kHitAreaBelowBar, which pointInside adds below the bar.
    scrollView_->setResponseInsets(UIEdgeInsetsMake(10, 0, 15, 0));
    addSubview(scrollView_);
}

void IFClassBar::layoutSubviews() {
    UIView::layoutSubviews();
    for (const auto& button : buttons_) XPLog(NSStringFromCGRect(button->frame()));
}

bool IFClassBar::pointInside(CGPoint point, const UIEvent* event) const {
    // frame is in the superview's coordinates, so the point is converted there before the test;
    // the area reaches 15 points below the bar.
    CGRect area = frame();
    area.size.height += kHitAreaBelowBar;
    return CGRectContainsPoint(area, convertPointToSuperview(point));
}

void IFClassBar::setBarStyle(int style) {
    barStyle_ = style;
    // Any previous background is removed first, so a style other than the two known ones leaves
    // the bar with no background.
    if (bgView_) bgView_->removeFromSuperview();
    bgView_ = nullptr;
    if (style == kBarStyleImage)
        bgView_ = makeImageBackground();
    else if (style == kBarStyleDrawn)
        bgView_ = makeDrawnBackground();
    if (bgView_) insertSubviewAtIndex(bgView_, 0);
}

std::shared_ptr<UIImageView> IFClassBar::makeImageBackground() const {
    CGSize size = bounds().size;
    auto background = UIImageView::create(CGRectMake(0, 0, size.width, size.height + ScreenOverlays::systemPixel(5.0)));
    if (auto image = UIImage::imageNamed("class_bar_bg.png"))
        background->setImage(image->resizableImageWithCapInsets(UIEdgeInsetsMake(0, 0, 40, 0)));
    return background;
}

// A light-grey fill with a 0.5-point line of 0xE9E9E9 centred on the top and on the bottom edge (half
// of each line falls outside the image).
std::shared_ptr<UIImageView> IFClassBar::makeDrawnBackground() const {
    CGSize size = bounds().size;
    auto background = UIImageView::create(CGRectMake(0, 0, size.width, size.height));
    double scale = UIScreen::mainScreen()->scale();
    int width = saturatingCast<int>(std::ceil(size.width * scale));
    int height = saturatingCast<int>(std::ceil(size.height * scale));
    // A zero, negative or oversized pixel size returns the view with no image.
    if (width <= 0 || height <= 0 || width > UIImage::kMaxPixelDimension || height > UIImage::kMaxPixelDimension)
        return background;
    const uint32_t fill = opaquePixel(0xF5F5F5);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
    // Half of the 0.5-point line lies inside the image, which is 0.25 points, so the coverage of
    // its pixel row is 0.25 × scale capped at 1: 0.5 at scale 2 and 0.75 at scale 3.
    const uint32_t edge = blendPixel(fill, opaquePixel(0xE9E9E9), std::min(1.0, 0.25 * scale));
    for (int x = 0; x < width; ++x) {
        pixels[static_cast<size_t>(x)] = edge;
        pixels[static_cast<size_t>(height - 1) * static_cast<size_t>(width) + static_cast<size_t>(x)] = edge;
    }
    background->setImage(std::make_shared<UIImage>(width, height, std::move(pixels), scale));
    return background;
}

void IFClassBar::setTitles(const std::vector<std::string>& titles) {
    titles_ = titles;
    auto oldTabs = scrollView_->subviews();
    for (const auto& view : oldTabs) view->removeFromSuperview();
    if (titles.empty()) return;

    buttons_.clear();
    double x = 0;
    int64_t index = 0;
    for (const auto& title : titles) {
        auto button = IFClassSelectButton::classSelectButtonWithTitle(title);
        // A title that yields no button is skipped without using up an index, so each tag equals
        // the button's position in buttons_.
        if (!button) continue;
        CGSize size = button->frame().size;
        button->setFrame(CGRectMake(x, (bounds().size.height - size.height) * 0.5, size.width, size.height));
        button->setTag(index);
        scrollView_->addSubview(button);
        buttons_.push_back(button);
        button->setResponseInsets(UIEdgeInsetsMake(10, 10, 10, 10));
        button->addTarget(weakBind(this,
                                   [](IFClassBar& self, UIControl& control) {
                                       if (auto* tab = dynamic_cast<IFClassSelectButton*>(&control))
                                           self.buttonClicked(*tab);
                                   }),
                          UIControlEventTouchUpInside);
        // Buttons sit edge to edge, so the content width ends up as the sum of their widths.
        x += size.width;
        ++index;
    }
    scrollView_->setContentSize(CGSizeMake(x, scrollView_->bounds().size.height));
    scrollView_->setContentOffset(CGPointZero, false);
}

std::shared_ptr<IFClassSelectButton> IFClassBar::buttonAt(int64_t index) const {
    // Any index outside buttons_ gives nullptr, which the callers treat as nothing to do.
    if (index < 0 || index >= static_cast<int64_t>(buttons_.size())) return nullptr;
    return buttons_[static_cast<size_t>(index)];
}

CGPoint IFClassBar::scrollTargetOfButton(const IFClassSelectButton& button) const {
    double visibleWidth = scrollView_->bounds().size.width;
    // Centres the button, clamped to the content. With 320 visible, 800 of content and a centre at
    // 700, the target of 540 is cut to 480; a centre at 100 gives -60 and then 0.
    double target = button.center().x - visibleWidth * 0.5;
    double farthest = scrollView_->contentSize().width - visibleWidth;
    if (target > farthest) target = farthest;
    return CGPointMake(std::max(target, 0.0), 0);
}

void IFClassBar::animateScrollToButton(const IFClassSelectButton& button, std::function<void(bool)> completion) {
    CGPoint target = scrollTargetOfButton(button);
    auto scrollView = scrollView_;
    UIView::animateWithDuration(
        kScrollDuration, [scrollView, target] { scrollView->setContentOffset(target, false); }, std::move(completion));
}

void IFClassBar::setSelectedIndex(int index) {
    selectedIndex_ = index;
    auto button = buttonAt(index);
    // While an animation runs, canScroll_ is false: the index is still stored, but no new scroll
    // starts until the completion sets the flag back.
    if (!button || !canScroll_) return;
    canScroll_ = false;
    animateScrollToButton(*button, weakBind(this, [](IFClassBar& self, bool) { self.canScroll_ = true; }));
}

void IFClassBar::selectAtIndex(int index) {
    if (auto previous = buttonAt(selectedIndex_)) previous->setIsSelected(false);
    selectedIndex_ = index;
    auto button = buttonAt(index);
    if (!button) return;
    button->setIsSelected(true);
    // The delayed scroll reads selectedIndex_ when it fires, so after quick taps it goes to the
    // latest selection.
    dispatch_after(kScrollToVisibleDelay, dispatch_get_main_queue(), weakBind(this, &IFClassBar::scrollBtnToVisible));
}

void IFClassBar::scrollBtnToVisible() {
    if (auto button = buttonAt(selectedIndex_)) animateScrollToButton(*button, nullptr);
}

void IFClassBar::setSelectedPosition(float position) {
    // E.g. with tab 2 selected at position 2.3, tab 3 gets 0.3 and tab 2 gets 0.7; at 1.6, tab 1
    // gets 0.4 and tab 2 gets 0.6; at exactly 2, nothing changes.
    float offset = position - static_cast<float>(selectedIndex_);
    if (offset > 0) {
        // Widening to int64_t keeps index + 1 from overflowing int.
        if (auto next = buttonAt(int64_t{selectedIndex_} + 1)) next->setSelectScale(offset);
        if (auto current = buttonAt(selectedIndex_)) current->setSelectScale(1 - offset);
    } else if (offset < 0) {
        if (selectedIndex_ >= 1) {
            if (auto previous = buttonAt(int64_t{selectedIndex_} - 1)) previous->setSelectScale(-offset);
        }
        if (auto current = buttonAt(selectedIndex_)) current->setSelectScale(1 + offset);
    }
}

void IFClassBar::buttonClicked(const IFClassSelectButton& button) {
    // A tap on the selected tab does nothing. A tap changes no state here and only reports the
    // tag.
    if (button.tag() != selectedIndex_ && classButtonClick_) classButtonClick_(button.tag());
}
