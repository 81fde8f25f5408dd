#pragma once
#include <cstdint>
#include <cstdio>

// Writes cairo ARGB32 pixels (premultiplied 0xAARRGGBB, rows without padding) as a PNG file. Screens are
// written often and read back rarely, so speed comes before size: zlib at a low level with one fixed
// filter (a quarter of the time of the default level with adaptive filters, and hardly larger for flat
// screen pictures). A picture without any translucent pixel is written as RGB, one with them as straight
// (not premultiplied) RGBA. False when the file could not be written.
bool writeARGBAsPNG(const uint32_t* argb, int width, int height, FILE* file);
