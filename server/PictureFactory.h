#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

// Draws the demo pictures with cairo: a coloured panel with a shape, as PNG. Pictures are drawn on
// first request and kept. Known names: "project-<id>", "project-<id>-<n>", "content-<id>-<n>",
// "avatar-<n>", "banner-<n>", and of the organizations "logo-<n>", "organization-<n>-<k>", "fund-<n>-<k>".
class PictureFactory {
public:
    struct Size {
        int width;
        int height;
    };

    static std::optional<Size> sizeFor(const std::string& name);  // nothing for an unknown name
    static bool isProjectPicture(const std::string& name);
    static std::string renderPNG(uint64_t seed, Size size);

    std::optional<std::string> png(const std::string& name);
    // For trying the app: every project picture ("project-…") drawn at this size.
    void setProjectPictureSize(std::optional<Size> size);

private:
    std::optional<Size> projectSize_;
    static constexpr size_t cacheLimit = 512;
    std::mutex mutex_;
    std::map<std::string, std::string> cache_;
};
