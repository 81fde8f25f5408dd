/*
 * Styles a project row when it wakes from its nib and fills its picture and texts from a
 * ProjectCellModel. Layout margins are set only when the device's version text parses to 8.0.0 or
 * later.
 */
#include "Modules/Home/ProjectCell.h"

#include <array>
#include <cstdlib>

#include "Common/AppTheme.h"
#include "Common/Views/XPImageView.h"
#include "Common/Views/XPImageViewRequestor.h"
#include "Modules/Home/ProjectCellModel.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UILabel.h"

namespace {

// Major, minor and patch of a version text such as "8.4.1"; missing fields count as 0.
std::array<long, 3> versionFields(const std::string& version) {
    // Parsing stops at the first field that is not followed by a dot. For example, "8.4" gives 8,
    // 4, 0 and "9" gives 9, 0, 0.
    std::array<long, 3> fields{0, 0, 0};
    const char* cursor = version.c_str();
    for (long& field : fields) {
        char* end = nullptr;
        field = std::strtol(cursor, &end, 10);
        if (end == cursor || *end != '.') break;
        cursor = end + 1;
    }
    return fields;
}

bool hasLayoutMargins() {
    // std::array compares field by field, so 7.9.9 is below 8.0.0 and 10.0.0 is above it, which a
    // plain text comparison would get wrong.
    return versionFields(UIDevice::currentDevice()->systemVersion()) >= std::array<long, 3>{8, 0, 0};
}

}  // namespace

ProjectCell::ProjectCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)) {}

void ProjectCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    setSeparatorInset(AppTheme::commonTableEdge());
    if (hasLayoutMargins()) setLayoutMargins(AppTheme::commonTableEdge());
    if (titleL) titleL->setTextColor(AppTheme::darkTextColor());
    if (textL) textL->setTextColor(AppTheme::lightTextColor());
    setTintColor(AppTheme::themeColor());
}

void ProjectCell::configureCell(const std::shared_ptr<ProjectCellModel>& model) {
    // A null model leaves the cell's previous picture and texts in place.
    if (!model) return;
    if (imageV) imageV->setRequestor(XPImageViewRequestor::create(model->imageurl));
    if (titleL) titleL->setText(model->title);
    if (textL) textL->setText(model->text);
}
