/*
 * Builds and runs the picker: settings shared by every picker record which sources are switched
 * off and hold the library's pictures, drawn as sample pictures on first request. loadView makes a
 * black root holding the source view, which is a top bar plus either library tiles or a viewfinder
 * with a shutter. A tile or the shutter calls choosePicture, which passes the picture straight to
 * pickImage or, with editing allowed, hides the source view under an editing view with a crop
 * frame. pickImage fills the info map with the original and, with editing, a crop scaled by
 * imageFittingSide to the screen's width in pixels. Buttons reach the controller through weakBind,
 * so they never keep it alive.
 */
#include "UIImagePickerController.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <set>

#include "Foundation/Numbers.h"
#include "Foundation/WeakBind.h"
#include "UIBarHeights.h"
#include "UIButton.h"
#include "UIColor.h"
#include "UIFont.h"
#include "UIImage.h"
#include "UIImageCropView.h"
#include "UIImageView.h"
#include "UILabel.h"
#include "UIScreen.h"

namespace {

// An empty `library` means the pictures were never asked for or set; resetForTesting puts back
// exactly this empty state.
struct PickerSettings {
    std::set<UIImagePickerControllerSourceType> unavailable;
    std::optional<std::vector<std::shared_ptr<UIImage>>> library;
};

// Made on first call and shared by every picker and by the static methods.
PickerSettings& settings() {
    static PickerSettings shared;
    return shared;
}

constexpr double kTileSpacing = 4;
constexpr int kTilesPerRow = 3;
constexpr double kShutterSide = 70;
constexpr double kEditingBarHeight = 72;
constexpr double kEditingButtonWidth = 80;

// A landscape sample photo: a diagonal blend of two colours with a light disc.
std::shared_ptr<UIImage> drawSamplePicture(uint32_t from, uint32_t to) {
    constexpr int width = 480;
    constexpr int height = 360;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    auto channel = [](uint32_t colour, int shift) { return static_cast<double>((colour >> shift) & 0xFF); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // t blends the two colours, from 0 at the top-left to just under 1 at the
            // bottom-right; pixel (240, 180) gives (0.5 + 0.5) / 2 = 0.5, halfway between them.
            const double t = (static_cast<double>(x) / width + static_cast<double>(y) / height) / 2;
            const double dx = x - width * 0.62;
            const double dy = y - height * 0.4;
            // The disc is centred at (297.6, 144) with a radius of 60 pixels.
            const bool inDisc = dx * dx + dy * dy < 60.0 * 60.0;
            // Fully opaque; the colours are read as 0xRRGGBB, one byte per shift of 16, 8 and 0.
            uint32_t argb = 0xFF000000;
            for (int shift : {16, 8, 0}) {
                double value = channel(from, shift) * (1 - t) + channel(to, shift) * t;
                // Inside the disc each channel moves three quarters of the way to white: 100
                // becomes 255 − 155 × 0.25 = 216.25, stored as 216.
                if (inDisc) value = 255 - (255 - value) * 0.25;
                argb |= static_cast<uint32_t>(saturatingCast<int>(std::lround(value))) << shift;
            }
            // Rows are stored one after another, so pixel (x, y) sits at y × width + x.
            pixels[static_cast<size_t>(y) * width + x] = argb;
        }
    }
    return std::make_shared<UIImage>(width, height, std::move(pixels));
}

std::vector<std::shared_ptr<UIImage>> samplePictures() {
    // Each call pairs a starting and an ending colour for the blend.
    return {drawSamplePicture(0x2E7D32, 0xA5D6A7), drawSamplePicture(0x1565C0, 0x90CAF9),
            drawSamplePicture(0xEF6C00, 0xFFE082)};
}

CGRect largestCentredSquare(const UIImage& image) {
    // For a 480 × 360 picture the side is 360 and the square is (60, 0, 360, 360).
    const double side = std::min(image.pixelWidth(), image.pixelHeight());
    return CGRectMake((image.pixelWidth() - side) / 2, (image.pixelHeight() - side) / 2, side, side);
}

// The phone's picker hands an edited picture at most as wide as the screen in pixels.
int editedPictureSide() {
    const auto screen = UIScreen::mainScreen();
    // Rounded to the nearest pixel: a 414-point screen at scale 3 gives 1242.
    return saturatingCast<int>(std::lround(screen->bounds().size.width * screen->scale()));
}

std::shared_ptr<UIButton> whiteTextButton(const std::string& title, CGRect frame) {
    auto button = UIButton::create(frame);
    button->setTitle(title, UIControlStateNormal);
    button->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    return button;
}

std::shared_ptr<UILabel> whiteLabel(const std::string& text, double size) {
    auto label = std::make_shared<UILabel>();
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(size));
    label->setTextColor(UIColor::whiteColor());
    label->setTextAlignment(NSTextAlignment::Center);
    return label;
}

}  // namespace

bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType sourceType) {
    // A source missing from the set counts as available.
    return settings().unavailable.count(sourceType) == 0;
}

void UIImagePickerController::setSourceTypeAvailable(UIImagePickerControllerSourceType sourceType, bool available) {
    if (available)
        settings().unavailable.erase(sourceType);
    else
        settings().unavailable.insert(sourceType);
}

void UIImagePickerController::resetForTesting() { settings() = PickerSettings{}; }

std::vector<std::shared_ptr<UIImage>> UIImagePickerController::libraryImages() {
    // Drawn once; a list set explicitly, even an empty one, is kept and never replaced by samples.
    if (!settings().library) settings().library = samplePictures();
    return *settings().library;
}

void UIImagePickerController::setLibraryImages(std::vector<std::shared_ptr<UIImage>> images) {
    settings().library = std::move(images);
}

void UIImagePickerController::choosePicture(const std::shared_ptr<UIImage>& image) {
    // A null picture skips the editing step and goes straight to pickImage, which then hands the
    // delegate an empty info map.
    if (allowsEditing_ && image)
        showEditingStep(image);
    else
        pickImage(image);
}

void UIImagePickerController::chooseFramedPart() {
    // The local copy keeps the crop view alive for the whole of pickImage, even if cropView_ is
    // reset during the delegate's call.
    if (auto cropView = cropView_) pickImage(cropView->image(), cropView->cropRect());
}

void UIImagePickerController::cancelEditing() { closeEditingStep(); }

void UIImagePickerController::pickImage(const std::shared_ptr<UIImage>& image, std::optional<CGRect> cropRect) {
    // Holds the controller while the delegate runs, since the delegate may dismiss the picker and
    // let go of its other references.
    auto keepAlive = sharedAs<UIImagePickerController>();
    UIImagePickerInfo info;
    if (image) {
        info[UIImagePickerControllerOriginalImage] = image;
        if (allowsEditing_) {
            // A crop rectangle lying wholly outside the picture gives nullptr, and then the info
            // holds no edited picture.
            if (auto edited = croppedImage(*image, cropRect.value_or(largestCentredSquare(*image)))) {
                info[UIImagePickerControllerEditedImage] = imageFittingSide(edited, editedPictureSide());
            }
        }
    }
    // Without a delegate nothing happens, unlike cancel, which dismisses the picker.
    if (auto delegate = delegate_.lock()) delegate->imagePickerController_didFinishPickingMediaWithInfo(*this, info);
}

void UIImagePickerController::cancel() {
    auto keepAlive = sharedAs<UIImagePickerController>();
    if (auto delegate = delegate_.lock())
        delegate->imagePickerControllerDidCancel(*this);
    else
        dismissViewControllerAnimated(true);
}

std::shared_ptr<UIImage> UIImagePickerController::croppedImage(const UIImage& image, CGRect pixelRect) {
    const CGRect bounds = CGRectMake(0, 0, image.pixelWidth(), image.pixelHeight());
    // Standardizing first turns a rectangle with negative width or height into the same area with
    // positive sides before clipping.
    const CGRect clipped = CGRectIntersection(CGRectStandardize(pixelRect), bounds);
    const int left = saturatingCast<int>(std::floor(clipped.origin.x));
    const int top = saturatingCast<int>(std::floor(clipped.origin.y));
    // Partly covered pixels are kept, the edges moving outward: (10.5, 20.2, 100, 50) gives left
    // 10, top 20, right 111, bottom 71, so 101 × 51 pixels.
    const int width = std::min(saturatingCast<int>(std::ceil(CGRectGetMaxX(clipped))), image.pixelWidth()) - left;
    const int height = std::min(saturatingCast<int>(std::ceil(CGRectGetMaxY(clipped))), image.pixelHeight()) - top;
    // Happens when the rectangle does not overlap the picture at all.
    if (width <= 0 || height <= 0) return nullptr;
    std::vector<uint32_t> pixels;
    pixels.reserve(static_cast<size_t>(width) * height);
    const auto& source = image.pixels();
    for (int y = top; y < top + height; ++y) {
        const auto row = source.begin() + static_cast<ptrdiff_t>(y) * image.pixelWidth();
        // Copies one row's slice of `width` pixels starting at column `left`.
        pixels.insert(pixels.end(), row + left, row + left + width);
    }
    // Keeps the source's scale, so points stay in proportion to pixels.
    return std::make_shared<UIImage>(width, height, std::move(pixels), image.scale());
}

