/*
 * Holds one shared device, created on first use. resetForTesting restores the default values on
 * that same instance, so pointers already handed out see the reset.
 */
#include "UIDevice.h"

#include <sys/utsname.h>

namespace {
std::shared_ptr<UIDevice>& currentSlot() {
    static auto device = std::make_shared<UIDevice>();
    return device;
}

std::string unameMachine() {
    struct utsname info {};
    // When uname fails, the identifier becomes "unknown".
    if (uname(&info) != 0) return "unknown";
    return info.machine;
}
}  // namespace

UIDevice::UIDevice() : machineIdentifier_(unameMachine()) {}

std::shared_ptr<UIDevice> UIDevice::currentDevice() { return currentSlot(); }

void UIDevice::resetForTesting() {
    auto device = currentSlot();
    device->model_ = "iPhone";
    device->name_ = "iPhone";
    device->systemVersion_ = "9.0";
    device->machineIdentifier_ = unameMachine();
    device->idiom_ = UIUserInterfaceIdiom::Phone;
}
