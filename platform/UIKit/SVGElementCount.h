#pragma once
#include <cstdint>
#include <limits>
#include <string_view>

// What drawing an SVG document costs its renderer, read from the markup before it is decoded: the
// elements it would draw (definitions only where used), an element counted again each time something
// refers to it (a <use>, a paint, clip, mask, filter or pattern reference, a marker once per vertex of
// the shape that places it, a style sheet's reference once per element it may apply to). Nested
// references multiply, which is how a few kilobytes ask for millions of elements.
class SVGElementCount {
public:
    static constexpr uint64_t kUnbounded = std::numeric_limits<uint64_t>::max();

    // kUnbounded for markup that cannot be read as XML, that refers in a cycle or nests too deep, or
    // whose elements or attributes come from entity references (what those hold is not counted).
    // Markup of more than `limit` elements is not read further: kUnbounded.
    static uint64_t of(std::string_view markup, uint64_t limit);
};