std::shared_ptr<UIImage> UIImagePickerController::imageFittingSide(const std::shared_ptr<UIImage>& image, int maxSide) {
    // A null picture or a non-positive side comes back unchanged.
    if (!image || maxSide <= 0) return image;
    const int width = image->pixelWidth();
    const int height = image->pixelHeight();
    if (width <= maxSide && height <= maxSide) return image;
    // The longer side sets the factor: 3000 × 2000 with maxSide 750 gives 0.25, so 750 × 500.
    const double factor = static_cast<double>(maxSide) / std::max(width, height);
    const int fittedWidth = std::clamp(saturatingCast<int>(std::lround(width * factor)), 1, maxSide);
    // Clamping keeps a very thin picture at least one pixel: 10000 × 3 at 750 gives 0.225, which
    // rounds to 0 and becomes 1.
    const int fittedHeight = std::clamp(saturatingCast<int>(std::lround(height * factor)), 1, maxSide);

    std::vector<uint32_t> fitted(static_cast<size_t>(fittedWidth) * fittedHeight);
    // Both surfaces wrap existing buffers with 4 bytes per ARGB32 pixel and no row padding,
    // matching UIImage's layout.
    cairo_surface_t* from = cairo_image_surface_create_for_data(
        // cairo only reads a source surface, through a pointer it declares writable.
        reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image->pixels().data())), CAIRO_FORMAT_ARGB32, width,
        height, width * 4);
    cairo_surface_t* to =
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(fitted.data()), CAIRO_FORMAT_ARGB32,
                                            fittedWidth, fittedHeight, fittedWidth * 4);
    cairo_t* cr = cairo_create(to);
    // Each axis is scaled on its own, so the rounded fitted size is still covered exactly by the
    // whole source.
    cairo_scale(cr, static_cast<double>(fittedWidth) / width, static_cast<double>(fittedHeight) / height);
    cairo_set_source_surface(cr, from, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);  // no fading at the edges
    // Replaces the destination's pixels, alpha included, rather than blending over the zeroed
    // buffer.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    // Read before the context is destroyed, since the status lives on the context.
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    // Flushed before the surface goes, so every drawn pixel is in `fitted`.
    cairo_surface_flush(to);
    cairo_surface_destroy(to);
    cairo_surface_destroy(from);
    if (!drawn) return nullptr;
    return std::make_shared<UIImage>(fittedWidth, fittedHeight, std::move(fitted), image->scale());
}

void UIImagePickerController::loadView() {
    const CGRect bounds = UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<UIView>(bounds);
    root->setBackgroundColor(UIColor::blackColor());
    sourceView_ = std::make_shared<UIView>(bounds);
    sourceView_->addSubview(makeTopBar(bounds.size.width));
    // The area below the top bar, its height clamped to 0 on a screen shorter than the bar.
    const CGRect area = CGRectMake(0, UINavigationBarTotalHeight, bounds.size.width,
                                   std::max(0.0, bounds.size.height - UINavigationBarTotalHeight));
    // Only Camera shows the viewfinder; PhotoLibrary and SavedPhotosAlbum both show tiles.
    if (sourceType_ == UIImagePickerControllerSourceType::Camera)
        addViewfinder(sourceView_, area);
    else
        addLibraryTiles(sourceView_, area);
    root->addSubview(sourceView_);
    setView(root);
}

// The picture in the square frame above a bar with "取消" and "选取", in place of the tiles or the camera.
void UIImagePickerController::showEditingStep(const std::shared_ptr<UIImage>& image) {
    // Clearing any earlier editing step first means choosing again replaces the frame instead of
    // stacking a second one.
    closeEditingStep();
    auto root = view();
    const CGRect bounds = root->bounds();
    // The bar sits at the bottom and the crop frame fills everything above it.
    const double barTop = std::max(0.0, bounds.size.height - kEditingBarHeight);
    editingView_ = std::make_shared<UIView>(bounds);
    editingView_->setBackgroundColor(UIColor::blackColor());
    cropView_ = std::make_shared<UIImageCropView>(CGRectMake(0, 0, bounds.size.width, barTop), image);
    editingView_->addSubview(cropView_);
    editingView_->addSubview(makeEditingBar(CGRectMake(0, barTop, bounds.size.width, kEditingBarHeight)));
    // Hidden rather than removed, so closeEditingStep can show the same tiles or camera again.
    if (sourceView_) sourceView_->setHidden(true);
    root->addSubview(editingView_);
}

std::shared_ptr<UIView> UIImagePickerController::makeEditingBar(CGRect frame) {
    auto bar = std::make_shared<UIView>(frame);
    bar->setBackgroundColor(UIColor::colorWithWhite(0.12, 1));
    auto cancelButton = whiteTextButton("取消", CGRectMake(10, 0, kEditingButtonWidth, frame.size.height));
    // weakBind keeps the button from holding the controller; a tap after the controller is gone
    // does nothing.
    cancelButton->addTarget(weakBind(this, [](UIImagePickerController& self, UIControl&) { self.cancelEditing(); }),
                            UIControlEventTouchUpInside);
    bar->addSubview(cancelButton);
    auto chooseButton = whiteTextButton("选取", CGRectMake(std::max(0.0, frame.size.width - 10 - kEditingButtonWidth),
                                                           0, kEditingButtonWidth, frame.size.height));
    chooseButton->addTarget(weakBind(this, [](UIImagePickerController& self, UIControl&) { self.chooseFramedPart(); }),
                            UIControlEventTouchUpInside);
    bar->addSubview(chooseButton);
    return bar;
}

