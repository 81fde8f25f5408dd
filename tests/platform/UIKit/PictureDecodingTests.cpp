#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "UIKit/EncodedPicture.h"
#include "UIKit/ImageDecoder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"
#include "support/LargestAllocation.h"
#include "support/PictureBytes.h"

namespace {

using Format = EncodedPicture::Format;
using PixelSize = ImageDecoder::PixelSize;
constexpr size_t kMiB = 1024 * 1024;
// More than the decoders' own buffers and tables take, far less than any picture's pixels.
constexpr size_t kRefusalAllocation = 1 * kMiB;

// The GIF decoder skips bytes that start no block.
std::string strayBytesBeforeTheFrame(uint16_t frameWidth, uint16_t frameHeight) {
    std::string gif = PictureBytes::gifClaimingSize(10, 10, frameWidth, frameHeight);
    return gif.insert(gif.find('\x2C'), "\x83\x83\x83");
}

std::optional<PixelSize> decodedSizeOf(const std::string& bytes) {
    const auto decoded = ImageDecoder::decode(bytes);
    if (!decoded) return std::nullopt;
    return PixelSize{decoded->width, decoded->height};
}

// A 1 × 1 WebP, still (lossless) and animated.
const std::string kStillWebP("RIFF\x1A\0\0\0WEBPVP8L\x0D\0\0\0\x2F\0\0\0\x10\x07\x10\x11\x11\x88\x88\xFE\x07\0", 34);
const std::string kAnimatedWebP(
    "\x52\x49\x46\x46\x52\x00\x00\x00\x57\x45\x42\x50\x56\x50\x38\x58\x0A\x00\x00\x00\x12\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x41\x4E\x49\x4D\x06\x00\x00\x00\xFF\xFF\xFF\xFF\x00\x00\x41\x4E\x4D\x46\x26\x00\x00\x00\x00\x00\x00\x00"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x64\x00\x00\x00\x56\x50\x38\x4C\x0D\x00\x00\x00\x2F\x00\x00\x00\x10\x07\x10\x11"
    "\x11\x88\x88\xFE\x07\x00",
    90);

// A picture the server names is decoded only in the raster formats a phone reads, each by its own
// loader: SVG (whose renderer can be made to abort the process or draw for hours) and every other format
// that some installed loader would read are no picture.
TEST(PictureDecoding, ThePhonesRasterFormatsAreDecodedAndEveryOtherFormatIsNoPicture) {
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<PixelSize> decoded;
    };
    const std::string ones = [] {
        std::string kernel;
        for (int i = 0; i < 21 * 21; ++i) kernel += "1 ";
        return kernel;
    }();
    const std::optional<PixelSize> webp =
        ImageDecoder::reads(Format::WebP) ? std::optional(PixelSize{1, 1}) : std::nullopt;
    const Case cases[] = {
        {"PNG", *UIImage::imageWithColor(UIColor::redColor(), {3, 2})->pngData(), PixelSize{3, 2}},
        {"JPEG", *UIImage::imageWithColor(UIColor::redColor(), {16, 8})->jpegData(0.8), PixelSize{16, 8}},
        {"progressive JPEG", PictureBytes::progressiveJPEG(40, 24, 10), PixelSize{40, 24}},
        {"GIF of 50 frames", PictureBytes::gifOfFrames(4, 3, 50), PixelSize{4, 3}},
        {"WebP (where its loader is installed)", kStillWebP, webp},
        {"animated WebP", kAnimatedWebP, std::nullopt},
        {"SVG", PictureBytes::svgWithFilter(10, ""), std::nullopt},
        {"SVG of a convolution of order 21",
         PictureBytes::svgWithFilter(100, "<feConvolveMatrix order=\"21\" kernelMatrix=\"" + ones + "\"/>"),
         std::nullopt},
        {"SVG of turbulence in 100000 octaves",
         PictureBytes::svgWithFilter(2896, "<feTurbulence baseFrequency=\"0.05\" numOctaves=\"100000\"/>"),
         std::nullopt},
        {"BMP",
         std::string("BM\x46\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0\x18\0\0\0\0\0\x10\0\0\0", 38) +
             std::string(16, '\0') + std::string("\0\0\xFF\0\0\xFF\0\0\0\0\xFF\0\0\xFF\0\0", 16),
         std::nullopt},
        {"PNM", std::string("P6\n2 2\n255\n") + std::string(12, '\x7F'), std::nullopt},
        {"XPM", "/* XPM */\nstatic char *x[] = {\"2 2 1 1\", \"a c #FF0000\", \"aa\", \"aa\"};\n", std::nullopt},
        {"TGA", std::string("\0\0\x02\0\0\0\0\0\0\0\0\0\x02\0\x02\0\x18\0", 18) + std::string(12, '\x7F'),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodedSizeOf(c.bytes), c.decoded);
        EXPECT_EQ(UIImage::imageWithData(c.bytes) != nullptr, c.decoded.has_value());
    }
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
    const Case cases[] = {
        refused("PNG declaring 100000 × 100000", PictureBytes::pngClaimingSize(100000, 100000)),
        refused("PNG declaring 20000 × 20000", PictureBytes::pngClaimingSize(20000, 20000)),
        refused("PNG declaring 8000 × 8000", PictureBytes::pngClaimingSize(8000, 8000)),
        refused("GIF declaring 60000 × 60000", PictureBytes::gifClaimingSize(60000, 60000, 1, 1)),
        refused("GIF declaring 2000 × 1100", PictureBytes::gifClaimingSize(2000, 1100, 1, 1)),
        refused("GIF of 10 × 10 with a frame of 8000 × 8000", PictureBytes::gifClaimingSize(10, 10, 8000, 8000)),
        refused("GIF with stray bytes before a frame of 8000 × 8000", strayBytesBeforeTheFrame(8000, 8000)),
        refused("JPEG declaring 60000 × 60000", PictureBytes::jpegClaimingSize(60000, 60000, false)),
        refused("progressive JPEG declaring 8192 × 8192", PictureBytes::jpegClaimingSize(8192, 8192, true)),
        refused("progressive JPEG of 4000 × 3000 in 100 scans", PictureBytes::progressiveJPEG(4000, 3000, 100)),
        {"JPEG photo of 4000 × 3000", PictureBytes::jpegPhoto(4000, 3000), PixelSize{2000, 1500},
         size_t{4} * 2000 * 1500 + kMiB},
        {"progressive JPEG of 4000 × 3000 in 30 scans", PictureBytes::progressiveJPEG(4000, 3000, 30),
         PixelSize{1000, 750}, size_t{36} * kMiB},
        {"PNG of 3 × 2", *UIImage(3, 2, {}).pngData(), PixelSize{3, 2}, kRefusalAllocation},
    };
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
        if (decoded) {
            EXPECT_EQ((PixelSize{decoded->width, decoded->height}), *c.decoded);
        }
        if (LargestAllocation::isAvailable()) {
            EXPECT_LE(largest, c.largestAllocation);
        }
    }
}

