#include "EncodedPicture.h"

#include <algorithm>
#include <vector>

namespace {

unsigned byteAt(std::string_view bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }

unsigned bigEndian16(std::string_view bytes, size_t at) { return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1); }

unsigned littleEndian16(std::string_view bytes, size_t at) { return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8; }

// RIFF, its length, then the form type.
bool isWebP(std::string_view bytes) {
    return bytes.size() >= 16 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP";
}

struct JPEGComponent {
    unsigned horizontal;
    unsigned vertical;
};

struct JPEGFrame {
    bool progressive = false;
    unsigned width = 0;
    unsigned height = 0;
    std::vector<JPEGComponent> components;
};

constexpr unsigned kStartOfScan = 0xDA;
constexpr unsigned kEndOfImage = 0xD9;

bool isStartOfFrame(unsigned marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isStandalone(unsigned marker) { return marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8); }

JPEGFrame readFrame(std::string_view segment, unsigned marker) {
    JPEGFrame frame;
    if (segment.size() < 6) return frame;
    frame.progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
    frame.height = bigEndian16(segment, 1);
    frame.width = bigEndian16(segment, 3);
    const size_t count = byteAt(segment, 5);
    for (size_t i = 0; i < count && 6 + 3 * i + 2 < segment.size(); ++i) {
        const unsigned sampling = byteAt(segment, 6 + 3 * i + 1);
        frame.components.push_back({std::max(1u, sampling >> 4), std::max(1u, sampling & 0x0F)});
    }
    return frame;
}

uint64_t roundedUp(uint64_t value, uint64_t multiple) { return (value + multiple - 1) / multiple * multiple; }

// The decoder's whole-image buffer: per component its blocks of 8 × 8 samples, rows and columns rounded
// up to its sampling factors, 64 coefficients of 2 bytes a block.
uint64_t coefficientBytes(const JPEGFrame& frame) {
    unsigned maxHorizontal = 1, maxVertical = 1;
    for (const auto& component : frame.components) {
        maxHorizontal = std::max(maxHorizontal, component.horizontal);
        maxVertical = std::max(maxVertical, component.vertical);
    }
    uint64_t bytes = 0;
    for (const auto& component : frame.components) {
        const uint64_t columns =
            (uint64_t{frame.width} * component.horizontal + 8 * maxHorizontal - 1) / (8 * maxHorizontal);
        const uint64_t rows = (uint64_t{frame.height} * component.vertical + 8 * maxVertical - 1) / (8 * maxVertical);
        bytes += roundedUp(columns, component.horizontal) * roundedUp(rows, component.vertical) * 128;
    }
    return bytes;
}

// Past a scan's entropy-coded data: to the next marker (stuffed bytes and restart markers belong to
// the data, fill bytes precede a marker).
size_t skipEntropyCodedData(std::string_view bytes, size_t at) {
    while ((at = bytes.find('\xFF', at)) != std::string_view::npos && at + 1 < bytes.size()) {
        const unsigned next = byteAt(bytes, at + 1);
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
            at += 2;
        } else if (next == 0xFF) {
            ++at;
        } else {
            return at;
        }
    }
    return bytes.size();
}

// The segments of a JPEG as its decoder reads them, up to its end of image: bytes between segments are
// skipped, and so is a scan's data. `visit(marker, segment)` gives false to stop.
template <class Visit>
void walkJPEG(std::string_view bytes, Visit visit) {
    size_t at = 2;
    while (at + 1 < bytes.size()) {
        if (byteAt(bytes, at) != 0xFF || byteAt(bytes, at + 1) == 0xFF) {
            ++at;
            continue;
        }
        const unsigned marker = byteAt(bytes, at + 1);
        at += 2;
        if (marker == kEndOfImage) return;
        if (isStandalone(marker)) continue;
        if (at + 2 > bytes.size()) return;
        const size_t length = bigEndian16(bytes, at);
        if (length < 2 || !visit(marker, bytes.substr(at + 2, length - 2))) return;
        at += length;
        if (marker == kStartOfScan) at = skipEntropyCodedData(bytes, at);
    }
}

size_t gifColourTableBytes(unsigned flags) { return flags & 0x80 ? size_t{3} << ((flags & 0x07) + 1) : 0; }

// Sub-blocks: a length byte and that many bytes, up to a zero length; where they end.
size_t skipGIFSubBlocks(std::string_view bytes, size_t at) {
    while (at < bytes.size() && byteAt(bytes, at) != 0) at += 1 + byteAt(bytes, at);
    return std::min(at + 1, bytes.size());
}

// Deflate gives at most 1032 bytes for one; a PNG's pixel of the fewest bits takes one of eight in a byte.
uint64_t pngPixelsPerByteAtMost(std::string_view bytes) {
    constexpr uint64_t kDeflateExpansion = 1032;
    if (bytes.size() < 26) return kDeflateExpansion * 8;
    const unsigned depth = byteAt(bytes, 24), colourType = byteAt(bytes, 25);
    const unsigned channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const uint64_t bitsPerPixel = std::clamp(depth, 1u, 16u) * channels;
    return std::max<uint64_t>(1, kDeflateExpansion * 8 / bitsPerPixel);
}

}  // namespace

