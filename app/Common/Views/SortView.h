#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIKit/UIView.h"

class SortButton;

// The bar of equal-width title-and-arrow buttons above a project list, with hairline separators between
// them. selectedIndex highlights one button; a tap reports the button's index through clickCallBack.
class SortView : public UIView {
public:
    static constexpr double kSeparatorInset = 10;

    explicit SortView(CGRect frame = CGRectZero);

    int64_t selectedIndex() const { return selectedIndex_; }
    // Moves the highlight to the button at the index; an index outside the buttons is only stored.
    void setSelectedIndex(int64_t index);
    const std::function<void(int64_t)>& clickCallBack() const { return clickCallBack_; }
    void setClickCallBack(std::function<void(int64_t)> callback) { clickCallBack_ = std::move(callback); }

    // Rebuilds the buttons, one per title, highlighting none.
    void configure(const std::vector<std::string>& titles);
    void layoutSubviews() override;
    void buttonClick(const SortButton& button);

    const std::vector<std::shared_ptr<SortButton>>& buttons() const { return buttons_; }
    const std::vector<std::shared_ptr<UIView>>& lines() const { return lines_; }

private:
    int64_t selectedIndex_ = 0;
    std::function<void(int64_t)> clickCallBack_;
    std::vector<std::shared_ptr<SortButton>> buttons_;
    std::vector<std::shared_ptr<UIView>> lines_;
    std::weak_ptr<SortButton> currentSelectedButton_;
};
