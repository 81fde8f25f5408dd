#pragma once
#include <cstdint>

class DonateCountCell;

// Receives every amount the amount row shows. The operation is optional: an override answers true from
// its respondsTo query.
class DonateCountCellDelegate {
public:
    virtual ~DonateCountCellDelegate() = default;

    virtual bool respondsToTotalAmountChanged() const { return false; }
    virtual void countCell_totalAmountChanged(DonateCountCell& cell, int64_t amount) {}
};
