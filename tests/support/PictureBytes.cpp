#include "support/PictureBytes.h"

#include <vector>

#include "UIKit/UIColor.h"
#include "UIKit/UIImage.h"

namespace {

uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void putBigEndian32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

void putBigEndian16(std::string& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<char>(value >> 8);
    bytes[at + 1] = static_cast<char>(value & 0xFF);
}

std::string pngChunk(const std::string& type, const std::string& data) {
    std::string chunk(4, '\0');
    putBigEndian32(chunk, 0, static_cast<uint32_t>(data.size()));
    chunk += type + data + std::string(4, '\0');
    putBigEndian32(chunk, chunk.size() - 4, crc32(type + data));
    return chunk;
}

std::string littleEndian16(uint16_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

// A JPEG marker segment: the marker, its length (itself included) and the data.
std::string segment(unsigned marker, const std::string& data) {
    std::string bytes = {'\xFF', static_cast<char>(marker), 0, 0};
    putBigEndian16(bytes, 2, static_cast<uint16_t>(data.size() + 2));
    return bytes + data;
}

// Bits into bytes: a JPEG's entropy-coded data (the first bit the most significant, a 0xFF byte followed
// by a stuffed 0, the last byte filled with 1s) or a GIF's LZW data (the first bit the least significant).
class BitWriter {
public:
    enum class Order { MostSignificantFirst, LeastSignificantFirst };
    explicit BitWriter(Order order = Order::MostSignificantFirst) : order_(order) {}

    void put(uint32_t value, int bits) {
        for (int i = 0; i < bits; ++i) {
            const int bit = order_ == Order::MostSignificantFirst ? bits - 1 - i : i;
            putBit((value >> bit) & 1);
        }
    }
    std::string finished() {
        while (used_ != 0) putBit(order_ == Order::MostSignificantFirst ? 1 : 0);
        return std::move(bytes_);
    }

private:
    void putBit(uint32_t bit) {
        const int shift = order_ == Order::MostSignificantFirst ? 7 - used_ : used_;
        current_ |= bit << shift;
        if (++used_ < 8) return;
        bytes_ += static_cast<char>(current_);
        if (order_ == Order::MostSignificantFirst && current_ == 0xFF) bytes_ += '\0';
        current_ = 0;
        used_ = 0;
    }

    Order order_;
    std::string bytes_;
    uint32_t current_ = 0;
    int used_ = 0;
};

}  // namespace

namespace PictureBytes {

std::string jpegPhoto(int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t red = static_cast<uint32_t>(x * 255 / width),
                           green = static_cast<uint32_t>(y * 255 / height);
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                0xFF000000u | red << 16 | green << 8 | 0x80;
        }
    }
    return UIImage(width, height, std::move(pixels)).jpegData(0.9).value();
}

std::string pngClaimingSize(uint32_t width, uint32_t height) {
    std::string header(13, '\0');
    putBigEndian32(header, 0, width);
    putBigEndian32(header, 4, height);
    header[8] = 8;  // bits per sample; colour type 2 (RGB) follows
    header[9] = 2;
    // The rows of a black 2 × 2 picture, compressed.
    const std::string rows("\x78\xDA\x63\x60\x40\x06\x00\x00\x0E\x00\x01", 11);
    return "\x89PNG\r\n\x1A\n" + pngChunk("IHDR", header) + pngChunk("IDAT", rows) + pngChunk("IEND", "");
}

std::string jpegClaimingSize(uint16_t width, uint16_t height, bool progressive) {
    std::string jpeg = *UIImage::imageWithColor(UIColor::blueColor(), {8, 8})->jpegData(0.5);
    // The frame header: marker, length (2), precision (1), height (2), width (2), components.
    const size_t frame = jpeg.find("\xFF\xC0");
    jpeg[frame + 1] = progressive ? '\xC2' : '\xC0';
    putBigEndian16(jpeg, frame + 5, height);
    putBigEndian16(jpeg, frame + 7, width);
    return jpeg;
}

