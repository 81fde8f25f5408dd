#pragma once
#include <string>

#include "Foundation/NSObject.h"

// The four texts of the Carivo tab's summary header. The plain constructor gives the placeholders
// "--", "--笔", "￥--" and "截止：--".
class CarivoHeaderViewModel : public NSObject {
public:
    CarivoHeaderViewModel() = default;
    // The figures as texts: the count as given, the donations followed by "笔", the amount after "￥"
    // and the date after "截止：".
    CarivoHeaderViewModel(const std::string& projectCount, const std::string& totalPaymentCount,
                          const std::string& totalPrice, const std::string& lastUpdateDate);

    std::string projectCount = "--";
    std::string totalPaymentCount = "--笔";
    std::string totalPrice = "￥--";
    std::string lastUpdateDate = "截止：--";
};
