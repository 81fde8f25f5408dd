/*
 * Builds a bottom sheet of share platforms: a header label and a grid of tiles share one box, and
 * a cancel button sits in a box of its own below it. The constructor creates every view once and
 * binds each tile to the platform it stands for. sizeThatFits and layoutSubviews then derive all
 * geometry from the tile count, four tiles to a row. A fixed table gives each known platform its
 * title, icon text and colour, and an unknown name falls back to the raw name and a gray icon.
 */
#include "SDK/ShareSheetView.h"

#include <cmath>

#include "UIKit/UIAlertPanelParts.h"
#include "UIKit/UIButton.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"

namespace {

constexpr double kShareHeaderHeight = 40;
constexpr double kShareTileHeight = 92;
constexpr double kShareGridPadding = 8;
constexpr double kShareIconSize = 52;
// A tile's column and row come from its index, by remainder and division by this count.
constexpr size_t kShareTilesPerRow = 4;

struct PlatformLook {
    const char* name;
    const char* title;
    const char* glyph;
    double red, green, blue;
};

// Names are matched by exact, case-sensitive comparison; a name absent from this table gets the
// fallbacks in makeIcon and displayName.
const PlatformLook kLooks[] = {
    {"sina", "新浪微博", "微博", 0.90, 0.22, 0.20},
    {"wxsession", "微信好友", "微信", 0.16, 0.71, 0.24},
    {"wxtimeline", "微信朋友圈", "朋友圈", 0.38, 0.74, 0.27},
    {"qq", "QQ", "QQ", 0.12, 0.60, 0.95},
    {"qzone", "QQ空间", "空间", 0.98, 0.73, 0.10},
    {"email", "邮件", "邮件", 0.30, 0.55, 0.95},
    {"sms", "短信", "短信", 0.22, 0.78, 0.40},
};

const PlatformLook* lookOf(const std::string& platformName) {
    for (const auto& look : kLooks)
        if (platformName == look.name) return &look;
    return nullptr;
}

// A rounded square in the platform's colour with its short name on it.
std::shared_ptr<UIView> makeIcon(const std::string& platformName) {
    const PlatformLook* look = lookOf(platformName);
    auto icon = UIView::create(CGRectMake(0, 0, kShareIconSize, kShareIconSize));
    // The icon covers the top of the tile, so it ignores touches and a tap on it reaches the tile
    // button underneath.
    icon->setUserInteractionEnabled(false);
    icon->setCornerRadius(12);
    icon->setBackgroundColor(look ? UIColor::create(look->red, look->green, look->blue) : UIColor::grayColor());
    auto glyph = UILabel::create(icon->bounds());
    // Without a known look, the icon shows the start of the platform name.
    glyph->setText(look ? look->glyph : platformName.substr(0, 1));
    glyph->setFont(UIFont::boldSystemFontOfSize(14));
    glyph->setTextColor(UIColor::whiteColor());
    glyph->setTextAlignment(NSTextAlignment::Center);
    icon->addSubview(glyph);
    return icon;
}

}  // namespace

