#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>

#include "PropertyList.h"

// The app's settings: typed values kept in memory and in an XML property list at
// <home>/Library/Preferences/<domain>.plist, read on first use. Reads see a change at once; changes are
// gathered and written as one atomic write (mode 0600: the file holds the access token) at the end of
// the main loop's turn, by synchronize(), and at exit, so that a change of several values reaches the disk
// whole or not at all. A file that cannot be read as a dictionary (a FIFO or a link in its place
// included) counts as empty and is moved aside (logged), as is anything but a folder where the
// preferences folder should be, so that the next write can succeed; a failed write is logged and tried
// again with the next change or synchronize(). A value of another type than the getter's reads as absent.
// Thread-safe.
class NSUserDefaults {
public:
    static constexpr const char* kDomain = "com.carivo.app";

    static NSUserDefaults& standardUserDefaults();
    // Writes what is outstanding (as an exit does), then drops what is in memory: the next access reads
    // the file again from the current home.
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

    // Writes the outstanding changes now; true when the file matches memory.
    bool synchronize();
    // For a change that must hold when the file cannot be written (a full disk): deletes the file, which
    // needs no room and frees the file's. The values stay in memory and are written at the next chance.
    // True when no file is left.
    bool removeStoredFile();
    std::string filePath() const;

    // What the file is written and removed with; tests replace them to count writes or make them fail.
    // An empty member stands for the real operation.
    struct Storage {
        std::function<bool(const std::string& path, const std::string& bytes, mode_t mode)> write;
        std::function<bool(const std::string& path)> remove;
    };
    static void setStorageForTesting(Storage storage);

private:
    NSUserDefaults() = default;
    void loadIfNeeded() const;
    void changed();
    bool persist();
    std::optional<PlistValue> lookup(const std::string& key) const;

    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable std::string path_;
    mutable PlistValue::Dictionary values_;
    PlistValue::Dictionary registered_;
    bool outstanding_ = false;     // memory holds changes the file lacks
    bool writeScheduled_ = false;  // a write waits on the main queue
    bool failureLogged_ = false;
    Storage storage_;
};
