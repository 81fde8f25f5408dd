#pragma once
#include <cstddef>

#include "Foundation/NSJSONSerialization.h"

class WebPageLayout;

// Where things lie on a laid-out page, for the app, which has no page of its own: the link rectangles with their
// absolute addresses (a link across lines has one for each line), the frames of elements by "#id" (and "#name" of
// <a name>, for fragments) and of the first element of each tag name, and the pictures the page names. Each list
// is held to its bound; a page with more keeps the first ones. Page points throughout.
//
//     answer.header["links"] = WebPageGeometry::of(page)["links"];
class WebPageGeometry {
public:
    static constexpr size_t kMaximumLinks = 20'000;
    static constexpr size_t kMaximumElements = 20'000;
    static constexpr size_t kMaximumPictures = 2'000;
    static constexpr size_t kMaximumAddressBytes = 4096;

    // {"links": [[x, y, width, height, address], ...], "elements": {"#id": [x, y, width, height], "h1": [...]},
    //  "pictures": [address, ...]}
    static JSON of(const WebPageLayout& page);
};
