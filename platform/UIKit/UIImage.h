#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "Foundation/NSObject.h"
#include "ImageDecoder.h"

class UIColor;

// One piece of an image drawn into a rectangle: the pixel rectangle `source` of the image goes to the
// rectangle `destination` (points).
struct UIImageSlice {
    CGRect source;
    CGRect destination;
};

// A bitmap image. Pixels are kept as cairo's ARGB32: premultiplied, native-endian 0xAARRGGBB, row-major
// without padding. size() is in points: pixel size divided by scale().
class UIImage : public NSObject {
public:
    // Images wider or taller than this (in pixels) are refused before decoding.
    static constexpr int kMaxPixelDimension = ImageDecoder::kMaxPixelDimension;

    UIImage(int pixelWidth, int pixelHeight, std::vector<uint32_t> argb, double scale = 1);

    // Named images from the resource directory: "<name>", "<name>.png", "<name>@2x.png" (scale 2),
    // "<name>@3x.png" (scale 3). nullptr when none exists or it cannot be decoded. Decoded images are cached.
    static std::shared_ptr<UIImage> imageNamed(const std::string& name);
    static void setResourceDirectory(const std::string& path);
    static std::string resourceDirectory();
    static void clearNamedImageCache();

    // PNG, JPEG, GIF or (where its loader is installed) WebP, within the bounds of ImageDecoder (a large
    // picture may come out smaller than it declares). nullptr for any other format (SVG among them), for
    // undecodable data or a refused picture, or when `shouldContinue` (asked between pieces of the
    // decoding) or `admitSize` (asked with the decoded size before the pixels exist) says stop.
    static std::shared_ptr<UIImage> imageWithData(const std::string& bytes, double scale = 1,
                                                  const std::function<bool()>& shouldContinue = {},
                                                  const ImageDecoder::SizeCheck& admitSize = {});
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);
    // A solid image of the colour; size in points (1 × 1 by default), scale 1.
    static std::shared_ptr<UIImage> imageWithColor(const std::shared_ptr<UIColor>& color, CGSize size = {1, 1});

    CGSize size() const;
    double scale() const { return scale_; }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    const std::vector<uint32_t>& pixels() const { return argb_; }
    // Straight (not premultiplied) RGBA components of one pixel, each 0..255.
    std::array<uint8_t, 4> rgbaAt(int x, int y) const;

    // A copy sharing the pixels whose cap insets (points) stay unstretched when drawn larger.
    std::shared_ptr<UIImage> resizableImageWithCapInsets(UIEdgeInsets capInsets) const;
    UIEdgeInsets capInsets() const { return capInsets_; }
    bool isResizable() const { return resizable_; }
    // How the image fills `destination`: the whole image stretched, or for a resizable image nine slices
    // (corners keep their size, edges stretch along one axis, the middle along both). Caps that leave no
    // middle stretch the one pixel row or column between them; caps wider or taller than the destination
    // shrink in proportion. Slices with nothing to draw are left out. Every drawer uses these.
    std::vector<UIImageSlice> slicesForDrawingInRect(CGRect destination) const;

    // Encodings; nullopt when the encoder fails or the image is empty. Quality in [0, 1].
    std::optional<std::string> pngData() const;
    // `shouldContinue`, asked between the pieces the encoder writes, may stop it (nullopt then).
    std::optional<std::string> jpegData(double quality, const std::function<bool()>& shouldContinue = {}) const;

private:
    int pixelWidth_;
    int pixelHeight_;
    std::vector<uint32_t> argb_;
    double scale_;
    UIEdgeInsets capInsets_{};
    bool resizable_ = false;
};

std::optional<std::string> UIImagePNGRepresentation(const std::shared_ptr<UIImage>& image);
std::optional<std::string> UIImageJPEGRepresentation(const std::shared_ptr<UIImage>& image, double quality);
