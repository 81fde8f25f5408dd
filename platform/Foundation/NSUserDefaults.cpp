#include "NSUserDefaults.h"

#include "DamagedFile.h"
#include "NSFileManager.h"
#include "NSLog.h"
#include "NSPathUtilities.h"

namespace {

constexpr mode_t kDefaultsFileMode = 0600;
constexpr uint64_t kMaxDefaultsFileBytes = 16u << 20;

}  // namespace

NSUserDefaults& NSUserDefaults::standardUserDefaults() {
    static NSUserDefaults defaults;
    return defaults;
}

void NSUserDefaults::resetStandardUserDefaultsForTesting() {
    NSUserDefaults& defaults = standardUserDefaults();
    std::lock_guard lock(defaults.mutex_);
    defaults.loaded_ = false;
    defaults.path_.clear();
    defaults.values_.clear();
    defaults.registered_.clear();
    defaults.unsaved_ = false;
}

void NSUserDefaults::loadIfNeeded() const {
    if (loaded_) return;
    loaded_ = true;
    path_ = stringByAppendingPathComponent(NSPreferencesDirectory(), std::string(kDomain) + ".plist");
    values_.clear();
    auto stored = PlistValue::contentsOfFile(path_, kMaxDefaultsFileBytes);
    if (stored && stored->isDictionary())
        values_ = *stored->asDictionary();
    else if (NSFileManager::defaultManager().fileExistsAtPath(path_))
        moveDamagedFileAside(path_, "preferences file");
}

// A failed write is said once, until a write succeeds again; every later change and synchronize()
// try again.
bool NSUserDefaults::persist() {
    const bool failedBefore = unsaved_;
    unsaved_ = !PlistValue(values_).writeToFile(path_, kDefaultsFileMode);
    if (unsaved_ && !failedBefore)
        NSLog("The preferences could not be written to " + path_ + "; they are written again at the next change.");
    if (!unsaved_ && failedBefore) NSLog("The preferences were written to " + path_ + " again.");
    return !unsaved_;
}

std::optional<PlistValue> NSUserDefaults::lookup(const std::string& key) const {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    if (const PlistValue* value = values_.find(key)) return *value;
    if (const PlistValue* value = registered_.find(key)) return *value;
    return std::nullopt;
}

std::optional<PlistValue> NSUserDefaults::objectForKey(const std::string& key) const { return lookup(key); }

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const {
    auto value = lookup(key);
    if (!value || !value->isString()) return std::nullopt;
    return *value->asString();
}

int64_t NSUserDefaults::integerForKey(const std::string& key) const {
    auto value = lookup(key);
    return value ? value->integerValue().value_or(0) : 0;
}

bool NSUserDefaults::boolForKey(const std::string& key) const {
    auto value = lookup(key);
    if (!value) return false;
    if (auto flag = value->asBool()) return *flag;
    if (auto number = value->doubleValue()) return *number != 0;
    return false;
}

double NSUserDefaults::doubleForKey(const std::string& key) const {
    auto value = lookup(key);
    return value ? value->doubleValue().value_or(0) : 0;
}

std::optional<std::string> NSUserDefaults::dataForKey(const std::string& key) const {
    auto value = lookup(key);
    if (!value || !value->isData()) return std::nullopt;
    return *value->asData();
}

std::optional<PlistValue::Array> NSUserDefaults::arrayForKey(const std::string& key) const {
    auto value = lookup(key);
    if (!value || !value->isArray()) return std::nullopt;
    return *value->asArray();
}

std::optional<PlistValue::Dictionary> NSUserDefaults::dictionaryForKey(const std::string& key) const {
    auto value = lookup(key);
    if (!value || !value->isDictionary()) return std::nullopt;
    return *value->asDictionary();
}

void NSUserDefaults::setObject(const PlistValue& value, const std::string& key) {
    // A value the file cannot carry (text that is not UTF-8, control characters) is not taken:
    // it would keep every later change from being written.
    if (!value.toXMLData()) return;
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    values_.set(key, value);
    persist();
}

void NSUserDefaults::setString(const std::string& value, const std::string& key) { setObject(PlistValue(value), key); }
void NSUserDefaults::setInteger(int64_t value, const std::string& key) { setObject(PlistValue(value), key); }
void NSUserDefaults::setBool(bool value, const std::string& key) { setObject(PlistValue(value), key); }
void NSUserDefaults::setDouble(double value, const std::string& key) { setObject(PlistValue(value), key); }

void NSUserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    if (values_.remove(key) || unsaved_) persist();
}

void NSUserDefaults::registerDefaults(const PlistValue::Dictionary& defaults) {
    std::lock_guard lock(mutex_);
    for (const auto& [key, value] : defaults) registered_.set(key, value);
}

PlistValue::Dictionary NSUserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return values_;
}

bool NSUserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return unsaved_ ? persist() : true;
}

std::string NSUserDefaults::filePath() const {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return path_;
}
