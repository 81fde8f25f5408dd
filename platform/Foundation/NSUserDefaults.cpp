/*
 * Keeps one process-wide settings store. Every method that reads or writes values_ or path_ takes
 * the mutex and calls loadIfNeeded() first, so the preferences plist is read at the first access
 * that needs it. Each change goes through changed(), which marks the store outstanding and queues
 * at most one write on the main queue. persist() turns the whole dictionary into XML and writes it
 * with mode 0600 through the Storage hooks. The queued block, synchronize(), the exit handler and
 * resetStandardUserDefaultsForTesting() all reach persist() only while the store is loaded and
 * outstanding.
 */
#include "NSUserDefaults.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

#include "DamagedFile.h"
#include "Dispatch.h"
#include "NSFileManager.h"
#include "NSLog.h"
#include "NSPathUtilities.h"

namespace {

constexpr mode_t kDefaultsFileMode = 0600;
// The byte limit handed to PlistValue::contentsOfFile each time the file is read.
constexpr uint64_t kMaxDefaultsFileBytes = 16u << 20;

bool writeFile(const std::string& path, const std::string& bytes, mode_t mode) {
    return NSFileManager::defaultManager().createFileAtPath(path, bytes, mode);
}

// A file that is already gone (ENOENT) counts as removed, since no file is left, which is what
// removeStoredFile() reports.
bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

}  // namespace

// Never destroyed: what is outstanding is written at exit, after which nothing may find it gone.
NSUserDefaults& NSUserDefaults::standardUserDefaults() {
    // The block queued by changed() captures this object and the exit handler reaches it again, so
    // the store is kept on the heap for the whole process; the handler is registered once, inside
    // this one-time initializer.
    static NSUserDefaults* const defaults = [] {
        auto* shared = new NSUserDefaults();
        // synchronize() writes only when the store was loaded and holds outstanding changes, so an
        // exit that never touched the settings does no disk work.
        std::atexit([] { standardUserDefaults().synchronize(); });
        return shared;
    }();
    return *defaults;
}

void NSUserDefaults::resetStandardUserDefaultsForTesting() {
    NSUserDefaults& defaults = standardUserDefaults();
    std::lock_guard lock(defaults.mutex_);
    // Outstanding changes are written before memory is dropped, so a test that resets loses
    // nothing. storage_ is kept as it is.
    if (defaults.loaded_ && defaults.outstanding_) defaults.persist();
    defaults.loaded_ = false;
    defaults.path_.clear();
    defaults.values_.clear();
    defaults.registered_.clear();
    defaults.outstanding_ = false;
    // A block already queued on the main queue then finds loaded_ or outstanding_ false and writes
    // nothing.
    defaults.writeScheduled_ = false;
    defaults.failureLogged_ = false;
}

void NSUserDefaults::setStorageForTesting(Storage storage) {
    NSUserDefaults& defaults = standardUserDefaults();
    std::lock_guard lock(defaults.mutex_);
    defaults.storage_ = std::move(storage);
}

void NSUserDefaults::loadIfNeeded() const {
    if (loaded_) return;
    // The folder is found through NSPreferencesDirectory() at this moment, so after a reset the
    // next access reads from whatever home is current then.
    loaded_ = true;
    const std::string folder = NSPreferencesDirectory();
    createFolderMovingAsideWhatIsInTheWay(folder, "preferences folder");
    path_ = stringByAppendingPathComponent(folder, std::string(kDomain) + ".plist");
    values_.clear();
    auto stored = PlistValue::contentsOfFile(path_, kMaxDefaultsFileBytes);
    // A file that parses but whose root is not a dictionary is treated like a damaged one. An
    // absent file leaves the store empty and moves nothing.
    if (stored && stored->isDictionary())
        values_ = *stored->asDictionary();
    else if (NSFileManager::defaultManager().itemExistsAtPath(path_))
        moveDamagedFileAside(path_, "preferences file");
}

