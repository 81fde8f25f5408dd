/*
 * Builds the filled form button either in code through newInstance or from a nib through
 * awakeFromNib, each giving a white title on a one-colour background image.
 */
#include "LightRedButton.h"

#include "Common/AppTheme.h"
#include "Common/ImageCache.h"
#include "UIKit/UIColor.h"
#include "UIKit/UILabel.h"

std::shared_ptr<LightRedButton> LightRedButton::newInstance(const std::string& title, std::shared_ptr<UIFont> font) {
    auto button = std::make_shared<LightRedButton>(CGRectZero);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    button->titleLabel()->setFont(std::move(font));
    button->setBackgroundImage(ImageCache::imageWithColor(AppTheme::themeColor()), UIControlStateNormal);
    return button;
}

void LightRedButton::awakeFromNib() {
    // The base wake-up runs first, so these colours replace whatever the nib set.
    UIButton::awakeFromNib();
    setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    setBackgroundImage(ImageCache::imageWithColor(AppTheme::lightTextColor()), UIControlStateNormal);
}
