#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "UIKit/EncodedPicture.h"
#include "UIKit/ImageDecoder.h"
#include "UIKit/SVGElementCount.h"
#include "UIKit/UIImage.h"
#include "support/LargestAllocation.h"
#include "support/PictureBytes.h"

namespace {

using PixelSize = ImageDecoder::PixelSize;
constexpr size_t kMiB = 1024 * 1024;
// More than the decoders' own buffers and tables take, far less than any picture's pixels.
constexpr size_t kRefusalAllocation = 1 * kMiB;

// The GIF decoder skips bytes that start no block.
std::string strayBytesBeforeTheFrame(uint16_t frameWidth, uint16_t frameHeight) {
    std::string gif = PictureBytes::gifClaimingSize(10, 10, frameWidth, frameHeight);
    return gif.insert(gif.find('\x2C'), "\x83\x83\x83");
}

TEST(PictureDecoding, DeclaredSizesAreBoundedBeforeAnyPixelBufferExists) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<PixelSize> decoded;  // nothing: refused
        size_t largestAllocation;
    };
    auto refused = [](const char* name, std::string bytes) {
        return Case{name, std::move(bytes), std::nullopt, kRefusalAllocation};
    };
    const PixelSize svgFit{2896, 2896};  // 8000 × 8000 brought within the pixel bound
    const Case cases[] = {
        refused("PNG declaring 100000 × 100000", PictureBytes::pngClaimingSize(100000, 100000)),
        refused("PNG declaring 20000 × 20000", PictureBytes::pngClaimingSize(20000, 20000)),
        refused("PNG declaring 8000 × 8000", PictureBytes::pngClaimingSize(8000, 8000)),
        refused("GIF declaring 60000 × 60000", PictureBytes::gifClaimingSize(60000, 60000, 1, 1)),
        refused("GIF declaring 8000 × 8000", PictureBytes::gifClaimingSize(8000, 8000, 1, 1)),
        refused("GIF of 10 × 10 with a frame of 8000 × 8000", PictureBytes::gifClaimingSize(10, 10, 8000, 8000)),
        refused("GIF with stray bytes before a frame of 8000 × 8000", strayBytesBeforeTheFrame(8000, 8000)),
        refused("JPEG declaring 60000 × 60000", PictureBytes::jpegClaimingSize(60000, 60000, false)),
        refused("progressive JPEG declaring 8192 × 8192", PictureBytes::jpegClaimingSize(8192, 8192, true)),
        refused("SVG declaring 100000 × 100000", PictureBytes::svgClaimingSize(100000, 100000)),
        {"SVG declaring 8000 × 8000", PictureBytes::svgClaimingSize(8000, 8000), svgFit,
         size_t{4} * svgFit.width * svgFit.height + kMiB},
        {"JPEG photo of 4000 × 3000", PictureBytes::jpegPhoto(4000, 3000), PixelSize{2000, 1500},
         size_t{4} * 2000 * 1500 + kMiB},
        {"PNG of 3 × 2", *UIImage(3, 2, {}).pngData(), PixelSize{3, 2}, kRefusalAllocation},
    };
    EXPECT_EQ(PictureBytes::svgClaimingSize(8000, 8000).size(), 118u);
    EXPECT_EQ(PictureBytes::pngClaimingSize(100000, 100000).size(), 68u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<DecodedPicture> decoded;
        size_t largest = 0;
        {
            LargestAllocation allocations;
            decoded = ImageDecoder::decode(c.bytes);
            largest = allocations.bytes();
        }
        ASSERT_EQ(decoded.has_value(), c.decoded.has_value());
        if (decoded) EXPECT_EQ((PixelSize{decoded->width, decoded->height}), *c.decoded);
        if (LargestAllocation::isAvailable()) EXPECT_LE(largest, c.largestAllocation);
    }
}

TEST(PictureDecoding, EncodedStructureTellsWhatTheDecoderWouldHold) {
    using Format = EncodedPicture::Format;
    EXPECT_EQ(EncodedPicture(PictureBytes::pngClaimingSize(2, 2)).format(), Format::PNG);
    EXPECT_EQ(EncodedPicture(PictureBytes::gifClaimingSize(1, 1, 1, 1)).format(), Format::GIF);
    EXPECT_EQ(EncodedPicture("\xEF\xBB\xBF \n<?xml version=\"1.0\"?><!-- a --><svg/>").format(), Format::SVG);
    EXPECT_EQ(EncodedPicture("BM\x46\x00\x00\x00").format(), Format::Other);
    EXPECT_EQ(EncodedPicture("<html><body>no picture</body></html>").format(), Format::Other);

    // A sequential JPEG streams; a progressive one is held as coefficients: 4000 × 3000 in 4:2:0 takes
    // 188,000 luma and 2 × 47,000 chroma blocks of 128 bytes, within the bound, 8192 × 8192 not.
    EXPECT_EQ(EncodedPicture(PictureBytes::jpegClaimingSize(4000, 3000, false)).jpegWholeImageBytes(), 0u);
    EXPECT_EQ(EncodedPicture(PictureBytes::jpegClaimingSize(4000, 3000, true)).jpegWholeImageBytes(), 36'096'000u);
    EXPECT_LE(36'096'000u, ImageDecoder::kMaxWholeImageJPEGBytes);
    EXPECT_GT(EncodedPicture(PictureBytes::jpegClaimingSize(8192, 8192, true)).jpegWholeImageBytes(),
              ImageDecoder::kMaxWholeImageJPEGBytes);

    // Frames against 8 M pixels and a side of 8000: one too large, one too long, one empty, one within.
    for (const auto& [frame, within] : {std::pair{PixelSize{4000, 3000}, false}, std::pair{PixelSize{8001, 10}, false},
                                        std::pair{PixelSize{0, 10}, false}, std::pair{PixelSize{4000, 2000}, true}}) {
        const std::string gif = PictureBytes::gifClaimingSize(10, 10, frame.width, frame.height);
        EXPECT_EQ(EncodedPicture(gif).gifFramesWithin(8'000'000, 8000), within) << frame.width << " × " << frame.height;
    }
}

