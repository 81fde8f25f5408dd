#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "PropertyList.h"

// The app's settings: typed values kept in memory and in an XML property list at
// <home>/Library/Preferences/<domain>.plist, read on first use. Every change is written at once,
// atomically and with mode 0600 (the file holds the access token). A file that cannot be read as a
// dictionary counts as empty and is moved aside (logged), so that the next write can succeed; a failed
// write is logged and tried again with the next change or synchronize(). A value of another type than
// the getter's reads as absent.
// Thread-safe.
class NSUserDefaults {
public:
    static constexpr const char* kDomain = "com.carivo.app";

    static NSUserDefaults& standardUserDefaults();
    // Drops what is in memory: the next access reads the file again from the current home.
    static void resetStandardUserDefaultsForTesting();

    std::optional<PlistValue> objectForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;  // strings only
    int64_t integerForKey(const std::string& key) const;  // numbers (reals saturate, booleans 0/1); else 0
    bool boolForKey(const std::string& key) const;        // numbers, non-zero; else false
    double doubleForKey(const std::string& key) const;    // numbers; else 0
    std::optional<std::string> dataForKey(const std::string& key) const;
    std::optional<PlistValue::Array> arrayForKey(const std::string& key) const;
    std::optional<PlistValue::Dictionary> dictionaryForKey(const std::string& key) const;

    // A value that has no property list form (invalid UTF-8, control characters) is ignored.
    void setObject(const PlistValue& value, const std::string& key);
    void setString(const std::string& value, const std::string& key);
    void setInteger(int64_t value, const std::string& key);
    void setBool(bool value, const std::string& key);
    void setDouble(double value, const std::string& key);
    void removeObjectForKey(const std::string& key);

    // Fallbacks for keys that have no stored value; kept in memory only.
    void registerDefaults(const PlistValue::Dictionary& defaults);
    // The stored values (registered fallbacks not included).
    PlistValue::Dictionary dictionaryRepresentation() const;

    // Writes the values if a write is outstanding; true when the file matches memory.
    bool synchronize();
    std::string filePath() const;

private:
    NSUserDefaults() = default;
    void loadIfNeeded() const;
    bool persist();
    std::optional<PlistValue> lookup(const std::string& key) const;

    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable std::string path_;
    mutable PlistValue::Dictionary values_;
    PlistValue::Dictionary registered_;
    bool unsaved_ = false;
};
