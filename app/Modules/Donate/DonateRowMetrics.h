#pragma once
#include "Common/Views/PrototypeCell.h"

// The measures that every prototype row of the donation screen is laid out with, the amount row and the
// scene's rows alike.
constexpr double kDonateCellWidth = PrototypeCell::kWidth;
constexpr double kDonateRowHeight = 44;
constexpr double kDonateMargin = 15;
