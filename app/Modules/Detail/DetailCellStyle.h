#pragma once
#include "UIKit/CGGeometry.h"

class UITableViewCell;

// Gives a detail table cell the separator inset and, on systems that have them (8.0 and later), the
// layout margins.
void applyCellEdge(UITableViewCell& cell, UIEdgeInsets insets);
// The insets that hide a cell's separator: half the screen width on both sides.
UIEdgeInsets hiddenSeparatorInsets();