EncodedPicture::Format EncodedPicture::format() const {
    if (bytes_.starts_with("\x89PNG\r\n\x1A\n")) return Format::PNG;
    if (bytes_.starts_with("\xFF\xD8\xFF")) return Format::JPEG;
    if (bytes_.starts_with("GIF87a") || bytes_.starts_with("GIF89a")) return Format::GIF;
    if (isWebP(bytes_)) return Format::WebP;
    return Format::Other;
}

uint64_t EncodedPicture::jpegWholeImageBytes() const {
    if (format() != Format::JPEG) return 0;
    std::optional<JPEGFrame> frame;
    std::optional<size_t> firstScanComponents;
    walkJPEG(bytes_, [&](unsigned marker, std::string_view segment) {
        if (isStartOfFrame(marker) && !frame) frame = readFrame(segment, marker);
        if (marker != kStartOfScan) return true;
        if (!segment.empty()) firstScanComponents = byteAt(segment, 0);
        return false;
    });
    if (!frame || !firstScanComponents) return 0;  // nothing is decoded without both
    const bool held = frame->progressive || *firstScanComponents < frame->components.size();
    return held ? coefficientBytes(*frame) : 0;
}

uint64_t EncodedPicture::jpegOutputPasses() const {
    if (format() != Format::JPEG) return 0;
    bool progressive = false;
    uint64_t scans = 0;
    walkJPEG(bytes_, [&](unsigned marker, std::string_view segment) {
        if (isStartOfFrame(marker)) progressive = readFrame(segment, marker).progressive;
        if (marker == kStartOfScan) ++scans;
        return true;
    });
    return progressive ? std::max<uint64_t>(scans, 1) : 1;
}

std::optional<EncodedPicture::GIFFrame> EncodedPicture::gifFirstFrame() const {
    if (format() != Format::GIF || bytes_.size() < 13) return std::nullopt;
    // As the decoder reads them: an extension, a frame, the trailer; any other byte is skipped.
    size_t at = 13 + gifColourTableBytes(byteAt(bytes_, 10));
    size_t control = 0;
    while (at < bytes_.size()) {
        const unsigned block = byteAt(bytes_, at);
        if (block == 0x3B) break;
        if (block == 0x21) {
            if (at + 2 < bytes_.size() && byteAt(bytes_, at + 1) == 0xF9) control = at + 2;
            at = skipGIFSubBlocks(bytes_, at + 2);
        } else if (block == 0x2C && at + 10 <= bytes_.size()) {
            const int width = static_cast<int>(littleEndian16(bytes_, at + 5));
            const int height = static_cast<int>(littleEndian16(bytes_, at + 7));
            const size_t data = at + 10 + gifColourTableBytes(byteAt(bytes_, at + 9)) + 1;  // past the code size
            return GIFFrame{width, height, skipGIFSubBlocks(bytes_, std::min(data, bytes_.size())), at, control};
        } else {
            ++at;
        }
    }
    return std::nullopt;
}

std::string EncodedPicture::gifFirstFrameAlone() const {
    const auto frame = gifFirstFrame();
    if (!frame) return {};
    std::string alone(bytes_.substr(0, 13 + gifColourTableBytes(byteAt(bytes_, 10))));
    // The graphic control's first sub-block, four bytes as the decoder takes them (a shorter one padded).
    const size_t length = frame->control > 0 ? byteAt(bytes_, frame->control) : 0;
    if (length > 0) {
        std::string control = std::string(bytes_.substr(frame->control + 1, std::min<size_t>(length, 4)));
        control.resize(4, '\0');
        alone += std::string("\x21\xF9\x04", 3) + control + '\0';
    }
    alone += bytes_.substr(frame->start, frame->end - frame->start);
    alone += '\x3B';
    return alone;
}

bool EncodedPicture::isAnimatedWebP() const {
    // The extended header's chunk comes first; its flags say whether there is an animation.
    return format() == Format::WebP && bytes_.size() > 20 && bytes_.substr(12, 4) == "VP8X" &&
           (byteAt(bytes_, 20) & 0x02) != 0;
}

uint64_t EncodedPicture::pixelsPerByteAtMost() const {
    switch (format()) {
        case Format::PNG: return pngPixelsPerByteAtMost(bytes_);
        case Format::JPEG: return 512;    // a block of 64 pixels in one bit (a DC-only scan of one component)
        case Format::GIF: return 4096;    // a code of at least 8 bits for a string of at most 4096 pixels
        case Format::WebP: return 16384;  // lossless: copies of up to 4096 pixels in a few bits
        case Format::Other: break;
    }
    return 1;
}
