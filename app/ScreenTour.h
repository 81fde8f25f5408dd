#pragma once
#include <string>

// Without a display: launches the app against the platform, walks through the discovery screens as a
// person would (home tab, project tab with a category and sort chosen, the list's second page, a
// search with and without results), writes a PNG of each into `folder` and prints what each shows.
int runScreenTour(const std::string& folder);
