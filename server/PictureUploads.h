#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// Avatar pictures uploaded by users, kept in memory and served back under /uploads/<name>.jpg.
// Safe to use from the server's worker threads.
class PictureUploads {
public:
    static constexpr size_t maximumBytes = 4 * 1024 * 1024;
    static constexpr size_t maximumCount = 64;  // the oldest picture goes when a new one comes

    // Keeps a JPEG picture and returns its name ("upload-<n>"); nothing when it is empty, too large or
    // does not start like a JPEG file.
    std::optional<std::string> store(const std::string& jpeg);
    std::optional<std::string> picture(const std::string& name) const;

    static bool looksLikeJPEG(const std::string& bytes);

private:
    mutable std::mutex mutex_;
    std::map<unsigned long long, std::string> pictures_;
    unsigned long long counter_ = 0;
};
