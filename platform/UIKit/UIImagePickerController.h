#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CGGeometry.h"
#include "UIViewController.h"

class UIImage;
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
// a picture; "取消" cancels. Tests and scripted runs play the same through pickImage and cancel. With
// editing allowed the picked picture is cropped: by default to the largest centred square, as the crop
// frame opens.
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

    // A person picks the picture (a library tile or the photo just taken). The delegate receives the
    // original and, with editing allowed, the crop of `cropRect` (pixels of the picture, kept inside it;
    // by default the largest centred square).
    void pickImage(const std::shared_ptr<UIImage>& image, std::optional<CGRect> cropRect = std::nullopt);
    // A person taps "取消". Without a delegate the picker dismisses itself.
    void cancel();

    // The part of the picture inside the pixel rectangle (clipped to the picture); nullptr when empty.
    static std::shared_ptr<UIImage> croppedImage(const UIImage& image, CGRect pixelRect);

    void loadView() override;

private:
    std::shared_ptr<UIView> makeTopBar(double width);
    void addLibraryTiles(const std::shared_ptr<UIView>& root, CGRect area);
    void addViewfinder(const std::shared_ptr<UIView>& root, CGRect area);

    UIImagePickerControllerSourceType sourceType_ = UIImagePickerControllerSourceType::PhotoLibrary;
    bool allowsEditing_ = false;
    std::weak_ptr<UIImagePickerControllerDelegate> delegate_;
};
