#pragma once

// Registers the nib "FundOrganizationCell": the caption "所属机构" at the left, the organization's name
// beside it and a line along the bottom whose height constraint the cell sets. Calling it again replaces
// the builder with the same one.
void registerFundOrganizationCellNib();
