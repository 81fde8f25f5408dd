#include "Common/ProjectList/ProjectCellModel.h"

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

// What a tap hands on of the project (its id, title, follow and status, and the donation figures), without
// the summary and attachments the row keeps as its text and picture address: the answer's whole project
// need not stay alive for each row.
std::shared_ptr<ProjectItem> tapCopy(const ProjectItem& project) {
    auto copy = std::make_shared<ProjectItem>();
    copy->success = project.success;
    copy->error = project.error;
    copy->id = project.id;
    copy->title = project.title;
    copy->followingId = project.followingId;
    copy->status = project.status;
    copy->myTotalDonationAmount = project.myTotalDonationAmount;
    copy->myTotalDonationCount = project.myTotalDonationCount;
    copy->totalDonationCount = project.totalDonationCount;
    return copy;
}

}  // namespace

ProjectCellModel::ProjectCellModel(std::shared_ptr<ProjectItem> project) {
    if (!project) project = std::make_shared<ProjectItem>();
    imageurl = project->firstImageUrl().value_or("");
    title = project->title;
    text = project->summary;
    donatePriceString = makeDonatePriceString(*project);
    donateCountString = makeDonateCountString(*project);
    model = tapCopy(*project);
}

std::shared_ptr<ProjectCellModel> ProjectCellModel::create(std::shared_ptr<ProjectItem> model) {
    return std::make_shared<ProjectCellModel>(std::move(model));
}

int64_t ProjectCellModel::wholeYuan(double amount) {
    // Outside the single-precision range there is nothing to round; the cast saturates.
    if (!(std::fabs(amount) <= std::numeric_limits<float>::max())) return saturatingCast<int64_t>(amount);
    return saturatingCast<int64_t>(static_cast<double>(static_cast<float>(amount)));
}
