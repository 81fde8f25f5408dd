/*
 * Finds app/Resources relative to this source file's own path, worked out once.
 */
#include "support/AppResources.h"

#include <filesystem>

const std::string& appResourcesFolder() {
    static const std::string folder =
        (std::filesystem::path(__FILE__).parent_path() / "../../app/Resources").lexically_normal().string();
    return folder;
}
