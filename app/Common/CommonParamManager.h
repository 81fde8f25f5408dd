#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Foundation/NSObject.h"

// The device's identity as the platform sees it.
class CommonParamManager : public NSObject {
public:
    static std::shared_ptr<CommonParamManager> defaultManager();

    // Generated once per installation and kept under "udid_key".
    std::string deviceId() const;
    std::string phoneModel() const;
    std::string phonePlatform() const;
    std::string phonePlatformVersion() const;
    // Marketing name of the hardware model; the identifier itself when unknown; nothing when not UTF-8.
    std::optional<std::string> getDeviceVersion() const;

    static std::optional<std::string> marketingNameForMachine(const std::string& machine);
};
