#pragma once
#include <string>

#include "UIKit/UniqueFd.h"

// The disk a browser's profile takes (the blocks of its files), measured again only after the kernel said that
// something in it changed (inotify on each of its folders), so a page that writes nothing costs nothing.
//
//     ProfileSize size(browser.profile);
//     if (size.changed()) bytes = size.measure();
class ProfileSize {
public:
    // Without inotify (no instance left), the profile is measured this often.
    static constexpr double kUnwatchedGap = 5;

    explicit ProfileSize(std::string folder);

    // Whether something was written, made, moved or removed in the profile since the last measure (true before the
    // first, and every kUnwatchedGap when the kernel cannot tell).
    bool changed();
    // Walks the profile: the bytes its files take on disk. Watches folders made since.
    double measure();

private:
    std::string folder_;
    UniqueFd events_;
    bool changed_ = true;
    double lastMeasure_ = -kUnwatchedGap;
};
