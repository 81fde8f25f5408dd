/*
 * Gathers the device's identity: a per-installation identifier kept in user defaults, the model
 * and system version, a fixed platform name and a marketing name looked up from the hardware
 * identifier.
 */
#include "Common/CommonParamManager.h"

#include <map>

#include "Foundation/NSUUID.h"
#include "Foundation/NSUserDefaults.h"
#include "Foundation/StringHelpers.h"
#include "UIKit/UIDevice.h"

namespace {
const char* const kDeviceIdKey = "udid_key";
}

std::shared_ptr<CommonParamManager> CommonParamManager::defaultManager() {
    // A function-local static, so the instance is built on the first call and the same one is
    // returned afterwards.
    static std::shared_ptr<CommonParamManager> shared(new CommonParamManager());
    return shared;
}

std::string CommonParamManager::deviceId() const {
    auto& defaults = NSUserDefaults::standardUserDefaults();
    // An empty stored value counts as missing and is replaced by a new identifier.
    if (auto stored = defaults.stringForKey(kDeviceIdKey); stored && !stored->empty()) return *stored;
    // The new UUID is stored and synchronised at once, so later calls and later launches return
    // the same value.
    std::string fresh = NSUUID::UUIDString();
    defaults.setString(fresh, kDeviceIdKey);
    defaults.synchronize();
    return fresh;
}

std::string CommonParamManager::phoneModel() const { return UIDevice::currentDevice()->model(); }

// A fixed string, whatever the system reports.
std::string CommonParamManager::phonePlatform() const { return "iOS"; }

std::string CommonParamManager::phonePlatformVersion() const { return UIDevice::currentDevice()->systemVersion(); }

std::optional<std::string> CommonParamManager::getDeviceVersion() const {
    return marketingNameForMachine(UIDevice::currentDevice()->machineIdentifier());
}

std::optional<std::string> CommonParamManager::marketingNameForMachine(const std::string& machine) {
    // An identifier that is not valid UTF-8 yields nothing before any lookup.
    if (!isValidUTF8(machine)) return std::nullopt;
    static const std::map<std::string, std::string> names = {
        {"iPhone1,1", "iPhone 1G"},      {"iPhone1,2", "iPhone 3G"}, {"iPhone2,1", "iPhone 3GS"},
        {"iPhone3,1", "iPhone 4"},       {"iPhone3,2", "iPhone 4"},  {"iPhone4,1", "iPhone 4S"},
        {"iPhone5,1", "iPhone 5"},       {"iPhone5,2", "iPhone 5"},  {"iPhone5,3", "iPhone 5C"},
        {"iPhone5,4", "iPhone 5C"},      {"iPhone6,1", "iPhone 5S"}, {"iPhone6,2", "iPhone 5S"},
        {"iPhone7,1", "iPhone 6 Plus"},  {"iPhone7,2", "iPhone 6"},  {"iPhone8,1", "iPhone 6s"},
        {"iPhone8,2", "iPhone 6s Plus"},
    };
    auto found = names.find(machine);
    // An unknown identifier passes through unchanged; for example, "iPhone9,1" is returned as it
    // is.
    return found != names.end() ? found->second : machine;
}
