#pragma once
#include <cstdint>
#include <string_view>

// What an encoded picture's own structure says before any of it is decoded: its format, and what its
// decoder would have to hold beyond the picture's declared size.
class EncodedPicture {
public:
    enum class Format { PNG, JPEG, GIF, SVG, Other };

    // The bytes must outlive it.
    explicit EncodedPicture(std::string_view bytes) : bytes_(bytes) {}

    // From the signature; SVG from an opening "<svg" (or its document type) near the start of markup.
    Format format() const;
    // A JPEG that is progressive or whose first scan leaves components out is held whole while it
    // decodes, as DCT coefficients of 2 bytes a sample at full size: those bytes (0 for any other).
    uint64_t jpegWholeImageBytes() const;
    // GIF frames are decoded one at a time at their own size, which may exceed the declared one: whether
    // every frame has pixels and stays within the bounds (true for any other format).
    bool gifFramesWithin(uint64_t maxPixels, int maxSide) const;
    // The elements an SVG's renderer would draw, each reference counting what it refers to again
    // (SVGElementCount; 0 for any other format); a document of more than `limit` elements is not read.
    uint64_t svgDrawnElements(uint64_t limit) const;

private:
    std::string_view bytes_;
};
