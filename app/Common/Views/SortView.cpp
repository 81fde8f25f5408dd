/*
 * Builds the sort bar from a list of titles, lays its buttons out in equal columns with separators
 * between them, and moves the highlight when the owner sets selectedIndex. A tap only reports the
 * button's tag through clickCallBack; the highlight changes only when the owner then calls
 * setSelectedIndex.
 */
#include "SortView.h"

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/SortButton.h"
#include "Foundation/WeakBind.h"
#include "UIKit/UIScreen.h"

namespace {

constexpr double kSortTitleFontSize = 14;
constexpr double kArrowSpace = 3;
constexpr long kSortSeparatorColor = 0xC4C4C4;

}  // namespace

SortView::SortView(CGRect frame) : UIView(frame) { setBackgroundColor(AppTheme::defaultViewColor()); }

void SortView::configure(const std::vector<std::string>& titles) {
    auto oldViews = subviews();
    // Every subview is removed, not only the buttons and lines made here.
    for (const auto& view : oldViews) view->removeFromSuperview();
    buttons_.clear();
    lines_.clear();

    for (size_t i = 0; i < titles.size(); ++i) {
        auto button = std::make_shared<SortButton>();
        button->setTitleFont(defaultFont(kSortTitleFontSize));
        button->setImageTextSpace(kArrowSpace);
        button->setTitle(titles[i], UIControlStateNormal);
        button->setIsHighLight(false);
        // The tag is the button's index, which buttonClick reports.
        button->setTag(static_cast<int64_t>(i));
        addSubview(button);
        buttons_.push_back(button);
        button->addTarget(weakBind(this,
                                   [](SortView& self, UIControl& control) {
                                       if (auto* sortButton = dynamic_cast<SortButton*>(&control))
                                           self.buttonClick(*sortButton);
                                   }),
                          UIControlEventTouchUpInside);
        // Separators go only between buttons: three titles give two lines.
        if (i + 1 < titles.size()) {
            auto line = UIView::create(CGRectZero);
            line->setBackgroundColor(colorWithHexValue(kSortSeparatorColor));
            addSubview(line);
            lines_.push_back(line);
        }
    }
}

void SortView::layoutSubviews() {
    UIView::layoutSubviews();
    if (buttons_.empty()) return;
    CGSize size = bounds().size;
    double width = size.width / static_cast<double>(buttons_.size());
    for (size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setFrame(CGRectMake(static_cast<double>(i) * width, 0, width, size.height));
    // Separators are one device pixel wide (0.5 points at scale 2) and end at each column's right
    // edge, 10 points short of the top and bottom. For example, with 300 points and three buttons
    // they sit at 100 − pixel and 200 − pixel.
    double pixel = 1 / UIScreen::mainScreen()->scale();
    for (size_t j = 0; j < lines_.size(); ++j)
        lines_[j]->setFrame(CGRectMake(static_cast<double>(j + 1) * width - pixel, kSeparatorInset, pixel,
                                       size.height - 2 * kSeparatorInset));
}

void SortView::setSelectedIndex(int64_t index) {
    selectedIndex_ = index;
    if (index < 0 || index >= static_cast<int64_t>(buttons_.size())) return;
    // The previous button is held weakly, so this reference does not keep alive a button dropped
    // by configure.
    if (auto previous = currentSelectedButton_.lock()) previous->setIsHighLight(false);
    auto button = buttons_[static_cast<size_t>(index)];
    button->setIsHighLight(true);
    currentSelectedButton_ = button;
}

void SortView::buttonClick(const SortButton& button) {
    if (clickCallBack_) clickCallBack_(button.tag());
}