void UIImagePickerController::closeEditingStep() {
    // With no editing step showing, this only unhides the source view.
    if (editingView_) editingView_->removeFromSuperview();
    editingView_.reset();
    cropView_.reset();
    if (sourceView_) sourceView_->setHidden(false);
}

std::shared_ptr<UIView> UIImagePickerController::makeTopBar(double width) {
    auto bar = std::make_shared<UIView>(CGRectMake(0, 0, width, UINavigationBarTotalHeight));
    bar->setBackgroundColor(UIColor::colorWithWhite(0.12, 1));
    const bool camera = sourceType_ == UIImagePickerControllerSourceType::Camera;
    auto title = whiteLabel(camera ? "拍照" : "照片", 17);
    // The title keeps an 80-point margin on both sides, leaving the right one for the cancel
    // button.
    title->setFrame(CGRectMake(80, UIStatusBarHeight, std::max(0.0, width - 160), UIBarHeight));
    bar->addSubview(title);
    auto cancelButton =
        whiteTextButton("取消", CGRectMake(std::max(0.0, width - 70), UIStatusBarHeight, 60, UIBarHeight));
    cancelButton->addTarget(weakBind(this, [](UIImagePickerController& self, UIControl&) { self.cancel(); }),
                            UIControlEventTouchUpInside);
    bar->addSubview(cancelButton);
    return bar;
}

void UIImagePickerController::addLibraryTiles(const std::shared_ptr<UIView>& root, CGRect area) {
    // Three tiles and four gaps share the width: on a 375-point screen each tile is (375 − 16) / 3
    // ≈ 119.67 points.
    const double side = std::max(0.0, (area.size.width - kTileSpacing * (kTilesPerRow + 1)) / kTilesPerRow);
    const auto images = libraryImages();
    for (size_t index = 0; index < images.size(); ++index) {
        // Tiles fill rows left to right: index 4 lands in column 1 of row 1.
        const auto column = static_cast<double>(index % kTilesPerRow);
        const auto row = static_cast<double>(index / kTilesPerRow);
        auto tile =
            UIButton::create(CGRectMake(kTileSpacing + column * (side + kTileSpacing),
                                        area.origin.y + kTileSpacing + row * (side + kTileSpacing), side, side));
        // A null entry still gets a tile, blank, and tapping it passes nullptr on.
        if (images[index]) {
            // The tile shows the centred square, but a tap hands over the whole picture.
            tile->setBackgroundImage(croppedImage(*images[index], largestCentredSquare(*images[index])),
                                     UIControlStateNormal);
        }
        tile->addTarget(weakBind(this, [image = images[index]](UIImagePickerController& self,
                                                               UIControl&) { self.choosePicture(image); }),
                        UIControlEventTouchUpInside);
        root->addSubview(tile);
    }
}

void UIImagePickerController::addViewfinder(const std::shared_ptr<UIView>& root, CGRect area) {
    const auto images = libraryImages();
    // The viewfinder shows the library's first picture; with an empty library it is blank, and the
    // shutter then picks nullptr.
    auto scene = images.empty() ? nullptr : images.front();
    auto viewfinder = std::make_shared<UIImageView>(scene);
    // The bottom 120 points are left for the shutter.
    viewfinder->setFrame(CGRectMake(0, area.origin.y, area.size.width, std::max(0.0, area.size.height - 120)));
    viewfinder->setContentMode(UIViewContentMode::ScaleAspectFill);
    viewfinder->setClipsToBounds(true);
    root->addSubview(viewfinder);
    auto shutter = UIButton::create(CGRectMake(
        (area.size.width - kShutterSide) / 2, CGRectGetMaxY(area) - 60 - kShutterSide / 2, kShutterSide, kShutterSide));
    shutter->setBackgroundColor(UIColor::whiteColor());
    // Half the side as radius makes the button a circle.
    shutter->setCornerRadius(kShutterSide / 2);
    shutter->setTitle(std::string("拍照"), UIControlStateNormal);
    shutter->setTitleColor(UIColor::blackColor(), UIControlStateNormal);
    shutter->addTarget(
        weakBind(this, [scene](UIImagePickerController& self, UIControl&) { self.choosePicture(scene); }),
        UIControlEventTouchUpInside);
    root->addSubview(shutter);
}
