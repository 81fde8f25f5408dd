#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIKit/UIView.h"

class UIButton;
class UILabel;

// The share service's sheet: "分享到" over a grid of the offered platforms (an icon and the platform's
// name each, four to a row) in one box, and "取消" in a box of its own under it, presented along the
// bottom of the screen like an action sheet. A tap on a platform hands its name to `choose`; "取消" calls
// `cancel`.
class ShareSheetView : public UIView {
public:
    ShareSheetView(const std::vector<std::string>& platforms, std::function<void(const std::string&)> choose,
                   std::function<void()> cancel);

    // The name a person reads under a platform's icon (the platform's own name when it is not known).
    static std::string displayName(const std::string& platformName);

    CGSize sizeThatFits(CGSize screenSize) const override;
    void layoutSubviews() override;

private:
    size_t rowCount() const;
    double gridHeight() const;

    std::shared_ptr<UIView> group_;
    std::shared_ptr<UIView> header_;
    std::shared_ptr<UILabel> headerLabel_;
    std::shared_ptr<UIView> grid_;
    std::vector<std::shared_ptr<UIButton>> tiles_;
    std::vector<std::shared_ptr<UIView>> icons_;
    std::shared_ptr<UIView> cancelBox_;
    std::shared_ptr<UIButton> cancelButton_;
};