// Called with the mutex held after memory changed: one write at the end of the main loop's turn takes
// every change made until then.
void NSUserDefaults::changed() {
    outstanding_ = true;
    // A write already queued will take this change too. For example, three setString() calls in
    // one turn of the main loop queue one block, which writes all three.
    if (writeScheduled_) return;
    writeScheduled_ = true;
    // The block runs after the caller has released the mutex and takes the mutex itself before it
    // reads the flags.
    dispatch_async(dispatch_get_main_queue(), [this] {
        std::lock_guard lock(mutex_);
        writeScheduled_ = false;
        if (loaded_ && outstanding_) persist();
    });
}

// A failed write is said once, until a write succeeds again; every later change and synchronize()
// try again.
bool NSUserDefaults::persist() {
    // The folder is checked again at every write, in case something has taken its place since the
    // store was loaded.
    createFolderMovingAsideWhatIsInTheWay(stringByDeletingLastPathComponent(path_), "preferences folder");
    auto xml = PlistValue(values_).toXMLData();
    const auto& write = storage_.write ? storage_.write : writeFile;
    // outstanding_ stays true when the dictionary has no XML form or when the write fails, so the
    // next change or synchronize() tries again.
    outstanding_ = !(xml && write(path_, *xml, kDefaultsFileMode));
    if (outstanding_ && !failureLogged_)
        NSLog("The preferences could not be written to " + path_ + "; they are written again at the next change.");
    if (!outstanding_ && failureLogged_) NSLog("The preferences were written to " + path_ + " again.");
    // Over a failure, a second failure and then a success, the first failure logs, the second
    // stays silent and the success logs the recovery.
    failureLogged_ = outstanding_;
    return !outstanding_;
}

std::optional<PlistValue> NSUserDefaults::lookup(const std::string& key) const {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    // A stored value hides a registered fallback for the same key.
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
    // Strings, data, dates and containers give 0, as does a missing key.
    return value ? value->integerValue().value_or(0) : 0;
}

bool NSUserDefaults::boolForKey(const std::string& key) const {
    auto value = lookup(key);
    if (!value) return false;
    // Booleans are taken as they are; numbers go through doubleValue(), so an integer 2 reads as
    // true; anything else reads as false.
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
    // An equal stored value schedules no write. The comparison is against stored values only, so
    // setting a value equal to a registered fallback still stores it.
    if (const PlistValue* stored = values_.find(key); stored && *stored == value) return;
    values_.set(key, value);
    changed();
}

void NSUserDefaults::setString(const std::string& value, const std::string& key) { setObject(PlistValue(value), key); }
void NSUserDefaults::setInteger(int64_t value, const std::string& key) { setObject(PlistValue(value), key); }
void NSUserDefaults::setBool(bool value, const std::string& key) { setObject(PlistValue(value), key); }
void NSUserDefaults::setDouble(double value, const std::string& key) { setObject(PlistValue(value), key); }

void NSUserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    // Removing a key that is not stored schedules nothing.
    if (values_.remove(key)) changed();
}

void NSUserDefaults::registerDefaults(const PlistValue::Dictionary& defaults) {
    std::lock_guard lock(mutex_);
    // Fallbacks need no load and are never written to disk.
    for (const auto& [key, value] : defaults) registered_.set(key, value);
}

PlistValue::Dictionary NSUserDefaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return values_;
}

bool NSUserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    // A store that was never loaded cannot hold changes, so it reports true without touching the
    // disk.
    return !loaded_ || !outstanding_ || persist();
}

bool NSUserDefaults::removeStoredFile() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    const auto& remove = storage_.remove ? storage_.remove : removeFile;
    // On failure nothing is scheduled and memory keeps its values; the caller learns of it from
    // the false result.
    if (!remove(path_)) {
        NSLog("The preferences file " + path_ + " could not be removed either.");
        return false;
    }
    NSLog("The preferences file " + path_ + " was removed, as it could not be brought up to date.");
    changed();  // what memory holds is written again at the next chance
    return true;
}

std::string NSUserDefaults::filePath() const {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    return path_;
}
