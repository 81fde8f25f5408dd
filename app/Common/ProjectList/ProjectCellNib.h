#pragma once
#include <string>

class UITableView;

// Registers the "ProjectCell" nib with UINib: a ProjectCell with its picture on the left and the title
// above a two-line summary on the right, within the 80-point row. Start-up calls it; calling it again
// replaces the builder with the same one.
void registerProjectCellNib();

// Makes the table dequeue ProjectCells from that nib under the reuse identifier (registering the nib first
// when start-up has not).
void registerProjectCellNibOnTable(UITableView& tableView, const std::string& reuseIdentifier);
