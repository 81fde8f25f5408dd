#pragma once
#include <optional>

// The platform of a button of the quick-login strip.
enum class ThirdLoginPlatform { QQ = 0, WB = 1, WX = 2 };

// The platform of a raw value; nothing for any other value.
inline std::optional<ThirdLoginPlatform> thirdLoginPlatformFromRaw(int rawValue) {
    if (rawValue < 0 || rawValue > 2) return std::nullopt;
    return static_cast<ThirdLoginPlatform>(rawValue);
}
