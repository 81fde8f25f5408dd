/*
 * Keeps one shared appearance proxy per pair of class name and container class name, in a
 * process-wide map guarded by a single mutex, and records the values set on each proxy under that
 * proxy's own mutex. The static entry points all go through the store: `appearance` and
 * `appearanceWhenContainedIn` find or create a proxy, while `existingAppearance` and `proxyCount`
 * only read the map. Each getter returns a copy of the value taken under the lock, and each setter
 * replaces the value for good.
 */
#include "UIAppearance.h"

#include <utility>

namespace {

using ProxyKey = std::pair<std::string, std::string>;  // class name, container class name

struct ProxyStore {
    std::mutex mutex;
    std::map<ProxyKey, std::shared_ptr<UIAppearance>> proxies;
};

// The store is made on the heap and never deleted, so a call made while other statics are being
// destroyed still finds a live map.
ProxyStore& store() {
    static auto* instance = new ProxyStore();  // lives until the process ends
    return *instance;
}

// The empty container name is the key of the all-instances proxy, so
// `appearanceWhenContainedIn("UITabBar", "")` gives the same object as `appearance("UITabBar")`.
// `operator[]` inserts an empty pointer for a new key, and it is filled while the lock is still
// held, so two threads asking at once get one proxy.
std::shared_ptr<UIAppearance> proxyFor(const std::string& className, const std::string& containerClassName) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto& proxy = s.proxies[{className, containerClassName}];
    if (!proxy) proxy = std::make_shared<UIAppearance>(className, containerClassName);
    return proxy;
}

}  // namespace

std::shared_ptr<UIAppearance> UIAppearance::appearance(const std::string& className) { return proxyFor(className, ""); }

std::shared_ptr<UIAppearance> UIAppearance::appearanceWhenContainedIn(const std::string& className,
                                                                      const std::string& containerClassName) {
    return proxyFor(className, containerClassName);
}

std::shared_ptr<UIAppearance> UIAppearance::existingAppearance(const std::string& className,
                                                               const std::string& containerClassName) {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.proxies.find({className, containerClassName});
    return it == s.proxies.end() ? nullptr : it->second;
}

size_t UIAppearance::proxyCount() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    return s.proxies.size();
}

// Callers that still hold a proxy keep it alive, but it is no longer in the map, so the next
// `appearance` call makes a fresh, empty one.
void UIAppearance::resetForTesting() {
    auto& s = store();
    std::lock_guard lock(s.mutex);
    s.proxies.clear();
}

UIAppearance::UIAppearance(std::string className, std::string containerClassName)
    : className_(std::move(className)), containerClassName_(std::move(containerClassName)) {}

std::shared_ptr<UIColor> UIAppearance::tintColor() const {
    std::lock_guard lock(mutex_);
    return tintColor_;
}

void UIAppearance::setTintColor(std::shared_ptr<UIColor> color) {
    std::lock_guard lock(mutex_);
    tintColor_ = std::move(color);
}

std::shared_ptr<UIColor> UIAppearance::barTintColor() const {
    std::lock_guard lock(mutex_);
    return barTintColor_;
}

void UIAppearance::setBarTintColor(std::shared_ptr<UIColor> color) {
    std::lock_guard lock(mutex_);
    barTintColor_ = std::move(color);
}

std::optional<bool> UIAppearance::translucent() const {
    std::lock_guard lock(mutex_);
    return translucent_;
}

// The value is stored in an optional, so setting false still counts as set for `isEmpty`.
void UIAppearance::setTranslucent(bool translucent) {
    std::lock_guard lock(mutex_);
    translucent_ = translucent;
}

std::optional<UITextAttributes> UIAppearance::titleTextAttributes(UIControlState state) const {
    std::lock_guard lock(mutex_);
    auto it = titleTextAttributes_.find(state);
    if (it == titleTextAttributes_.end()) return std::nullopt;
    return it->second;
}

void UIAppearance::setTitleTextAttributes(UITextAttributes attributes, UIControlState state) {
    std::lock_guard lock(mutex_);
    titleTextAttributes_[state] = std::move(attributes);
}

std::shared_ptr<UIImage> UIAppearance::backgroundImage(UIControlState state) const {
    std::lock_guard lock(mutex_);
    auto it = backgroundImages_.find(state);
    return it == backgroundImages_.end() ? nullptr : it->second;
}

void UIAppearance::setBackgroundImage(std::shared_ptr<UIImage> image, UIControlState state) {
    std::lock_guard lock(mutex_);
    backgroundImages_[state] = std::move(image);
}

bool UIAppearance::isEmpty() const {
    std::lock_guard lock(mutex_);
    return !tintColor_ && !barTintColor_ && !translucent_ && titleTextAttributes_.empty() && backgroundImages_.empty();
}

// Reads no mutable state, only the two const names, so it takes no lock. For example,
// "UIBarButtonItem" in "UINavigationBar" gives "<UIAppearance UIBarButtonItem in
// UINavigationBar>".
std::string UIAppearance::description() const {
    std::string text = "<UIAppearance " + className_;
    if (!containerClassName_.empty()) text += " in " + containerClassName_;
    return text + ">";
}
