#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// The file the debug lines go to, kept below a size: a line that would take it over the cap first turns
// the file into the previous one (<path>.1, replacing an older one) and starts a new file, so at most
// the cap plus one previous file are kept. A file already over the cap when opened is dropped rather than
// kept as the previous one, and so is a previous file over the cap. Opening never waits and never follows
// a symbolic link: anything but a regular file of the app's own at the path (a FIFO, a device, a folder, a
// link, a file with other names) is moved aside, and the new file's first line says so. Lines are
// buffered: flush() writes them out. When the file cannot be opened, standard error hears so once, and
// the lines are dropped. Not thread-safe.
class DebugLogFile {
public:
    static constexpr uint64_t kDefaultMaximumBytes = 4u << 20;

    explicit DebugLogFile(uint64_t maximumBytes = kDefaultMaximumBytes) : maximumBytes_(maximumBytes) {}
    ~DebugLogFile();
    DebugLogFile(const DebugLogFile&) = delete;
    DebugLogFile& operator=(const DebugLogFile&) = delete;

    // Appends the line (a newline is added) to the file at `path`; another path than the last one's
    // closes the old file and opens the new one. False when the line could not be kept.
    bool append(const std::string& path, const std::string& line);
    void flush();

    static std::string previousPath(const std::string& path) { return path + ".1"; }

private:
    bool openIfNeeded(const std::string& path);
    bool open(const std::string& path);
    void dropOversizedPrevious();
    void write(const std::string& line);
    void close();
    void turnOver();

    uint64_t maximumBytes_;
    FILE* file_ = nullptr;
    std::string path_;
    uint64_t size_ = 0;
    bool openFailureReported_ = false;
};
