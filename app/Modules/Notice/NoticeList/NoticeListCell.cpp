/*
 * Shows one notice in the list and makes its project name tappable. configureCell fills the labels
 * and keeps the project identifier. Each layout pass then swaps the project label's tap recognizer
 * for a new one carrying that identifier, and a tap posts the identifier in a notification.
 */
#include "Modules/Notice/NoticeList/NoticeListCell.h"

#include <vector>

#include "Common/AppTheme.h"
#include "Common/Logging.h"
#include "Common/UIKitHelpers.h"
#include "Foundation/NSNotificationCenter.h"
#include "Modules/Notice/NoticeList/NoticeListCellModel.h"
#include "Modules/Notice/NoticeList/TapLabel.h"
#include "UIKit/UILabel.h"

NoticeListCell::NoticeListCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : ModelCell(style, std::move(reuseIdentifier)) {}

void NoticeListCell::awakeFromNib() {
    if (titleL) titleL->setTextColor(AppTheme::darkTextColor());
    if (dateL) dateL->setTextColor(AppTheme::lightTextColor());
    if (acountL) acountL->setTextColor(AppTheme::lightTextColor());
    if (projectV) projectV->setBackgroundColor(colorWithHexValue(0xF4F4F4));
    if (projectL) projectL->setTextColor(AppTheme::themeColor());
}

void NoticeListCell::configureCell(const std::shared_ptr<NoticeListCellModel>& model) {
    if (!model) return;
    if (titleL) titleL->setText(model->title);
    if (dateL) dateL->setText(model->date);
    if (acountL) acountL->setText(model->acount);
    if (projectL) projectL->setText(model->project);
    // projectId is a string, so after any configure this optional holds a value, even if that
    // value is empty.
    tempProjectId = model->projectId;
    setNeedsLayout();
}

void NoticeListCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    contentView()->layoutIfNeeded();
    if (titleL) titleL->setPreferredMaxLayoutWidth(titleL->frame().size.width);
    if (!projectL) return;
    // A label needs interaction turned on to receive the tap.
    projectL->setUserInteractionEnabled(true);
    if (tempProjectId) replaceProjectTap();
}

void NoticeListCell::replaceProjectTap() {
    // Earlier taps are removed first, because layout runs often and a reused cell would otherwise
    // keep the old row's identifier.
    std::vector<std::shared_ptr<UIGestureRecognizer>> earlier;
    for (const auto& recognizer : projectL->gestureRecognizers())
        if (std::dynamic_pointer_cast<TapLabel>(recognizer)) earlier.push_back(recognizer);
    for (const auto& recognizer : earlier) projectL->removeGestureRecognizer(recognizer);

    // A weak capture keeps the closure from holding the cell.
    std::weak_ptr<NoticeListCell> weakSelf = sharedAs<NoticeListCell>();
    auto tap = std::make_shared<TapLabel>([weakSelf](UIGestureRecognizer& recognizer) {
        auto self = weakSelf.lock();
        auto* label = dynamic_cast<TapLabel*>(&recognizer);
        if (self && label) self->projectLabelClick(*label);
    });
    tap->myProjectID = tempProjectId;
    projectL->addGestureRecognizer(tap);
}

void NoticeListCell::projectLabelClick(TapLabel& recognizer) {
    // A tap with no identifier posts an empty one.
    const std::string projectId = recognizer.myProjectID.value_or("");
    XPLog(projectId);
    NSNotificationCenter::defaultCenter().postNotificationName(kToProjectDetailNotification, nullptr,
                                                               {{"projectId", projectId}});
}
