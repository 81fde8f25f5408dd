/*
 * Builds the "ProjectCell" nib in code: a prototype ProjectCell of the shared row height, with an
 * aspect-filled picture and two labels in its content view and the outlets pointed at them.
 * registerProjectCellNib installs this builder under the nib name. registerProjectCellNibOnTable
 * makes sure the builder is installed, then hands the nib to a table under a reuse identifier.
 */
#include "Common/ProjectList/ProjectCellNib.h"

#include "Common/ProjectList/ProjectCell.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/PrototypeCell.h"
#include "Common/Views/XPImageView.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UILabel.h"
#include "UIKit/UINib.h"
#include "UIKit/UITableView.h"

namespace {

constexpr double kCellWidth = PrototypeCell::kWidth;
constexpr double kProjectCellMargin = 15;
constexpr CGRect kPictureFrame{{kProjectCellMargin, 10}, {80, 60}};
// The text column starts after the margin, the 80-point picture and a 10-point gap: 15 + 80 + 10 =
// 105.
constexpr double kProjectTextLeft = kProjectCellMargin + 80 + 10;
// The labels get kCellWidth − 105 − 15, which keeps a right margin equal to the picture's left
// margin.
constexpr double kProjectTextWidth = kCellWidth - kProjectTextLeft - kProjectCellMargin;

std::shared_ptr<UILabel> makeCellLabel(CGRect frame, double fontSize, int lines) {
    auto label = UILabel::create(frame);
    label->setFont(defaultFont(fontSize));
    label->setNumberOfLines(lines);
    // Flexible width lets the labels stretch to the table's real width, since the frames are laid
    // out for the prototype width.
    label->setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
    return label;
}

UINib::Objects buildProjectCell(const std::shared_ptr<NSObject>&) {
    auto cell = PrototypeCell::make<ProjectCell>(ProjectCell::kReuseIdentifier, projectCellHeight);

    auto picture = XPImageView::create(kPictureFrame);
    picture->setContentMode(UIViewContentMode::ScaleAspectFill);
    // The title spans 12 to 32 and the summary 36 to 70, ending level with the picture's bottom
    // (10 + 60) inside the 80-point row.
    auto title = makeCellLabel(CGRectMake(kProjectTextLeft, 12, kProjectTextWidth, 20), 15, 1);
    auto summary = makeCellLabel(CGRectMake(kProjectTextLeft, 36, kProjectTextWidth, 34), 13, 2);

    auto content = cell->contentView();
    content->addSubview(picture);
    content->addSubview(title);
    content->addSubview(summary);
    // The outlets are plain pointers; the views are kept alive as subviews of the content view.
    cell->imageV = picture.get();
    cell->titleL = title.get();
    cell->textL = summary.get();
    return {cell};
}

}  // namespace

void registerProjectCellNib() { UINib::registerNib(ProjectCell::kNibName, buildProjectCell); }

void registerProjectCellNibOnTable(UITableView& tableView, const std::string& reuseIdentifier) {
    if (!UINib::hasNibNamed(ProjectCell::kNibName)) registerProjectCellNib();
    // When no nib of that name can be found, nothing is registered on the table.
    if (auto nib = UINib::nibWithName(ProjectCell::kNibName, NSBundle::mainBundle()))
        tableView.registerNib(nib, reuseIdentifier);
}
