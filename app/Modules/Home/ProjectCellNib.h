#pragma once

// Registers the "ProjectCell" nib with UINib: a ProjectCell with its picture on the left and the title
// above a two-line summary on the right, within the 80-point row. Start-up calls it; calling it again
// replaces the builder with the same one.
void registerProjectCellNib();
