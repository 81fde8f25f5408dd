/*
 * Turns a stored picture into its answer address: empty values and full addresses pass through
 * unchanged.
 */
#include "DemoUser.h"

std::string DemoUser::pictureURL(const std::string& baseURL) const {
    if (picture.empty() || picture.find("://") != std::string::npos) return picture;
    return baseURL + "/images/" + picture + ".png";
}
