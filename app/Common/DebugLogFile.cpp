#include "Common/DebugLogFile.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "Foundation/NSFileManager.h"
#include "Foundation/NSPathUtilities.h"

DebugLogFile::~DebugLogFile() { close(); }

bool DebugLogFile::append(const std::string& path, const std::string& line) {
    if (!openIfNeeded(path)) return false;
    const uint64_t length = line.size() + 1;
    if (size_ > 0 && size_ + length > maximumBytes_) {
        turnOver();
        if (!file_) return false;
    }
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    size_ += length;
    return true;
}

void DebugLogFile::flush() {
    if (file_) std::fflush(file_);
}

bool DebugLogFile::openIfNeeded(const std::string& path) {
    if (file_ && path == path_) return true;
    close();
    if (!open(path)) return false;
    if (size_ > maximumBytes_) turnOver();
    return file_ != nullptr;
}

bool DebugLogFile::open(const std::string& path) {
    path_ = path;
    NSFileManager::defaultManager().createDirectoryAtPath(stringByDeletingLastPathComponent(path), true);
    FILE* opened = std::fopen(path.c_str(), "a");
    struct stat status {};
    if (opened && (::fstat(fileno(opened), &status) != 0 || !S_ISREG(status.st_mode))) {
        std::fclose(opened);
        opened = nullptr;
        errno = EISDIR;
    }
    if (!opened) {
        if (!openFailureReported_) {
            std::fprintf(stderr, "The debug log %s cannot be opened (%s); debug lines are not kept.\n", path.c_str(),
                         std::strerror(errno));
            openFailureReported_ = true;
        }
        return false;
    }
    ::fchmod(fileno(opened), 0600);
    std::setvbuf(opened, nullptr, _IOFBF, 1 << 16);
    file_ = opened;
    size_ = static_cast<uint64_t>(status.st_size);
    return true;
}

void DebugLogFile::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    size_ = 0;
}

void DebugLogFile::turnOver() {
    const std::string path = path_;
    close();
    // A file that cannot be turned over is started afresh rather than let grow.
    if (std::rename(path.c_str(), previousPath(path).c_str()) != 0) std::remove(path.c_str());
    open(path);
}
