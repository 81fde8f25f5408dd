#pragma once
#include <string>

// The app's home (its sandbox): $CARIVO_HOME if set, else $XDG_DATA_HOME/carivo, else
// ~/.local/share/carivo. Worked out on first use and kept; created with mode 0700 together with
// Documents/, Library/Caches/, Library/Preferences/ and tmp/, and cleared of the temporary files of
// writes that never finished. The folder functions re-create their
// folder when it has gone. Thread-safe.
std::string NSHomeDirectory();
std::string NSDocumentDirectory();     // <home>/Documents
std::string NSLibraryDirectory();      // <home>/Library
std::string NSCachesDirectory();       // <home>/Library/Caches
std::string NSPreferencesDirectory();  // <home>/Library/Preferences
// <home>/tmp/ — with a trailing slash, as Foundation gives it.
std::string NSTemporaryDirectory();

// Forgets the home worked out so far; the next call reads the environment again.
void NSResetHomeDirectoryForTesting();
// Sets CARIVO_HOME (nullptr: removes it) and forgets the home, while no thread reads the environment for it: a
// request still finishing on its worker thread may look its home up meanwhile.
void NSSetHomeEnvironmentForTesting(const char* path);

// Path text operations with Foundation's meaning.
std::string stringByAppendingPathComponent(const std::string& base, const std::string& component);
std::string lastPathComponent(const std::string& path);
std::string stringByDeletingLastPathComponent(const std::string& path);
std::string pathExtension(const std::string& path);  // without the dot; "" when none
