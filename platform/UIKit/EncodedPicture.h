#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// What an encoded picture's own structure says before any of it is decoded: its format, and what its
// decoder would have to hold or do beyond the picture's declared size.
class EncodedPicture {
public:
    // The raster formats a phone's image view reads; everything else (SVG among it) is Other.
    enum class Format { PNG, JPEG, GIF, WebP, Other };

    // The bytes must outlive it.
    explicit EncodedPicture(std::string_view bytes) : bytes_(bytes) {}

    // From the signature alone.
    Format format() const;

    // A JPEG that is progressive or whose first scan leaves components out is held whole while it
    // decodes, as DCT coefficients of 2 bytes a sample at full size: those bytes (0 for any other).
    uint64_t jpegWholeImageBytes() const;
    // A progressive JPEG is drawn once per scan as it arrives: the scans up to its end of image, read
    // as its decoder reads them (1 for a JPEG that is not progressive, 0 for any other format).
    uint64_t jpegOutputPasses() const;

    // A GIF's first frame, the one it shows: its size, where its descriptor starts and its data end, and
    // where the data of the last graphic control before it start (0 when there is none). nullopt for a GIF
    // without a frame, or any other format.
    struct GIFFrame {
        int width;
        int height;
        size_t end;
        size_t start = 0;
        size_t control = 0;
    };
    std::optional<GIFFrame> gifFirstFrame() const;
    // The GIF the decoder is given: the header and colour table, the first frame's graphic control (its
    // four bytes), the frame, the trailer. Nothing else of the file: a decoder that read the blocks before
    // the frame otherwise than gifFirstFrame() could find a frame of another size among them. Empty
    // without a frame.
    std::string gifFirstFrameAlone() const;

    // A WebP that animates (its extended header says so).
    bool isAnimatedWebP() const;

    // The most pixels one byte of this picture's data can bring out of its decoder (for a PNG by its
    // colour type and depth, deflate expanding at most 1032 times).
    uint64_t pixelsPerByteAtMost() const;

private:
    std::string_view bytes_;
};
