#pragma once

class UITableViewCell;

// The user centre's rows: the app's table edge as separator inset and, on systems that have them
// (8.0 and later), as layout margins.
void applyCommonTableEdge(UITableViewCell& cell);
