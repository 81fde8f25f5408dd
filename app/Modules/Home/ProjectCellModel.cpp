/*
 * Turns one project into the contents of a list row: picture address, title, summary and two
 * styled donation lines. Each line is built from runs that share one font, created on first use.
 * Numbers are drawn in the theme color and the words around them in the dark text color. The
 * donated amount is shown as a whole number through wholeYuan.
 */
#include "Modules/Home/ProjectCellModel.h"

#include <cmath>
#include <limits>
#include <mutex>

#include "Common/AppTheme.h"
#include "Common/Request/ProjectItem.h"
#include "Common/UIKitHelpers.h"
#include "Foundation/Numbers.h"
#include "UIKit/NSAttributedString.h"

namespace {

// The one font of both donation texts, shared by all rows.
std::shared_ptr<UIFont> donationFont() {
    // call_once ensures the font is created exactly once, even if rows are built on several
    // threads.
    static std::once_flag once;
    static std::shared_ptr<UIFont> font;
    std::call_once(once, [] { font = defaultFont(12); });
    return font;
}

void appendRun(NSMutableAttributedString& text, const std::string& part, std::shared_ptr<UIColor> color) {
    text.appendAttributedString(NSAttributedString(part, NSAttributes{donationFont(), std::move(color), std::nullopt}));
}

std::shared_ptr<NSAttributedString> makeDonatePriceString(const ProjectItem& project) {
    auto text = NSMutableAttributedString::create();
    appendRun(*text, "已捐金额", AppTheme::darkTextColor());
    // The amount passes through wholeYuan, so no fraction is shown.
    appendRun(*text, std::to_string(ProjectCellModel::wholeYuan(project.myTotalDonationAmount.doubleValue())) + "元",
              AppTheme::themeColor());
    return text;
}

std::shared_ptr<NSAttributedString> makeDonateCountString(const ProjectItem& project) {
    auto text = NSMutableAttributedString::create();
    appendRun(*text, "已奉献", AppTheme::darkTextColor());
    appendRun(*text, std::to_string(project.myTotalDonationCount.integerValue()), AppTheme::themeColor());
    appendRun(*text, "份爱心，共", AppTheme::darkTextColor());
    appendRun(*text, std::to_string(project.totalDonationCount.integerValue()), AppTheme::themeColor());
    appendRun(*text, "份爱心", AppTheme::darkTextColor());
    return text;
}

}  // namespace

ProjectCellModel::ProjectCellModel(std::shared_ptr<ProjectItem> project) : model(std::move(project)) {
    // A null project is replaced by an empty one, so model is non-null after construction and the
    // fields below come from the empty project's values.
    if (!model) model = std::make_shared<ProjectItem>();
    imageurl = model->firstImageUrl().value_or("");
    title = model->title;
    text = model->summary;
    donatePriceString = makeDonatePriceString(*model);
    donateCountString = makeDonateCountString(*model);
}

std::shared_ptr<ProjectCellModel> ProjectCellModel::create(std::shared_ptr<ProjectItem> model) {
    return std::make_shared<ProjectCellModel>(std::move(model));
}

int64_t ProjectCellModel::wholeYuan(double amount) {
    // Outside the single-precision range there is nothing to round; the cast saturates.
    if (!(std::fabs(amount) <= std::numeric_limits<float>::max())) return saturatingCast<int64_t>(amount);
    // Within range the value is narrowed to float before conversion. For example, 16777217 becomes
    // 16777216, since float holds integers exactly only up to 2^24.
    return saturatingCast<int64_t>(static_cast<double>(static_cast<float>(amount)));
}
