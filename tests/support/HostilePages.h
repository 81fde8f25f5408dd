#pragma once
#include <string>
#include <vector>

// Pages of the shapes that cost an HTML parser, its layout engine or its text shaper most (the tests' table and
// the web page benchmark share them). Each is within the largest page a web view lays out.
struct HostilePage {
    std::string name;
    std::string html;
    bool scalesToFit = false;
    // Refused by its shape before it is laid out (WebPageShape): it fails at once, not at its process's limits.
    bool refused = false;
};

std::vector<HostilePage> hostilePages();
// One of them by name.
HostilePage hostilePage(const std::string& name);
// A page whose one link wraps over some 3,800 lines (each layout's message carries about 16 MB of its rectangles),
// laid out again as its 2,000 pictures (of the local platform server at `base`) come.
std::string largeLayoutsPage(const std::string& base);
