#pragma once
#include <string>

class SharedPixels;

// A frame of the browser's screencast, a JPEG, drawn into a frame buffer from its top left at the buffer's width
// (white where it does not reach). A frame of the buffer's width is decoded straight into the buffer's rows.
class ScreencastFrame {
public:
    // The largest side taken (a frame is at most the view's size at its scale).
    static constexpr int kMaximumSide = 8192;

    // Exact decodes as the encoder meant; Fast takes libjpeg's fast inverse DCT and plain upsampling, for frames
    // shown only a moment.
    enum class Decoding { Exact, Fast };

    // False for bytes that are no JPEG, or one of a size out of bounds; what the buffer held may then be changed.
    static bool drawInto(const std::string& jpeg, SharedPixels& target, Decoding decoding = Decoding::Exact);
};
