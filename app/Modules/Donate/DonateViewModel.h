#pragma once
#include <memory>
#include <vector>

#include "Foundation/NSObject.h"

class DonateCountCellModel;
class DonateTotalAmountCellModel;
class PayTypeCellModel;
class PaymentConfigureModel;
class PaymentTypeModel;
class ProjectCellModel;
class ProjectItem;

// The rows of the donation screen for one project and one payment configuration: the project, the
// amount (5), one row per payment type offered (the first chosen) and the total (1 until the amount row
// reports).
class DonateViewModel : public NSObject {
public:
    // Alipay rows for supported Alipay entries; WeChat rows for supported WeChat entries while the
    // WeChat app is installed; other entries give no row. Rows keep the configuration's order.
    DonateViewModel(const std::shared_ptr<ProjectItem>& project, const PaymentConfigureModel& configuration);

    std::shared_ptr<ProjectCellModel> projectCellModel;
    std::shared_ptr<DonateCountCellModel> countModel;
    std::shared_ptr<PayTypeCellModel> currentPayType;  // nullptr when no type is offered
    std::vector<std::shared_ptr<PayTypeCellModel>> payTypes;
    std::shared_ptr<DonateTotalAmountCellModel> amountModel;

private:
    void addPayType(const std::shared_ptr<PaymentTypeModel>& entry);
};
