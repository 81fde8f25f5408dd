/*
 * Builds the quick-login strip and routes its taps. create sizes the frame from the QQ image and
 * calls buildViews, which stacks the title over the separator and lays out one button per platform
 * below them. makeButton styles each button from lookOf and records its platform. A tap reaches
 * btnClick through a weak reference to the strip, and btnClick calls the closure that matches the
 * recorded platform.
 */
#include "Modules/Account/CommonThirdLoginView.h"

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Modules/Account/ThirdLoginButton.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

namespace {

constexpr double kTitleBandHeight = 20;
constexpr double kGapBelowTitle = 10;
constexpr double kSpaceBelowButtons = 20;
// A button is its image plus this much for the title.
constexpr double kButtonExtraHeight = 30;

struct PlatformLook {
    const char* image;
    const char* title;
};

// QQ leaves the switch and shares the final return, so any value other than WB or WX also gets the
// QQ look.
PlatformLook lookOf(ThirdLoginPlatform platform) {
    switch (platform) {
        case ThirdLoginPlatform::WB: return {"wb_login.png", "微博登录"};
        case ThirdLoginPlatform::WX: return {"wx_login.png", "微信登录"};
        case ThirdLoginPlatform::QQ: break;
    }
    return {"qq_login.png", "QQ登录"};
}

// A missing image counts as 0 high instead of failing.
double imageHeight(const std::shared_ptr<UIImage>& image) { return image ? image->size().height : 0; }

}  // namespace

std::shared_ptr<CommonThirdLoginView> CommonThirdLoginView::create(const std::vector<ThirdLoginPlatform>& platforms) {
    if (platforms.empty()) return nullptr;
    // Every button's height comes from the QQ image, whichever platforms are listed. With a
    // 50-high image the frame is 50 + 20 + 10 + 30 + 20 = 130 high.
    double buttonImageHeight = imageHeight(UIImage::imageNamed("qq_login.png"));
    auto strip = std::make_shared<CommonThirdLoginView>(CGRectMake(
        0, 0, 100, buttonImageHeight + kTitleBandHeight + kGapBelowTitle + kButtonExtraHeight + kSpaceBelowButtons));
    // Subviews that reach past the strip's frame stay visible.
    strip->setClipsToBounds(false);
    strip->buildViews(platforms);
    return strip;
}

void CommonThirdLoginView::buildViews(const std::vector<ThirdLoginPlatform>& platforms) {
    auto separatorImage = UIImage::imageNamed("login_sep.png");
    auto separator = UIImageView::create();
    separator->setImage(separatorImage);
    separator->setContentMode(UIViewContentMode::Center);
    addSubview(separator);

    auto title = makeLabel(AppTheme::darkTextColor(), defaultFont(13), NSTextAlignment::Center, true);
    title->setText("快速登录");
    title->setClipsToBounds(false);
    addSubview(title);

    std::vector<std::shared_ptr<UIView>> buttons;
    for (ThirdLoginPlatform platform : platforms) {
        auto button = makeButton(platform);
        addSubview(button);
        buttons.push_back(button);
    }

    Layout::pinEdgeToSuperview(separator, LayoutEdge::Top);
    Layout::alignAxisToSuperview(separator, LayoutAxis::CenterX);
    // The separator is as wide as its image (0 if the image is missing) and exactly as high as the
    // title band.
    Layout::setDimensions(separator, CGSizeMake(separatorImage ? separatorImage->size().width : 0, kTitleBandHeight));
    Layout::pinEdgeToSuperview(title, LayoutEdge::Leading);
    Layout::pinEdgeToSuperview(title, LayoutEdge::Top);
    Layout::pinEdgeToSuperview(title, LayoutEdge::Trailing);
    // The title spans the strip's width and ends where the separator ends, so both fill the same
    // 20-high band.
    Layout::pinEdge(title, LayoutEdge::Bottom, LayoutEdge::Bottom, separator);
    // One row over the whole width; the row's top and bottom insets place every button below the title
    // band and make it Q + 30 high within the strip's frame.
    Layout::distributeEqualWidths(buttons, 0,
                                  UIEdgeInsetsMake(kTitleBandHeight + kGapBelowTitle, 0, kSpaceBelowButtons, 0));
}

std::shared_ptr<ThirdLoginButton> CommonThirdLoginView::makeButton(ThirdLoginPlatform platform) {
    PlatformLook look = lookOf(platform);
    auto button = std::make_shared<ThirdLoginButton>();
    button->setImage(UIImage::imageNamed(look.image), UIControlStateNormal);
    button->setTitle(std::string(look.title), UIControlStateNormal);
    button->setTitleFont(defaultFont(13));
    button->setImageTextSpace(10);
    button->setTitleColor(AppTheme::darkTextColor(), UIControlStateNormal);
    button->platform = platform;
    // The strip owns the button and the button keeps this closure, so a strong capture would form
    // a cycle that never frees the strip.
    auto weakStrip = weakAs<CommonThirdLoginView>();
    button->addTarget(
        [weakStrip](UIControl& control) {
            auto strip = weakStrip.lock();
            // Only a ThirdLoginButton can report a platform; any other control is ignored.
            auto* tapped = dynamic_cast<ThirdLoginButton*>(&control);
            if (strip && tapped) strip->btnClick(*tapped);
        },
        UIControlEventTouchUpInside);
    return button;
}

void CommonThirdLoginView::btnClick(const ThirdLoginButton& button) {
    // A button without a platform, or a platform whose closure is unset, does nothing.
    if (!button.platform) return;
    switch (*button.platform) {
        case ThirdLoginPlatform::WB:
            if (wbLoginCallBack) wbLoginCallBack();
            break;
        case ThirdLoginPlatform::WX:
            if (wxLoginCallBack) wxLoginCallBack();
            break;
        case ThirdLoginPlatform::QQ:
            if (qqLoginCallBack) qqLoginCallBack();
            break;
    }
}
