/*
 * Decodes a JPEG frame with libjpeg into the cairo image surface of a SharedPixels. drawInto gives
 * the decoder an error manager that jumps back instead of ending the process, reads the header and
 * checks the frame's size. It then picks one of two paths: a frame of the buffer's width and no
 * taller is decoded straight into the buffer's rows, with the rows below whitened. Any other frame
 * is decoded into its own surface and painted scaled onto a white buffer. Each function that calls
 * a libjpeg routine that can fail first sets its own jump point, and drawInto destroys the decoder
 * on every path.
 */
#include "ScreencastFrame.h"

#include <cairo.h>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

#include "UIKit/SharedPixels.h"

namespace {

// cairo's ARGB32 in memory order.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr J_COLOR_SPACE kCairoOrder = JCS_EXT_BGRA;
#else
// Cairo's ARGB32 is a native-endian 32-bit word, so its byte order in memory is reversed on
// big-endian machines.
constexpr J_COLOR_SPACE kCairoOrder = JCS_EXT_ARGB;
#endif

// libjpeg's errors leave the decoder by a jump back to its start (its default handler ends the process).
struct ErrorJump {
    // The manager comes first so that decoder->err, which points at it, can be cast to the whole
    // ErrorJump.
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

// Returns 1 from the setjmp of whichever function set the jump point last.
[[noreturn]] void jumpBack(j_common_ptr decoder) { std::longjmp(reinterpret_cast<ErrorJump*>(decoder->err)->back, 1); }

// Warnings and traces are not printed.
void ignoreMessage(j_common_ptr) {}

void fillWhite(unsigned char* rows, int stride, int width, int fromRow, int toRow) {
    // 0xff in all four bytes is opaque white; only width * 4 bytes are set, leaving the stride's
    // padding as it was.
    for (int y = fromRow; y < toRow; ++y) std::memset(rows + static_cast<size_t>(y) * stride, 0xff, width * 4u);
}

// Decodes into the rows of `surface`, which is `decoder`'s output size, from the top: false on an error.
bool decodeRows(jpeg_decompress_struct& decoder, ErrorJump& errors, cairo_surface_t* surface) {
    // The jump point is set in this frame because a longjmp may only return into a function that
    // is still running.
    if (setjmp(errors.back) != 0) return false;
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    jpeg_start_decompress(&decoder);
    while (decoder.output_scanline < decoder.output_height) {
        // The four-byte output color space matches cairo's 32-bit pixels, so each scanline goes
        // straight into a surface row.
        JSAMPROW row = data + static_cast<size_t>(decoder.output_scanline) * stride;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    jpeg_finish_decompress(&decoder);
    return true;
}

// The frame's size, read from its header: false for bytes that are no JPEG.
bool readHeader(jpeg_decompress_struct& decoder, ErrorJump& errors, const std::string& jpeg) {
    if (setjmp(errors.back) != 0) return false;
    jpeg_mem_src(&decoder, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    if (jpeg_read_header(&decoder, TRUE) != JPEG_HEADER_OK) return false;
    // Set after the header, since jpeg_read_header fills in the default output color space.
    decoder.out_color_space = kCairoOrder;
    return true;
}

// A frame of another width (the view changed size meanwhile) is decoded apart and scaled to the buffer's width.
bool drawScaled(jpeg_decompress_struct& decoder, ErrorJump& errors, SharedPixels& target) {
    // RGB24 also has 4 bytes per pixel, its unused byte ignored, so the same rows fit.
    cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(decoder.image_width),
                                                        static_cast<int>(decoder.image_height));
    bool drawn = cairo_surface_status(frame) == CAIRO_STATUS_SUCCESS && decodeRows(decoder, errors, frame);
    if (drawn) {
        // Cairo must be told that the pixels were written through the data pointer before it reads
        // them.
        cairo_surface_mark_dirty(frame);
        cairo_t* cr = cairo_create(target.surface());
        // SOURCE replaces the pixels; the white paint first covers whatever the frame does not
        // reach.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        // A uniform scale by the width ratio: a 1600 × 1200 frame into an 800-wide buffer scales
        // by 0.5 and covers 600 rows; rows below stay white, and rows past the buffer's height are
        // clipped.
        const double fit = static_cast<double>(target.width()) / decoder.image_width;
        cairo_scale(cr, fit, fit);
        cairo_set_source_surface(cr, frame, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target.surface());
    }
    cairo_surface_destroy(frame);
    return drawn;
}

bool drawStraight(jpeg_decompress_struct& decoder, ErrorJump& errors, SharedPixels& target) {
    cairo_surface_t* surface = target.surface();
    // Flushed before the rows are written directly, so cairo's pending drawing lands first.
    cairo_surface_flush(surface);
    const bool drawn = decodeRows(decoder, errors, surface);
    if (drawn) {
        // An 800 × 500 frame in an 800 × 600 buffer whitens rows 500 to 599.
        fillWhite(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface), target.width(),
                  static_cast<int>(decoder.image_height), target.height());
    }
    // Marked dirty even on failure, since some rows may already have been written.
    cairo_surface_mark_dirty(surface);
    return drawn;
}

}  // namespace

bool ScreencastFrame::drawInto(const std::string& jpeg, SharedPixels& target, Decoding decoding) {
    jpeg_decompress_struct decoder{};
    ErrorJump errors{};
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jumpBack;
    errors.manager.output_message = ignoreMessage;
    jpeg_create_decompress(&decoder);
    // The size is checked before any surface is made, so a zero or oversized side never reaches an
    // allocation.
    bool drawn = readHeader(decoder, errors, jpeg) && decoder.image_width > 0 && decoder.image_height > 0 &&
                 decoder.image_width <= kMaximumSide && decoder.image_height <= kMaximumSide;
    if (drawn) {
        if (decoding == Decoding::Fast) {
            // Set before jpeg_start_decompress, which reads these options.
            decoder.dct_method = JDCT_IFAST;
            decoder.do_fancy_upsampling = FALSE;
        }
        // A frame of the right width but taller goes the scaled path with a factor of 1, so its
        // lower rows are clipped.
        const bool straight = static_cast<int>(decoder.image_width) == target.width() &&
                              static_cast<int>(decoder.image_height) <= target.height();
        drawn = straight ? drawStraight(decoder, errors, target) : drawScaled(decoder, errors, target);
    }
    jpeg_destroy_decompress(&decoder);
    return drawn;
}
