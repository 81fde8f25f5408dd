#pragma once

// Registers the nibs "DetailContentTextCell" (a multi-line label) and "DetailContentImageCell" (a remote
// picture with 8 points above and below, 15 on each side). Calling it again replaces the builders with
// the same ones.
void registerDetailContentCellNibs();
