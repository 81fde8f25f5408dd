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
// A progressive JPEG of mid grey: a DC scan, then `scans` - 1 scans that end every block's band.
std::string progressiveJPEG(int width, int height, int scans);
// A GIF of frames as large as its screen, each of one colour coded pixel by pixel.
std::string gifOfFrames(uint16_t width, uint16_t height, int frames);
// An SVG square whose rectangle is drawn through the filter (the markup of its primitives).
std::string svgWithFilter(int side, const std::string& filter);

}  // namespace PictureBytes
