#pragma once

// Registers the "DonateCountCell" nib with UINib: the amount row with its caption, the minus button,
// the number field, the plus button and the amount with its unit, within the 44-point row. Calling it
// again replaces the builder with the same one.
void registerDonateCountCellNib();
