/*
 * Builds the donation screen's row models from one project and one payment configuration. The
 * constructor makes the project, amount and total rows, passes each configuration entry through
 * addPayType to get the payment rows, and then picks the first payment row. That row is marked
 * twice, by its own selected flag and by currentPayType, and both point at the same row once
 * construction ends.
 */
#include "Modules/Donate/DonateViewModel.h"

#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/Request/PaymentConfigureModel.h"
#include "Common/Request/PaymentTypeModel.h"
#include "Modules/Donate/DonateCountCellModel.h"
#include "Modules/Donate/DonateTotalAmountCellModel.h"
#include "Modules/Donate/PayTypeCellModel.h"
#include "SDK/WXApi.h"
#include "UIKit/UIImage.h"

DonateViewModel::DonateViewModel(const std::shared_ptr<ProjectItem>& project,
                                 const PaymentConfigureModel& configuration)
    : projectCellModel(ProjectCellModel::create(project)), countModel(std::make_shared<DonateCountCellModel>()),
      amountModel(std::make_shared<DonateTotalAmountCellModel>(defaultTotalAmount)) {
    for (const auto& entry : configuration.list) addPayType(entry);
    // With no usable entry the list stays empty, currentPayType stays null and no row is selected.
    if (!payTypes.empty()) {
        payTypes.front()->selected = true;
        currentPayType = payTypes.front();
    }
}

void DonateViewModel::addPayType(const std::shared_ptr<PaymentTypeModel>& entry) {
    // Null and unsupported entries stop here, so an unsupported WeChat entry never reaches the
    // check for the installed client.
    if (!entry || !entry->supported()) return;
    std::shared_ptr<PayTypeCellModel> row;
    switch (entry->type()) {
        case PaymentType::Alipay:
            row = std::make_shared<PayTypeCellModel>(UIImage::imageNamed("alipay_icon.png"), "支付宝");
            break;
        case PaymentType::Weixin:
            if (!WXApi::isWXAppInstalled()) return;
            row = std::make_shared<PayTypeCellModel>(UIImage::imageNamed("wx_pay_icon.png"), "微信支付");
            break;
        // Unknown returns before row is touched, so every case that reaches the assignment below
        // has made a row.
        case PaymentType::Unknown: return;
    }
    row->model = entry;
    payTypes.push_back(row);
}
