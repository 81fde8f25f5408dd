#pragma once
#include <cstdint>
#include <string>

// Encoded pictures for tests, made on the spot: real ones, and small hostile ones whose headers declare
// a size their few bytes do not hold.
namespace PictureBytes {

// A JPEG photo of the size (a colour gradient, so that it is not one flat block).
std::string jpegPhoto(int width, int height);
// A PNG whose header declares the size (its data is that of a 2 × 2 picture; 68 bytes).
std::string pngClaimingSize(uint32_t width, uint32_t height);
// A small JPEG whose frame header declares the size; progressive, or sequential.
std::string jpegClaimingSize(uint16_t width, uint16_t height, bool progressive);
// A GIF whose screen and one frame declare the sizes (the frame holds one pixel of data).
std::string gifClaimingSize(uint16_t screenWidth, uint16_t screenHeight, uint16_t frameWidth, uint16_t frameHeight);
// An SVG of one rectangle filling the size it declares (118 bytes at 8000 × 8000).
std::string svgClaimingSize(int width, int height);
// An SVG of 120 × 120 whose groups nest `levels` deep, each group using the one below `fan` times, down
// to one circle: 7 levels of 10 (2.8 KB) ask its renderer for 11 million circles.
std::string svgOfNestedUses(int levels, int fan);

}  // namespace PictureBytes
