/*
 * Turns raw figure strings into display texts; for example "12", "3", "500.00" and a date give
 * "12", "3笔", "￥500.00" and "截止：" plus that date.
 */
#include "Modules/Carivo/CarivoHeaderViewModel.h"

CarivoHeaderViewModel::CarivoHeaderViewModel(const std::string& projectCount, const std::string& totalPaymentCount,
                                             const std::string& totalPrice, const std::string& lastUpdateDate)
    : projectCount(projectCount), totalPaymentCount(totalPaymentCount + "笔"), totalPrice("￥" + totalPrice),
      lastUpdateDate("截止：" + lastUpdateDate) {}