TEST(PictureDecoding, LargePicturesComeOutSmallerOnlyWhereTheirDecoderCanScale) {
    using Format = EncodedPicture::Format;
    struct Case {
        Format format;
        int width, height;
        std::optional<PixelSize> decoded;
    };
    const Case cases[] = {
        {Format::PNG, 3840, 2160, PixelSize{3840, 2160}},  // a 4K frame fits
        {Format::PNG, 4000, 3000, std::nullopt},           // PNG and GIF decoders allocate the full size first
        {Format::GIF, 4000, 3000, std::nullopt},
        {Format::JPEG, 4000, 3000, PixelSize{2000, 1500}},  // scaled in the DCT, by 1/2
        {Format::JPEG, 8192, 8191, PixelSize{2048, 2048}},  // by 1/4, rounded up as the decoder rounds
        {Format::SVG, 8000, 4000, PixelSize{4096, 2048}},   // drawn to fit
        {Format::SVG, 8193, 10, std::nullopt},              // a side over 8192 is refused in every format
        {Format::JPEG, 0, 10, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " × " + std::to_string(c.height));
        EXPECT_EQ(ImageDecoder::decodedSize(c.format, c.width, c.height), c.decoded);
    }
}

// An SVG is drawn in one call that cannot be stopped: one whose references multiply what it draws is
// refused before it reaches the renderer (which would draw for seconds before refusing it itself).
TEST(PictureDecoding, SVGsAreRefusedByWhatTheirReferencesWouldDraw) {
    const std::string hostile = PictureBytes::svgOfNestedUses(7, 10);
    EXPECT_EQ(hostile.size(), 2819u);
    EXPECT_GT(EncodedPicture(hostile).svgDrawnElements(ImageDecoder::kMaxSVGDrawnElements),
              ImageDecoder::kMaxSVGDrawnElements);
    EXPECT_FALSE(ImageDecoder::decode(hostile).has_value());
    // Ten thousand circles are an ordinary picture.
    const auto ordinary = ImageDecoder::decode(PictureBytes::svgOfNestedUses(4, 10));
    ASSERT_TRUE(ordinary.has_value());
    EXPECT_EQ((PixelSize{ordinary->width, ordinary->height}), (PixelSize{120, 120}));

    // Every way one element has another drawn counts, a marker once per vertex and a style sheet's
    // reference once per element it may reach.
    const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">";
    const std::string hundred = "<g id=\"h\">" + [] {
        std::string circles;
        for (int i = 0; i < 99; ++i) circles += "<circle r=\"1\"/>";
        return circles;
    }() + "</g>";
    std::string longPath = "<path marker-mid=\"url(#m)\" d=\"M0 0";
    for (int i = 0; i < 1000; ++i) longPath += " L" + std::to_string(i) + " 1";
    longPath += "\"/>";
    struct Case {
        const char* name;
        std::string svg;
        uint64_t atLeast, atMost;
    };
    constexpr uint64_t kUnbounded = SVGElementCount::kUnbounded;
    const Case cases[] = {
        {"two shapes", open + "<rect width=\"1\" height=\"1\"/><circle r=\"1\"/></svg>", 3, 3},
        {"a use of a group", open + hundred + "<use xlink:href=\"#h\"/><use href=\" #h\"/></svg>", 303, 303},
        {"a pattern filling shapes",
         open + "<pattern id=\"p\">" + hundred + "</pattern><rect fill=\"url(#p)\"/>" +
             "<rect style=\"stroke: url('#p')\"/></svg>",
         206, 206},
        {"a marker on a path of 1000 vertices",
         open + "<marker id=\"m\">" + hundred + "</marker>" + longPath + "</svg>", 100'000, 1'000'000},
        {"a marker set by a style sheet",
         open + "<style>path { marker: url(#m) }</style><marker id=\"m\">" + hundred + "</marker>" + longPath +
             "</svg>",
         200'000, 2'000'000},
        {"a use of its own group", open + "<g id=\"a\"><use href=\"#a\"/></g></svg>", kUnbounded, kUnbounded},
        {"elements from an entity", "<!DOCTYPE svg [<!ENTITY e \"<circle r='1'/>\">]>" + open + "&e;</svg>", kUnbounded,
         kUnbounded},
        {"an SVG given as a picture address",
         open + "<image href=\"data:image/svg+xml;base64,PHN2Zy8+\" width=\"1\" height=\"1\"/></svg>", kUnbounded,
         kUnbounded},
        {"markup that is not XML", open + "<g></svg>", kUnbounded, kUnbounded},
    };
    // Elements within the bound, each of which may cover the whole picture: drawn smaller.
    EXPECT_EQ(ImageDecoder::svgSizeWithinDrawingBound({2896, 2896}, 1000), (PixelSize{707, 707}));
    EXPECT_EQ(ImageDecoder::svgSizeWithinDrawingBound({120, 120}, 22'224), (PixelSize{120, 120}));
    // A document is read up to the limit, whatever its elements would draw.
    EXPECT_EQ(EncodedPicture(open + "<g/><g/><g/></svg>").svgDrawnElements(3), kUnbounded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t drawn = EncodedPicture(c.svg).svgDrawnElements(c.atMost);
        EXPECT_GE(drawn, c.atLeast);
        EXPECT_LE(drawn, c.atMost);
    }
}

}  // namespace
