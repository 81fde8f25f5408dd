#pragma once
#include <string>
#include <vector>

// Pages of the shapes that cost an HTML parser, its layout engine or its text shaper most (the tests' table and
// the web page benchmark share them). Each is within the largest page a web view shows.
struct HostilePage {
    std::string name;
    std::string html;
};

std::vector<HostilePage> hostilePages();
// One of them by name.
HostilePage hostilePage(const std::string& name);
// A page whose one link wraps over some 3,800 lines, with 2,000 pictures (of the local platform server at `base`).
std::string largeLayoutsPage(const std::string& base);
