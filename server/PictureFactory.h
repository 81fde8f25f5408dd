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
    static std::string renderPNG(uint64_t seed, Size size);

    std::optional<std::string> png(const std::string& name);

private:
    static constexpr size_t cacheLimit = 512;
    std::mutex mutex_;
    std::map<std::string, std::string> cache_;
};