ShareSheetView::ShareSheetView(const std::vector<std::string>& platforms,
                               std::function<void(const std::string&)> choose, std::function<void()> cancel) {
    group_ = UIAlertPanelParts::makeBox();
    addSubview(group_);
    header_ = UIAlertPanelParts::makeRow();
    headerLabel_ =
        UIAlertPanelParts::makeLabel("分享到", UIFont::systemFontOfSize(13), UIAlertPanelParts::secondaryTextColor());
    header_->addSubview(headerLabel_);
    group_->addSubview(header_);
    grid_ = UIAlertPanelParts::makeRow();
    group_->addSubview(grid_);
    for (const auto& platform : platforms) {
        // The choice may close the sheet: the tile keeps its own copy of what to call.
        auto tile = UIAlertPanelParts::makeButton(displayName(platform), UIFont::systemFontOfSize(12),
                                                  UIColor::darkGrayColor(), [choose, platform] {
                                                      if (choose) choose(platform);
                                                  });
        // The top inset of 64 (icon 52 plus 12) pushes the tile's title below the icon, which
        // layoutSubviews places 8 points from the tile's top, ending at 60.
        tile->setContentEdgeInsets({kShareIconSize + 12, 0, 4, 0});
        // icons_ and tiles_ grow together, so entry i of one belongs to entry i of the other;
        // layoutSubviews relies on this pairing.
        icons_.push_back(makeIcon(platform));
        tile->addSubview(icons_.back());
        tiles_.push_back(tile);
        grid_->addSubview(tile);
    }
    cancelBox_ = UIAlertPanelParts::makeBox();
    cancelButton_ = UIAlertPanelParts::makeButton("取消", UIFont::boldSystemFontOfSize(20),
                                                  UIAlertPanelParts::actionColor(), std::move(cancel));
    cancelBox_->addSubview(cancelButton_);
    addSubview(cancelBox_);
}

std::string ShareSheetView::displayName(const std::string& platformName) {
    const PlatformLook* look = lookOf(platformName);
    return look ? look->title : platformName;
}

// Rounds up: 7 tiles give (7 + 3) / 4 = 2 rows, 8 give 2, 9 give 3, and no tiles give 0.
size_t ShareSheetView::rowCount() const { return (tiles_.size() + kShareTilesPerRow - 1) / kShareTilesPerRow; }

double ShareSheetView::gridHeight() const {
    // With 7 tiles this is 2 × 92 + 2 × 8 = 200 points; with none, only the padding of 16 remains.
    return static_cast<double>(rowCount()) * kShareTileHeight + 2 * kShareGridPadding;
}

CGSize ShareSheetView::sizeThatFits(CGSize screenSize) const {
    // The box holds the 40-point header, a hairline and the grid; the shared sheet helper turns
    // this into the full sheet height, and the width is always the screen's.
    double group = kShareHeaderHeight + UIAlertPanelParts::kHairline + gridHeight();
    return {screenSize.width, UIAlertPanelParts::sheetHeight(group, true)};
}

void ShareSheetView::layoutSubviews() {
    UIView::layoutSubviews();
    double width = UIAlertPanelParts::sheetBoxWidth(bounds().size.width);
    header_->setFrame(CGRectMake(0, 0, width, kShareHeaderHeight));
    headerLabel_->setFrame(header_->bounds());
    // The grid sits under the header and hairline, the same stack sizeThatFits measures, so the
    // measured and laid-out heights agree only while both use these constants.
    grid_->setFrame(CGRectMake(0, kShareHeaderHeight + UIAlertPanelParts::kHairline, width, gridHeight()));
    double group = CGRectGetMaxY(grid_->frame());
    group_->setFrame(CGRectMake(UIAlertPanelParts::kSheetMargin, 0, width, group));
    // Flooring keeps four tiles within the box: a width of 303 gives tiles 75 wide, leaving 3
    // points at the right.
    double tileWidth = std::floor(width / kShareTilesPerRow);
    for (size_t i = 0; i < tiles_.size(); ++i) {
        double column = static_cast<double>(i % kShareTilesPerRow);
        // Index 5 lands in column 1, row 1, at y = 8 + 92 = 100.
        double row = static_cast<double>(i / kShareTilesPerRow);
        tiles_[i]->setFrame(
            CGRectMake(column * tileWidth, kShareGridPadding + row * kShareTileHeight, tileWidth, kShareTileHeight));
        // Centres the icon in its tile: a 75-wide tile puts it at x = (75 − 52) / 2 = 11.5.
        icons_[i]->setFrame(CGRectMake((tileWidth - kShareIconSize) / 2, 8, kShareIconSize, kShareIconSize));
    }
    // The cancel box is placed from the group's bottom edge and the shared box width.
    UIAlertPanelParts::placeSheetCancelBox(*cancelBox_, *cancelButton_, group, width);
}
