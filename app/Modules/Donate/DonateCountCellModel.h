#pragma once
#include <cstdint>

#include "Foundation/NSObject.h"

// The amount the user gives when the donation screen opens, in whole yuan.
inline constexpr int64_t defaultDonateCount = 5;
// The total row's value before the amount row first reports.
inline constexpr int64_t defaultTotalAmount = 1;

// The amount row: the amount in whole yuan. It lives in the view model, so it survives cell reuse.
class DonateCountCellModel : public NSObject {
public:
    int64_t count = defaultDonateCount;
};
