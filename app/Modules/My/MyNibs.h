#pragma once

// Registers the user centre's nibs with UINib (once; later calls change nothing):
//  - "MyFollowedProjectViewController": the list above the edit toolbar, whose bottom constraint
//    (toolBarBottom) puts it on the bottom edge at 0 and just below the screen at -44;
//  - "MyDonatedProjectViewController": a full-screen list;
//  - "MyDonatedProjectCell": the 140-point supported-project row.
void registerMyNibs();
