/*
 * Builds the table footer once, sized from the main screen's width and the image's height; the
 * view is not resized if either changes later.
 */
#include "CommonTableFooterView.h"

#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UIScreen.h"

namespace {
constexpr double kVerticalMargin = 10;
}

std::shared_ptr<CommonTableFooterView> CommonTableFooterView::newInstance() {
    const double width = UIScreen::mainScreen()->bounds().size.width;
    auto image = UIImage::imageNamed("footer.png");
    const double imageHeight = image ? image->size().height : 0;

    auto footer = std::make_shared<CommonTableFooterView>(CGRectMake(0, 0, width, imageHeight + 2 * kVerticalMargin));
    // The image view covers the whole footer and centres the image without scaling it, which
    // leaves the two 10-point margins.
    auto imageView = std::make_shared<UIImageView>(footer->bounds());
    imageView->setImage(image);
    imageView->setContentMode(UIViewContentMode::Center);
    footer->addSubview(imageView);
    return footer;
}
