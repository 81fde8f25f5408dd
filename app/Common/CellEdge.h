#pragma once
#include "UIKit/CGGeometry.h"

class UITableViewCell;

// Gives a table cell the separator inset and, on systems that have them, the same layout margins.
void applyCellEdge(UITableViewCell& cell, UIEdgeInsets insets);
// The same with the app's common table edge.
void applyCommonTableEdge(UITableViewCell& cell);
// The insets that hide a cell's separator: half the screen width on both sides.
UIEdgeInsets hiddenSeparatorInsets();
