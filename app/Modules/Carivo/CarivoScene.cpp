/*
 * Builds in code the Carivo tab's storyboard scene: a screen-sized view holding a grouped table
 * whose header is the donation summary and whose registered prototype is the menu row. makeView
 * wires the table and header into the owning CarivoViewController, which then drives them. The
 * header is laid out once at the table's starting width and follows later width changes through
 * its autoresizing masks. Its labels start with CarivoHeaderViewModel's placeholders, so the
 * header reads "--" until a summary arrives.
 */
#include "Modules/Carivo/CarivoScene.h"

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/PrototypeCell.h"
#include "Modules/Carivo/CarivoCommonCell.h"
#include "Modules/Carivo/CarivoHeaderView.h"
#include "Modules/Carivo/CarivoHeaderViewModel.h"
#include "Modules/Carivo/CarivoViewController.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITableView.h"

namespace {

// The header: the amount and the date on the theme red, the two counts side by side on white below.
constexpr double kSummaryHeight = 100;
// 156 − 100 leaves 56 points for the two counts under the red summary.
constexpr double kCountsHeight = CarivoScene::kHeaderHeight - kSummaryHeight;
constexpr double kMenuIconSize = 24;
constexpr double kCarivoMargin = 15;

// Adds a centred label that stretches with its parent's width and returns it, so callers can keep
// it as an outlet.
std::shared_ptr<UILabel> addCenteredLabel(UIView& parent, CGRect frame, std::shared_ptr<UIColor> color,
                                          std::shared_ptr<UIFont> font, const std::string& text) {
    auto label = makeLabel(std::move(color), std::move(font), NSTextAlignment::Center);
    label->setFrame(frame);
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    label->setText(text);
    parent.addSubview(label);
    return label;
}

// One half of the counts area: the figure over its caption.
std::shared_ptr<UILabel> addCount(UIView& header, double x, double width, UIViewAutoresizing margin,
                                  const std::string& placeholder, const std::string& caption) {
    // Each half sits just below the summary and stretches with the header; the caller's margin
    // flag keeps the left half on the left and the right half on the right.
    auto area = UIView::create(CGRectMake(x, kSummaryHeight, width, kCountsHeight));
    area->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | margin);
    header.addSubview(area);
    // The figure at y 9 and the caption at y 33 (ending at 49) fit within the 56-point area.
    auto figure =
        addCenteredLabel(*area, CGRectMake(0, 9, width, 22), AppTheme::themeColor(), defaultFont(18), placeholder);
    addCenteredLabel(*area, CGRectMake(0, 33, width, 16), AppTheme::lightTextColor(), defaultFont(12), caption);
    return figure;
}

std::shared_ptr<CarivoHeaderView> makeHeaderView(double width) {
    auto header = std::make_shared<CarivoHeaderView>(CGRectMake(0, 0, width, CarivoScene::kHeaderHeight));
    header->setBackgroundColor(UIColor::whiteColor());
    // Default-constructed, so it holds only the placeholder texts.
    const CarivoHeaderViewModel placeholders;

    auto summary = UIView::create(CGRectMake(0, 0, width, kSummaryHeight));
    summary->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    summary->setBackgroundColor(AppTheme::themeColor());
    header->addSubview(summary);
    const auto paleWhite = colorWithHexValue(0xFFFFFF, 0.8);
    addCenteredLabel(*summary, CGRectMake(0, 14, width, 16), paleWhite, defaultFont(13), "累计善款");
    // The outlet keeps a raw pointer; the label stays alive because the summary view holds it as a
    // subview.
    header->totalPriceL = addCenteredLabel(*summary, CGRectMake(0, 34, width, 34), UIColor::whiteColor(), boldFont(28),
                                           placeholders.totalPrice)
                              .get();
    header->lastUpdateDateLL = addCenteredLabel(*summary, CGRectMake(0, 72, width, 16), paleWhite, defaultFont(12),
                                                placeholders.lastUpdateDate)
                                   .get();

    // The right half takes width − half so the two halves always add up to the full width.
    const double half = width / 2;
    header->projectCountL =
        addCount(*header, 0, half, UIViewAutoresizingFlexibleRightMargin, placeholders.projectCount, "公益项目").get();
    header->totalPaymentCountL = addCount(*header, half, width - half, UIViewAutoresizingFlexibleLeftMargin,
                                          placeholders.totalPaymentCount, "爱心捐款")
                                     .get();
    // Starts 12 points below the summary and is 56 − 24 = 32 points tall, so it is centred
    // vertically in the counts area; flexible margins on both sides keep it in the middle.
    auto divider = UIView::create(CGRectMake(half, kSummaryHeight + 12, AppTheme::commonLineW(), kCountsHeight - 24));
    divider->setAutoresizingMask(UIViewAutoresizingFlexibleLeftMargin | UIViewAutoresizingFlexibleRightMargin);
    divider->setBackgroundColor(AppTheme::defaultLineColor());
    header->addSubview(divider);
    return header;
}