std::string gifClaimingSize(uint16_t screenWidth, uint16_t screenHeight, uint16_t frameWidth, uint16_t frameHeight) {
    // Header, screen with a two-colour table, a frame whose LZW data holds one pixel, the trailer.
    return "GIF89a" + littleEndian16(screenWidth) + littleEndian16(screenHeight) +
           std::string("\x80\x00\x00\x00\x00\x00\xFF\xFF\xFF", 9) + "\x2C" + littleEndian16(0) + littleEndian16(0) +
           littleEndian16(frameWidth) + littleEndian16(frameHeight) + std::string("\x00\x02\x02\x44\x01\x00\x3B", 7);
}

std::string progressiveJPEG(int width, int height, int scans) {
    const size_t blocks = static_cast<size_t>((width + 7) / 8) * static_cast<size_t>((height + 7) / 8);
    std::string jpeg = "\xFF\xD8";
    jpeg += segment(0xDB, std::string(1, '\0') + std::string(64, '\x01'));  // quantisation table 0: all 1
    std::string frame("\x08\0\0\0\0\x01\x01\x11\x00", 9);                   // 8 bits, one component
    putBigEndian16(frame, 1, static_cast<uint16_t>(height));
    putBigEndian16(frame, 3, static_cast<uint16_t>(width));
    jpeg += segment(0xC2, frame);
    // DC: one code, "0", for a difference of 0 (mid grey throughout).
    jpeg += segment(0xC4, std::string("\x00\x01", 2) + std::string(15, '\0') + std::string(1, '\0'));
    jpeg += segment(0xDA, std::string("\x01\x01\x00\x00\x00\x00", 6));
    BitWriter dc;
    for (size_t i = 0; i < blocks; ++i) dc.put(0, 1);
    jpeg += dc.finished();
    // AC: codes of 4 bits for the end-of-band runs EOB0 to EOB14; each scan ends every block's band at once.
    std::string symbols;
    for (int n = 0; n <= 14; ++n) symbols += static_cast<char>(n << 4);
    jpeg += segment(0xC4, std::string("\x10\0\0\0\x0F", 5) + std::string(12, '\0') + symbols);
    BitWriter ac;
    for (size_t left = blocks; left > 0;) {
        const size_t run = std::min<size_t>(left, 32767);
        int n = 0;
        while ((size_t{2} << n) <= run) ++n;
        ac.put(static_cast<uint32_t>(n), 4);
        ac.put(static_cast<uint32_t>(run - (size_t{1} << n)), n);
        left -= run;
    }
    const std::string acScan = segment(0xDA, std::string("\x01\x01\x00\x01\x3F\x00", 6)) + ac.finished();
    for (int scan = 1; scan < scans; ++scan) jpeg += acScan;
    return jpeg + "\xFF\xD9";
}

std::string gifOfFrames(uint16_t width, uint16_t height, int frames) {
    // Two colours, codes of 3 bits: each pixel a literal code, a clear code before the table would grow.
    BitWriter lzw(BitWriter::Order::LeastSignificantFirst);
    const size_t pixels = size_t{width} * height;
    for (size_t i = 0; i < pixels; ++i) {
        if (i % 2 == 0) lzw.put(4, 3);
        lzw.put(1, 3);
    }
    lzw.put(5, 3);  // end of information
    std::string data = lzw.finished();
    std::string blocks = "\x02";
    for (size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        blocks += static_cast<char>(block.size()) + block;
    }
    blocks += '\0';
    std::string gif = "GIF89a" + littleEndian16(width) + littleEndian16(height) +
                      std::string("\x80\x00\x00\x00\x00\x00\xFF\x80\x00", 9);
    for (int frame = 0; frame < frames; ++frame)
        gif += std::string("\x21\xF9\x04\x04\x00\x00\x00\x00\x2C\0\0\0\0", 13) + littleEndian16(width) +
               littleEndian16(height) + '\0' + blocks;
    return gif + "\x3B";
}

std::string svgWithFilter(int side, const std::string& filter) {
    const std::string s = std::to_string(side);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + s + "\" height=\"" + s + "\"><filter id=\"f\">" +
           filter + "</filter><rect width=\"" + s + "\" height=\"" + s + "\" fill=\"red\" filter=\"url(#f)\"/></svg>";
}

}  // namespace PictureBytes