TEST(PictureDecoding, EncodedStructureTellsWhatTheDecoderWouldHoldAndDo) {
    EXPECT_EQ(EncodedPicture(PictureBytes::pngClaimingSize(2, 2)).format(), Format::PNG);
    EXPECT_EQ(EncodedPicture(PictureBytes::gifClaimingSize(1, 1, 1, 1)).format(), Format::GIF);
    EXPECT_EQ(EncodedPicture(kStillWebP).format(), Format::WebP);
    EXPECT_FALSE(EncodedPicture(kStillWebP).isAnimatedWebP());
    EXPECT_TRUE(EncodedPicture(kAnimatedWebP).isAnimatedWebP());
    EXPECT_EQ(EncodedPicture("\xEF\xBB\xBF<?xml version=\"1.0\"?><svg/>").format(), Format::Other);
    EXPECT_EQ(EncodedPicture(std::string("RIFF\x1A\0\0\0WAVEfmt ", 16)).format(), Format::Other);

    // A sequential JPEG streams; a progressive one is held as coefficients: 4000 × 3000 in 4:2:0 takes
    // 188,000 luma and 2 × 47,000 chroma blocks of 128 bytes, within the bound, 8192 × 8192 not.
    EXPECT_EQ(EncodedPicture(PictureBytes::jpegClaimingSize(4000, 3000, false)).jpegWholeImageBytes(), 0u);
    EXPECT_EQ(EncodedPicture(PictureBytes::jpegClaimingSize(4000, 3000, true)).jpegWholeImageBytes(), 36'096'000u);
    EXPECT_LE(36'096'000u, ImageDecoder::kMaxWholeImageJPEGBytes);
    EXPECT_GT(EncodedPicture(PictureBytes::jpegClaimingSize(8192, 8192, true)).jpegWholeImageBytes(),
              ImageDecoder::kMaxWholeImageJPEGBytes);

    // A progressive JPEG is drawn once per scan up to its end; what follows that end is not read.
    EXPECT_EQ(EncodedPicture(PictureBytes::jpegPhoto(64, 64)).jpegOutputPasses(), 1u);
    const std::string progressive = PictureBytes::progressiveJPEG(64, 64, 12);
    EXPECT_EQ(EncodedPicture(progressive).jpegOutputPasses(), 12u);
    EXPECT_EQ(EncodedPicture(progressive + progressive).jpegOutputPasses(), 12u);

    // A GIF's first frame, and where its data end: the frames after it are not read.
    const std::string frames = PictureBytes::gifOfFrames(4, 3, 3);
    const auto first = EncodedPicture(frames).gifFirstFrame();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ((PixelSize{first->width, first->height}), (PixelSize{4, 3}));
    EXPECT_EQ(first->end, 13 + 6 + (frames.size() - 13 - 6 - 1) / 3);
    // What the decoder is given: the header, the first frame with its graphic control, the trailer.
    EXPECT_EQ(EncodedPicture(frames).gifFirstFrameAlone(), frames.substr(0, first->end) + "\x3B");
    const auto stray = EncodedPicture(strayBytesBeforeTheFrame(300, 200)).gifFirstFrame();
    ASSERT_TRUE(stray.has_value());
    EXPECT_EQ((PixelSize{stray->width, stray->height}), (PixelSize{300, 200}));
    EXPECT_FALSE(EncodedPicture(std::string("GIF89a\x01\0\x01\0\0\0\0\x3B", 14)).gifFirstFrame().has_value());
}

