#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "UIViewController.h"

class UIImage;
class UIImageCropView;
class UIImagePickerController;

enum class UIImagePickerControllerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

// Keys of the info dictionary handed to the delegate.
inline const std::string UIImagePickerControllerOriginalImage = "UIImagePickerControllerOriginalImage";
inline const std::string UIImagePickerControllerEditedImage = "UIImagePickerControllerEditedImage";

using UIImagePickerInfo = std::map<std::string, std::shared_ptr<NSObject>>;

// Every operation is optional; the defaults do nothing.
class UIImagePickerControllerDelegate {
public:
    virtual ~UIImagePickerControllerDelegate() = default;
    virtual void imagePickerController_didFinishPickingMediaWithInfo(UIImagePickerController&,
                                                                     const UIImagePickerInfo&) {}
    virtual void imagePickerControllerDidCancel(UIImagePickerController&) {}
};

// The system's picture picker: the photo library or the camera, with an optional square crop. Presented
// by the app; the person's choice goes to the delegate, which dismisses the picker.
//
// On this platform the library holds a few sample pictures (setLibraryImages replaces them) shown as
// tiles; the camera shows one of them as its viewfinder and a shutter button. A tile or the shutter picks
// a picture; "取消" cancels. With editing allowed, the picked picture first shows in a square frame (the
// editing step, UIImageCropView) with "取消", back to the tiles or the camera, and "选取", which hands the
// framed square over. As on the phone, the edited picture is at most as wide as the screen in pixels
// (750 × 750 on a 375-point screen at scale 2), so a camera-size photo becomes a small square. Scripted
// runs play a whole choice through pickImage and cancel.
class UIImagePickerController : public UIViewController {
public:
    UIImagePickerController() = default;

    // Whether the device offers the source; every source is offered unless a test says otherwise.
    static bool isSourceTypeAvailable(UIImagePickerControllerSourceType sourceType);
    static void setSourceTypeAvailable(UIImagePickerControllerSourceType sourceType, bool available);
    static void resetForTesting();

    // The library's pictures; by default three drawn sample pictures.
    static std::vector<std::shared_ptr<UIImage>> libraryImages();
    static void setLibraryImages(std::vector<std::shared_ptr<UIImage>> images);

    UIImagePickerControllerSourceType sourceType() const { return sourceType_; }
    void setSourceType(UIImagePickerControllerSourceType sourceType) { sourceType_ = sourceType; }
    bool allowsEditing() const { return allowsEditing_; }
    void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
    std::shared_ptr<UIImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // A person taps a library tile or the shutter: without editing the delegate receives the picture at
    // once; with editing allowed the editing step shows it in the frame.
    void choosePicture(const std::shared_ptr<UIImage>& image);
    // The editing step's frame while it shows; nullptr otherwise.
    std::shared_ptr<UIImageCropView> cropView() const { return cropView_; }
    // "选取" of the editing step: hands over the picture with the part inside the frame.
    void chooseFramedPart();
    // "取消" of the editing step: back to the tiles or the camera.
    void cancelEditing();

    // The whole choice at once, as a script plays it. The delegate receives the original and, with editing
    // allowed, the edited picture: the crop of `cropRect` (pixels of the picture, kept inside it; by
    // default the largest centred square), scaled down to fit the screen's width in pixels.
    void pickImage(const std::shared_ptr<UIImage>& image, std::optional<CGRect> cropRect = std::nullopt);
    // A person taps "取消" of the tiles or the camera. Without a delegate the picker dismisses itself.
    void cancel();

    // The part of the picture inside the pixel rectangle (clipped to the picture); nullptr when empty.
    static std::shared_ptr<UIImage> croppedImage(const UIImage& image, CGRect pixelRect);
    // The picture scaled down, keeping its proportions, to fit `maxSide` × `maxSide` pixels; the picture
    // itself when it fits already.
    static std::shared_ptr<UIImage> imageFittingSide(const std::shared_ptr<UIImage>& image, int maxSide);

    void loadView() override;

private:
    std::shared_ptr<UIView> makeTopBar(double width);
    void addLibraryTiles(const std::shared_ptr<UIView>& root, CGRect area);
    void addViewfinder(const std::shared_ptr<UIView>& root, CGRect area);
    void showEditingStep(const std::shared_ptr<UIImage>& image);
    std::shared_ptr<UIView> makeEditingBar(CGRect frame);
    void closeEditingStep();

    UIImagePickerControllerSourceType sourceType_ = UIImagePickerControllerSourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    std::weak_ptr<UIImagePickerControllerDelegate> delegate_;
    std::shared_ptr<UIView> sourceView_;  // the tiles or the camera, with the top bar
    std::shared_ptr<UIView> editingView_;
    std::shared_ptr<UIImageCropView> cropView_;
};
