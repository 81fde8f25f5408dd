#pragma once
#include <memory>
#include <optional>
#include <string>

class UIApplicationDelegate;
class UIViewController;
class UIWindow;

// The app's folders, its image cache paths, the values of its Info.plist and shortcuts to the
// application delegate, its window and root controller.
class ApplicationPaths {
public:
    ApplicationPaths() = delete;

    // Nothing when the system gives no such folder.
    static std::optional<std::string> documentDirectory();
    static std::optional<std::string> libraryDirectory();
    static std::optional<std::string> cacheDirectory();

    // <caches>/ImageCache, created when missing (a failed creation is ignored).
    static std::optional<std::string> imageCacheDirectory();
    // The cache file of an image address: the folder joined with the address's MD5. Nothing when the
    // folder or the digest is missing (an address that is not UTF-8).
    static std::optional<std::string> imageCachePath(const std::string& address);
    static bool imageCacheExists(const std::string& address);
    // The cache file path with the extension "gif".
    static std::optional<std::string> gifImageCachePath(const std::string& address);

    // Marks an existing file as not to be backed up (an extended attribute; Linux has no backup flag).
    // False when there is no file or the mark cannot be set; nothing else changes either way.
    static bool addSkipBackupAttribute(const std::string& path);

    static std::shared_ptr<UIApplicationDelegate> appDelegate();
    static std::shared_ptr<UIWindow> appWindow();
    static std::shared_ptr<UIViewController> appRootController();

    // Values of the main bundle's Info.plist, read on every call; "" when the file, the key or a string
    // value is missing.
    static std::string appVersion();      // CFBundleShortVersionString
    static std::string appDisplayName();  // CFBundleDisplayName
    static std::string appBundleId();     // CFBundleIdentifier
    static std::string appBundleName();   // CFBundleName

    static constexpr const char* kImageCacheFolderName = "ImageCache";
};
