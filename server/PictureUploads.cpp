/*
 * Keeps uploaded JPEG bytes in memory under growing numbers, serves them back by their
 * "upload-<n>" name, and discards the oldest pictures beyond 64.
 */
#include "PictureUploads.h"

namespace {

const std::string namePrefix = "upload-";

}  // namespace

// Checks only that the first three bytes are FF D8 FF, the way JPEG files start, and that at least
// one more byte follows.
bool PictureUploads::looksLikeJPEG(const std::string& bytes) {
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

std::optional<std::string> PictureUploads::store(const std::string& jpeg) {
    if (jpeg.size() > maximumBytes || !looksLikeJPEG(jpeg)) return std::nullopt;
    std::lock_guard lock(mutex_);
    const unsigned long long number = ++counter_;
    // Numbers only grow and the map is ordered by them, so begin() is always the oldest picture.
    pictures_.emplace(number, jpeg);
    while (pictures_.size() > maximumCount) pictures_.erase(pictures_.begin());
    return namePrefix + std::to_string(number);
}

std::optional<std::string> PictureUploads::picture(const std::string& name) const {
    if (name.compare(0, namePrefix.size(), namePrefix) != 0) return std::nullopt;
    const std::string digits = name.substr(namePrefix.size());
    // Limiting the name to 19 digits keeps stoull within range, and the empty and digit checks
    // keep it from throwing.
    if (digits.empty() || digits.size() > 19 || digits.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    auto found = pictures_.find(std::stoull(digits));
    if (found == pictures_.end()) return std::nullopt;
    return found->second;
}
