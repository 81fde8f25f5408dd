#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSObject.h"
#include "Foundation/PropertyList.h"

// The app's resources: a folder holding images (Images/), property lists and texts.
class NSBundle : public NSObject {
public:
    // The folder "Resources" beside the running executable, or $CARIVO_RESOURCES when set.
    // The first call also points named-image loading at <resources>/Images.
    static std::shared_ptr<NSBundle> mainBundle();
    // Replaces the main bundle (tests); an empty path goes back to the default.
    static void setMainBundlePath(const std::string& path);
    static std::shared_ptr<NSBundle> bundleWithPath(const std::string& path);

    explicit NSBundle(std::string resourcePath);

    const std::string& resourcePath() const { return resourcePath_; }
    const std::string& bundlePath() const { return resourcePath_; }
    std::string bundleIdentifier() const;

    // The path of an existing regular file "name.type" (or "name" when type is empty, or when name
    // already carries the extension) in the bundle or its subfolder; nothing when absent or when the
    // name would leave the bundle.
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type,
                                               const std::string& directory = "") const;

    // Whole text of a resource; nothing when missing or unreadable.
    std::optional<std::string> stringForResource(const std::string& name, const std::string& type) const;
    // An XML property list resource; nothing when missing or malformed.
    std::optional<PlistValue> propertyListForResource(const std::string& name, const std::string& type = "plist") const;

    // Info.plist of the bundle, an empty dictionary when absent.
    const PlistValue::Dictionary& infoDictionary() const;
    // A value of the info dictionary, nullptr when absent.
    const PlistValue* objectForInfoDictionaryKey(const std::string& key) const;

private:
    std::string resourcePath_;
    mutable std::optional<PlistValue::Dictionary> info_;
};
