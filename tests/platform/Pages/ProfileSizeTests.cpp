/*
 * Checks ProfileSize against a real folder tree built under the temporary directory: a 1 MiB cache
 * file, plus a folder link pointing out to /usr. After each of several changes at different
 * depths, changed() must report true. After measure() it must report false again, so each measure
 * resets the changed state. The size bounds show that files below the profile are counted and the
 * linked folder is not.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Pages/ProfileSize.h"

namespace {

// Truncating before writing makes a rewritten file exactly the new size, which the step that grows
// the cache entry from 1 to 3 MiB relies on.
void write(const std::filesystem::path& path, size_t bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << std::string(bytes, 'x');
}

// The profile is measured again only once something in it, at any depth, changed; the measure counts the blocks of
// every file below it, without following links out of it.
TEST(ProfileSize, MeasuresAgainOnlyAfterTheProfileChanged) {
    // mkdtemp replaces the trailing XXXXXX in place, so the string needs a writable buffer ending
    // in those six characters; data() on a non-const std::string gives one.
    std::string folder = (std::filesystem::temp_directory_path() / "carivo-profile-size-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::filesystem::path profile = folder;
    std::filesystem::create_directories(profile / "Default" / "Cache");
    write(profile / "Default" / "Cache" / "entry", 1 << 20);
    std::filesystem::create_directory_symlink("/usr", profile / "Default" / "outside");

    ProfileSize size(folder);
    EXPECT_TRUE(size.changed()) << "never measured";
    const double first = size.measure();
    EXPECT_GE(first, 1 << 20);
    // An 8 MiB ceiling leaves room for block rounding of the single 1 MiB file, but the first
    // measure would pass it if the walk went on into /usr through the link.
    EXPECT_LT(first, 8 << 20) << "the link is not followed";
    EXPECT_FALSE(size.changed());

    struct Step {
        std::string name;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"a file grown deep inside", [&] { write(profile / "Default" / "Cache" / "entry", 3 << 20); }},
        {"a folder made", [&] { std::filesystem::create_directories(profile / "Default" / "Storage" / "ext"); }},
        {"a file in the new folder", [&] { write(profile / "Default" / "Storage" / "ext" / "blob", 2 << 20); }},
        {"a file removed", [&] { std::filesystem::remove(profile / "Default" / "Cache" / "entry"); }},
    };
    // Every step is followed at once by a measure, so each changed() check sees only that one
    // step's change.
    for (const Step& step : steps) {
        step.change();
        EXPECT_TRUE(size.changed()) << step.name;
        size.measure();
        EXPECT_FALSE(size.changed()) << step.name;
    }
    // After the steps, the 3 MiB entry is gone and only the 2 MiB blob is left, so the size must
    // be at least 2 MiB and must stay under 3 MiB.
    EXPECT_GE(size.measure(), 2 << 20);
    EXPECT_LT(size.measure(), 3 << 20);
    std::filesystem::remove_all(profile);
}

}  // namespace
