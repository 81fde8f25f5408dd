/*
 * Gives each test a fresh temporary app home. SetUp remembers any earlier CARIVO_HOME, creates a
 * folder under the system temporary directory, points the app at it and puts the main run loop on
 * the virtual clock. TearDown restores the earlier home, clears handlers and storyboards, and
 * deletes the folder. Every change of home goes through forgetHomeAndDefaults, so nothing cached
 * under one home is read under another.
 */
#include "support/TestHome.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "Foundation/NSLog.h"
#include "Foundation/NSPathUtilities.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSUserDefaults.h"
#include "UIKit/UIStoryboard.h"

namespace {

// Resets the cached home, the standard defaults and their storage together.
void forgetHomeAndDefaults() {
    NSResetHomeDirectoryForTesting();
    NSUserDefaults::resetStandardUserDefaultsForTesting();
    NSUserDefaults::setStorageForTesting({});
}

std::string makeTemporaryFolder() {
    std::error_code error;
    std::string base = std::filesystem::temp_directory_path(error).string();
    // Falls back to /tmp when the library cannot name a temporary directory.
    if (error || base.empty()) base = "/tmp";
    std::string pattern = base + "/carivo-test-XXXXXX";
    // mkdtemp replaces the X's in place and creates the folder; the empty result on failure trips
    // SetUp's assertion.
    if (!mkdtemp(pattern.data())) return "";
    return pattern;
}

}  // namespace

void CarivoTestCase::SetUp() {
    if (const char* previous = std::getenv("CARIVO_HOME")) previousHome_ = previous;
    home_ = makeTemporaryFolder();
    ASSERT_FALSE(home_.empty()) << "cannot create a temporary home";
    switchHome(home_);
    NSRunLoop::main().useVirtualClock();
}

void CarivoTestCase::TearDown() {
    // A home that was unset before the test is passed as null, not as an empty string.
    NSSetHomeEnvironmentForTesting(previousHome_ ? previousHome_->c_str() : nullptr);
    forgetHomeAndDefaults();
    NSLogSetHandler(nullptr);  // one the test set up, or the app's
    // A storyboard registered by this test would otherwise make the next test's launch build its screens.
    UIStoryboard::removeAllForTesting();
    if (!home_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(home_, error);
    }
}

void CarivoTestCase::switchHome(const std::string& path) {
    NSSetHomeEnvironmentForTesting(path.c_str());
    forgetHomeAndDefaults();
}
