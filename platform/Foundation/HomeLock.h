#pragma once
#include <string>

// Keeps a home to one process at a time: an exclusive lock (flock) on the file Library/carivo.lock in
// the home, taken at construction without waiting and held while the object lives. The kernel lets go
// of it when the process ends, however it ends (a kill too), so a stale lock file never blocks a start.
// The file is opened so that opening cannot block and never follows a symbolic link; anything but a
// regular file in its place is moved aside. Programs the process starts do not inherit the lock.
class HomeLock {
public:
    enum class State {
        Held,    // this object holds the home
        InUse,   // another holder (another process, or another HomeLock here) has it
        Failed,  // the file could not be opened or locked: see errorNumber()
    };

    // `home` must hold a Library folder (NSHomeDirectory() makes one).
    explicit HomeLock(const std::string& home);
    ~HomeLock();
    HomeLock(const HomeLock&) = delete;
    HomeLock& operator=(const HomeLock&) = delete;

    State state() const { return state_; }
    const std::string& path() const { return path_; }
    int errorNumber() const { return errorNumber_; }  // errno of a Failed lock, else 0

    static constexpr const char* kFileName = "Library/carivo.lock";

private:
    // Opens the lock file as a regular file; -1 (errorNumber_ set) when it cannot.
    int openLockFile();

    std::string path_;
    int descriptor_ = -1;
    State state_ = State::Failed;
    int errorNumber_ = 0;
};
