/*
 * Thin wrappers over the Foundation and UIKit helpers, plus an interface scan through getifaddrs.
 * The digests refuse invalid UTF-8 before hashing, and the size helpers wrap plain text in
 * attributes that hold only the font.
 */
#include "Common/AppStringHelpers.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "Foundation/NSDigest.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/StringHelpers.h"
#include "UIKit/NSAttributedString.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UIStoryboard.h"
#include "UIKit/UIViewController.h"

std::optional<std::string> AppStringHelpers::md5(const std::string& text) {
    // The text is validated first, so bytes that are not UTF-8 give nothing rather than a digest.
    if (!isValidUTF8(text)) return std::nullopt;
    return md5Hex(text);
}

std::optional<std::string> AppStringHelpers::sha1(const std::string& text) {
    if (!isValidUTF8(text)) return std::nullopt;
    return sha1Hex(text);
}

bool AppStringHelpers::matchRegex(const std::string& text, const std::string& pattern) {
    return regexFullMatch(pattern, text);
}

bool AppStringHelpers::isEmail(const std::string& text) {
    // The last label must be 2 to 4 ASCII letters, so a five-letter ending fails. The local part
    // allows dots, underscores, percent, plus and hyphen.
    return matchRegex(text, R"(^[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4}$)");
}

bool AppStringHelpers::isCellPhone(const std::string& text) { return matchRegex(text, R"(^1\d{10}$)"); }

CGSize AppStringHelpers::singleLineSizeWithFont(const std::string& text, const std::shared_ptr<UIFont>& font) {
    return singleLineSize(NSAttributedString(text, NSAttributes{font, nullptr, std::nullopt}));
}

CGSize AppStringHelpers::multiLineSizeWithFont(const std::string& text, const std::shared_ptr<UIFont>& font,
                                               double textWidth, double maxHeight) {
    return multiLineSizeWithTextWidth(NSAttributedString(text, NSAttributes{font, nullptr, std::nullopt}), textWidth,
                                      maxHeight);
}

CGSize AppStringHelpers::singleLineSize(const NSAttributedString& text) { return text.size(); }

CGSize AppStringHelpers::multiLineSizeWithTextWidth(const NSAttributedString& text, double textWidth,
                                                    double maxHeight) {
    return text.boundingRectWithSize({textWidth, maxHeight}).size;
}

std::string AppStringHelpers::stringByAppendingPathComponent(const std::string& path, const std::string& component) {
    return ::stringByAppendingPathComponent(path, component);
}

std::optional<std::string> AppStringHelpers::stringByAppendingPathExtension(const std::string& path,
                                                                            const std::string& extension) {
    // Trailing slashes are dropped but a lone "/" is kept. "a/b/" with "txt" gives "a/b.txt",
    // while "", "/" and "//" give nothing. An empty extension returns the trimmed path without a
    // dot.
    if (extension.find('/') != std::string::npos || extension.find('\0') != std::string::npos) return std::nullopt;
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    if (trimmed.empty() || trimmed == "/" || trimmed.back() == '/') return std::nullopt;
    if (extension.empty()) return trimmed;
    return trimmed + "." + extension;
}

std::shared_ptr<UIViewController> AppStringHelpers::viewControllerWithStoryboardId(const std::string& identifier,
                                                                                   const std::string& storyboardName) {
    auto storyboard = UIStoryboard::storyboardWithName(storyboardName, nullptr);
    // A storyboard that cannot be loaded yields nullptr without a lookup.
    return storyboard ? storyboard->instantiateViewControllerWithIdentifier(identifier) : nullptr;
}

bool AppStringHelpers::networkIsAvailable() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) return false;
    bool available = false;
    // The loop ends at the first interface that qualifies. Entries without an address are skipped,
    // and the list is freed on every path once getifaddrs succeeds.
    for (ifaddrs* entry = interfaces; entry && !available; entry = entry->ifa_next) {
        if (!entry->ifa_addr) continue;
        int family = entry->ifa_addr->sa_family;
        bool up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
        bool loopback = entry->ifa_flags & IFF_LOOPBACK;
        // IFF_UP and IFF_RUNNING must both be set, and only IPv4 or IPv6 addresses count.
        available = up && !loopback && (family == AF_INET || family == AF_INET6);
    }
    freeifaddrs(interfaces);
    return available;
}

bool AppStringHelpers::isIpad() { return UIDevice::currentDevice()->userInterfaceIdiom() == UIUserInterfaceIdiom::Pad; }