TEST(PictureDecoding, LargePicturesComeOutSmallerOnlyWhereTheirDecoderCanScale) {
    struct Case {
        Format format;
        int width, height;
        uint64_t passes;
        std::optional<PixelSize> decoded;
    };
    const Case cases[] = {
        {Format::PNG, 3840, 2160, 1, PixelSize{3840, 2160}},  // a 4K frame fits
        {Format::PNG, 4000, 3000, 1, std::nullopt},           // PNG and GIF decoders allocate the full size first
        {Format::GIF, 1920, 1080, 1, PixelSize{1920, 1080}},  // a GIF's frame is decoded in one call
        {Format::GIF, 2000, 1100, 1, std::nullopt},
        {Format::JPEG, 4000, 3000, 1, PixelSize{2000, 1500}},  // scaled in the DCT, by 1/2
        {Format::JPEG, 8192, 8191, 1, PixelSize{2048, 2048}},  // by 1/4, rounded up as the decoder rounds
        // A progressive JPEG's passes together: ten scans of a 12-megapixel photo fit at half its size,
        // those of a 4K frame too, thirty at a quarter; a hundred go through too many blocks.
        {Format::JPEG, 4000, 3000, 10, PixelSize{2000, 1500}},
        {Format::JPEG, 3840, 2160, 10, PixelSize{1920, 1080}},
        {Format::JPEG, 4000, 3000, 30, PixelSize{1000, 750}},
        {Format::JPEG, 4000, 3000, 100, std::nullopt},
        {Format::PNG, 8193, 10, 1, std::nullopt},  // a side over 8192 is refused in every format
        {Format::JPEG, 0, 10, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " × " + std::to_string(c.height) + " in " + std::to_string(c.passes));
        EXPECT_EQ(ImageDecoder::decodedSize(c.format, c.width, c.height, c.passes), c.decoded);
    }
}

}  // namespace
