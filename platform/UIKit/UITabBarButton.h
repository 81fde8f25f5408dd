#pragma once
#include <memory>

#include "UIButton.h"

// The button a tab bar shows for one item: the image centred above the title, the title centred in one
// line at the bottom. An image taller than the room above the title is scaled down to fit it.
class UITabBarButton : public UIButton {
public:
    static constexpr double kTitleFontSize = 10;
    static constexpr double kTopMargin = 4;
    static constexpr double kBottomMargin = 3;
    static constexpr double kImageTitleGap = 2;

    explicit UITabBarButton(CGRect frame = CGRectZero);

    CGRect imageRectForContentRect(CGRect contentRect) const override;
    CGRect titleRectForContentRect(CGRect contentRect) const override;
};