// Icon at the left, title beside it, subtitle at the right edge, all centred vertically.
std::shared_ptr<UITableViewCell> makeCommonCell(const std::string& reuseIdentifier) {
    // PrototypeCell makes the CarivoCommonCell with the given identifier and row height; the
    // subviews are then added to its contentView.
    auto cell = PrototypeCell::make<CarivoCommonCell>(reuseIdentifier, CarivoCommonCell::cellHeight);
    auto content = cell->contentView();

    auto icon = std::make_shared<UIImageView>(CGRectZero);
    content->addSubview(icon);
    Layout::pinEdgeToSuperview(icon, LayoutEdge::Left, kCarivoMargin);
    Layout::alignAxisToSuperview(icon, LayoutAxis::CenterY);
    Layout::setDimensions(icon, CGSizeMake(kMenuIconSize, kMenuIconSize));

    auto title = makeLabel(AppTheme::darkTextColor(), defaultFont(15), NSTextAlignment::Left, true);
    content->addSubview(title);
    // The title's left edge follows the icon's right edge with a 10-point gap, so it moves with
    // the icon.
    Layout::pinEdge(title, LayoutEdge::Left, LayoutEdge::Right, icon, 10);
    Layout::alignAxisToSuperview(title, LayoutAxis::CenterY);

    auto subTitle = makeLabel(AppTheme::lightTextColor(), defaultFont(13), NSTextAlignment::Right, true);
    content->addSubview(subTitle);
    Layout::pinEdgeToSuperview(subTitle, LayoutEdge::Right, kCarivoMargin);
    Layout::alignAxisToSuperview(subTitle, LayoutAxis::CenterY);

    // The cell's outlets point at views its content view holds, so they live as long as the cell.
    cell->imageV = icon.get();
    cell->titleL = title.get();
    cell->subTitleL = subTitle.get();
    // Called by hand because no nib is loaded; it applies the label colours and the table edge the
    // cell expects.
    cell->awakeFromNib();
    return cell;
}

}  // namespace

std::shared_ptr<UIViewController> CarivoScene::makeController() { return std::make_shared<CarivoViewController>(); }

std::shared_ptr<UIView> CarivoScene::makeView(const std::shared_ptr<UIViewController>& owner) {
    // The view starts at screen size; the table and header then derive their widths from it.
    auto view = UIView::create(UIScreen::mainScreen()->bounds());
    auto table = std::make_shared<UITableView>(view->bounds(), UITableViewStyle::Grouped);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    table->setBackgroundColor(AppTheme::defaultViewColor());
    view->addSubview(table);
    auto header = makeHeaderView(table->bounds().size.width);
    table->setTableHeaderView(header);
    // The table builds each CarivoCommonCell through makeCommonCell when it has none to reuse.
    table->registerClass(makeCommonCell, CarivoCommonCell::kReuseIdentifier);
    // Only a CarivoViewController owner gets the outlets; any other owner just receives the view.
    if (auto screen = std::dynamic_pointer_cast<CarivoViewController>(owner)) {
        screen->tableView = table;
        screen->headerView = header;
    }
    return view;
}
