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

std::string svgClaimingSize(int width, int height) {
    const std::string w = std::to_string(width), h = std::to_string(height);
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\"><rect width=\"" + w +
           "\" height=\"" + h + "\" fill=\"red\"/></svg>";
}

std::string svgOfNestedUses(int levels, int fan) {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"120\" "
        "height=\"120\" viewBox=\"0 0 120 120\">\n<defs><circle id=\"u0\" cx=\"1\" cy=\"1\" r=\"1\" "
        "fill=\"#c33\" stroke=\"#333\" stroke-width=\"0.2\"/>";
    for (int level = 1; level <= levels; ++level) {
        svg += "\n<g id=\"u" + std::to_string(level) + "\">";
        for (int k = 0; k < fan; ++k)
            svg += "<use xlink:href=\"#u" + std::to_string(level - 1) + "\" x=\"" + std::to_string(k % 3) + "\" y=\"" +
                   std::to_string(k / 3) + "\"/>";
        svg += "</g>";
    }
    return svg + "\n</defs><use xlink:href=\"#u" + std::to_string(levels) + "\"/></svg>\n";
}

}  // namespace PictureBytes
