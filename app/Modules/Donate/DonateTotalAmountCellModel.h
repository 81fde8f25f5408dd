#pragma once
#include <cstdint>
#include <string>

#include "Foundation/NSObject.h"

// The total row: the amount that is paid, in whole yuan, and its text as shown ("<amount>元"). The two
// fields are independent: whoever changes one changes the other too.
class DonateTotalAmountCellModel : public NSObject {
public:
    explicit DonateTotalAmountCellModel(int64_t price) : price(priceText(price)), amount(price) {}

    static std::string priceText(int64_t amount) { return std::to_string(amount) + "元"; }

    std::string price;
    int64_t amount;
};
