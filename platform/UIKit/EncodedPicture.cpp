#include "EncodedPicture.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "SVGElementCount.h"

namespace {

// How far into markup an SVG's opening element is looked for (the picture decoder's own sniffing
// looks no further).
constexpr size_t kMarkupSniffBytes = 4096;

bool looksLikeSVG(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    const size_t first = bytes.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || bytes[first] != '<') return false;
    const std::string_view head = bytes.substr(0, kMarkupSniffBytes);
    return head.find("<svg") != std::string_view::npos || head.find("<!DOCTYPE svg") != std::string_view::npos;
}

unsigned byteAt(std::string_view bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }

unsigned bigEndian16(std::string_view bytes, size_t at) { return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1); }

unsigned littleEndian16(std::string_view bytes, size_t at) { return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8; }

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

bool isStartOfFrame(unsigned marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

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

// The frame header and the number of components of the first scan, read as the decoder reads them:
// segment by segment up to the first start of scan (bytes between segments are skipped).
struct JPEGHeader {
    std::optional<JPEGFrame> frame;
    std::optional<size_t> firstScanComponents;
};

JPEGHeader readJPEGHeader(std::string_view bytes) {
    JPEGHeader header;
    size_t at = 2;
    while (at + 1 < bytes.size()) {
        if (byteAt(bytes, at) != 0xFF) {
            ++at;
            continue;
        }
        const unsigned marker = byteAt(bytes, at + 1);
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        at += 2;
        const bool standalone = marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9);
        if (standalone) continue;
        if (at + 2 > bytes.size()) break;
        const size_t length = bigEndian16(bytes, at);
        if (length < 2) break;
        const std::string_view segment = bytes.substr(at + 2, length - 2);
        if (isStartOfFrame(marker) && !header.frame) header.frame = readFrame(segment, marker);
        if (marker == 0xDA) {
            if (!segment.empty()) header.firstScanComponents = byteAt(segment, 0);
            break;
        }
        at += length;
    }
    return header;
}

}  // namespace

EncodedPicture::Format EncodedPicture::format() const {
    if (bytes_.starts_with("\x89PNG\r\n\x1A\n")) return Format::PNG;
    if (bytes_.starts_with("\xFF\xD8\xFF")) return Format::JPEG;
    if (bytes_.starts_with("GIF87a") || bytes_.starts_with("GIF89a")) return Format::GIF;
    if (looksLikeSVG(bytes_)) return Format::SVG;
    return Format::Other;
}

uint64_t EncodedPicture::jpegWholeImageBytes() const {
    if (format() != Format::JPEG) return 0;
    const JPEGHeader header = readJPEGHeader(bytes_);
    if (!header.frame || !header.firstScanComponents) return 0;  // nothing is decoded without both
    const bool held = header.frame->progressive || *header.firstScanComponents < header.frame->components.size();
    return held ? coefficientBytes(*header.frame) : 0;
}

bool EncodedPicture::gifFramesWithin(uint64_t maxPixels, int maxSide) const {
    if (format() != Format::GIF || bytes_.size() < 13) return true;
    auto colourTableBytes = [](unsigned flags) { return flags & 0x80 ? size_t{3} << ((flags & 0x07) + 1) : 0; };
    // Sub-blocks: a length byte and that many bytes, up to a zero length.
    auto skipSubBlocks = [&](size_t at) {
        while (at < bytes_.size() && byteAt(bytes_, at) != 0) at += 1 + byteAt(bytes_, at);
        return at + 1;
    };
    // As the decoder reads them: an extension, a frame, the trailer; any other byte is skipped.
    size_t at = 13 + colourTableBytes(byteAt(bytes_, 10));
    while (at < bytes_.size()) {
        const unsigned block = byteAt(bytes_, at);
        if (block == 0x3B) break;
        if (block == 0x21) {
            at = skipSubBlocks(at + 2);
        } else if (block == 0x2C && at + 10 <= bytes_.size()) {
            const unsigned width = littleEndian16(bytes_, at + 5), height = littleEndian16(bytes_, at + 7);
            const bool within = width > 0 && height > 0 && uint64_t{width} * height <= maxPixels &&
                                static_cast<int>(std::max(width, height)) <= maxSide;
            if (!within) return false;
            at = skipSubBlocks(at + 10 + colourTableBytes(byteAt(bytes_, at + 9)) + 1);
        } else {
            ++at;
        }
    }
    return true;
}

uint64_t EncodedPicture::svgDrawnElements(uint64_t limit) const {
    return format() == Format::SVG ? SVGElementCount::of(bytes_, limit) : 0;
}
