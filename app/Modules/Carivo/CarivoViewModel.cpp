/*
 * Holds the Carivo tab's content and rebuilds it from a server answer: header texts from the
 * figures, rows of four categories, two fixed menu sections and, while nobody is logged in, a
 * final join-us section. The menu actions capture the screen weakly, so they only navigate while
 * the tab exists. refreshJoinUsSection can run on its own at each appearance, because it
 * recognises its section at the end of the list and swaps it.
 */
#include "Modules/Carivo/CarivoViewModel.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>

#include "Common/AppConst.h"
#include "Common/PageJumpManager.h"
#include "Common/Request/CarivoModel.h"
#include "Common/UserManager.h"
#include "Foundation/Numbers.h"
#include "Foundation/StringHelpers.h"
#include "Foundation/WeakBind.h"
#include "Modules/Carivo/CarivoCategoryCell.h"
#include "Modules/Carivo/CarivoCategoryCellModel.h"
#include "Modules/Carivo/CarivoCommonCellModel.h"
#include "Modules/Carivo/CarivoHeaderViewModel.h"
#include "UIKit/UIViewController.h"

namespace {

// A count as a 32-bit integer; larger counts and fractions saturate.
std::string countText(const NSNumber& number) {
    // Integer counts are clamped to the 32-bit range, so 5000000000 becomes "2147483647"; real
    // numbers go through saturatingCast instead.
    const int32_t value =
        number.kind() == NSNumber::Kind::Real
            ? saturatingCast<int32_t>(number.doubleValue())
            : static_cast<int32_t>(std::clamp<int64_t>(number.integerValue(), std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max()));
    return std::to_string(value);
}

// The amount to the cent of the answer's number.
std::string amountText(const NSNumber& number) { return formatC("%.2f", number.doubleValue()); }

// A row action that opens its screen from the tab while the tab lives.
std::function<void()> openFrom(const std::weak_ptr<UIViewController>& screen,
                               std::function<void(UIViewController&)> open) {
    // The action holds the screen weakly and runs `open` on it only while the screen still exists.
    return weakBind(screen.lock(), std::move(open));
}

}  // namespace

CarivoViewModel::CarivoViewModel(const std::shared_ptr<UIViewController>& viewController)
    : headerModel(std::make_shared<CarivoHeaderViewModel>()), viewController_(viewController) {}

void CarivoViewModel::refreshModel(const CarivoModel* model) {
    if (model) {
        // Only a real answer clears the sections; the placeholder path appends to whatever is
        // already there.
        sections.clear();
        headerModel =
            std::make_shared<CarivoHeaderViewModel>(countText(model->projectCount), countText(model->donationCount),
                                                    amountText(model->donationAmount), model->currentDate);
        appendCategorySection(*model);
    } else {
        headerModel = std::make_shared<CarivoHeaderViewModel>();
    }
    appendMenuSections();
    refreshJoinUsSection();
}

void CarivoViewModel::appendCategorySection(const CarivoModel& model) {
    std::vector<std::shared_ptr<NSObject>> rows;
    std::shared_ptr<CarivoCategoryCellModel> row;
    // A new row starts at every multiple of four, so six categories give one row of four and one
    // of two.
    for (size_t index = 0; index < model.catgories.size(); ++index) {
        if (index % CarivoCategoryCell::kMaximumCategoryCount == 0) {
            row = std::make_shared<CarivoCategoryCellModel>();
            rows.push_back(row);
        }
        row->categorys.push_back(model.catgories[index]);
    }
    // The section is pushed even when it is empty, so the menu sections always come after it.
    sections.push_back(std::move(rows));
}

void CarivoViewModel::appendMenuSections() {
    // A copy of the weak pointer, shared by all four actions.
    const auto screen = viewController_;
    sections.push_back({
        std::make_shared<CarivoCommonCellModel>(
            "carivo1.png", "信息公示", "公平、公开、公正",
            openFrom(screen, [](UIViewController& vc) { PageJumpManager::goToNoticeList(&vc, "0"); })),
        std::make_shared<CarivoCommonCellModel>(
            "carivo2.png", "爱心手册", "引导您的爱心",
            openFrom(screen,
                     [](UIViewController& vc) { PageJumpManager::goToWeb(&vc, AppConst::CarivoManualURLString()); })),
    });
    sections.push_back({
        std::make_shared<CarivoCommonCellModel>(
            "carivo3.png", "关于我们", "",
            openFrom(screen,
                     [](UIViewController& vc) { PageJumpManager::goToWeb(&vc, AppConst::aboutMeURLString()); })),
        std::make_shared<CarivoCommonCellModel>(
            "carivo4.png", "合作组织", "",
            openFrom(screen, [](UIViewController& vc) { PageJumpManager::goToCooperateOrg(&vc); })),
    });
}

bool CarivoViewModel::endsWithJoinUsSection() const {
    // Checked first, so back() and front() below are valid.
    if (sections.empty() || sections.back().empty()) return false;
    const auto& last = sections.back();
    // Every row must be a menu row; this makes the cast on front() non-null before its title is
    // read.
    const bool onlyMenuRows = std::all_of(last.begin(), last.end(), [](const std::shared_ptr<NSObject>& row) {
        return std::dynamic_pointer_cast<CarivoCommonCellModel>(row) != nullptr;
    });
    return onlyMenuRows && std::dynamic_pointer_cast<CarivoCommonCellModel>(last.front())->title == kJoinUsTitle;
}

void CarivoViewModel::refreshJoinUsSection() {
    // Removing before adding keeps at most one join-us section, even when this runs at every
    // appearance.
    if (endsWithJoinUsSection()) sections.pop_back();
    if (UserManager::defaultManager()->isLogin()) return;
    sections.push_back({std::make_shared<CarivoCommonCellModel>(
        "carivo5.png", kJoinUsTitle, "",
        openFrom(viewController_, [](UIViewController& vc) { PageJumpManager::goToLogin(&vc, true, [] {}); }))});
}
