/*
 * Tests the capped debug log file. Appending rotates the current file into a single previous file,
 * so each stays under the byte cap. A file already over the cap is dropped on the first append. A
 * log that cannot be opened fails every append but is reported only once on stderr. The app-wide
 * log follows the test home, and its files are read back after flushing.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "Common/DebugLogFile.h"
#include "Common/Logging.h"
#include "support/TestHome.h"

namespace {

// Reads the whole file byte for byte, so tests can compare exact contents, newlines included.
std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// Counts overlapping matches too, since the next search starts one character past each hit: "aa"
// in "aaa" counts 2.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class DebugLogFileTest : public CarivoTestCase {
protected:
    std::string path() const { return testHome() + "/Library/Logs/carivo.log"; }
    // The previous file's name comes from DebugLogFile itself, so the tests do not depend on how
    // it is formed.
    std::string previous() const { return DebugLogFile::previousPath(path()); }
};

TEST_F(DebugLogFileTest, KeepsTheNewestLinesInTheFileAndOnePreviousFileBelowTheCap) {
    DebugLogFile log(100);
    // Thirty lines of 18 or 19 bytes each come to about 560 bytes, several times the 100-byte cap,
    // so the file rotates more than once.
    for (int n = 0; n < 30; ++n) ASSERT_TRUE(log.append(path(), "line " + std::to_string(n) + " of the log"));
    log.flush();

    const std::string current = contentOf(path()), older = contentOf(previous());
    EXPECT_LE(current.size(), 100u);
    EXPECT_LE(older.size(), 100u);
    EXPECT_NE(current.find("line 29 of"), std::string::npos);
    // Rotation keeps exactly one previous file, not a numbered series.
    EXPECT_FALSE(std::filesystem::exists(previous() + ".1"));
    // Whole lines, and none lost between the two files: the previous one ends where the current one starts.
    ASSERT_EQ(older.back(), '\n');
    // stoi reads the number that opens the current file's first line and stops at the space after
    // it.
    const int firstCurrent = std::stoi(current.substr(std::string("line ").size()));
    const size_t lastOlder = older.rfind("line ");
    // The previous file's last line must be the one just before the current file's first, for
    // example 23 then 24.
    EXPECT_EQ(std::stoi(older.substr(lastOlder + std::string("line ").size())), firstCurrent - 1);
}

// A log grown past the cap (one of 8 GB was kept whole as the previous file) is not kept at all, nor is a
// previous file over the cap.
TEST_F(DebugLogFileTest, AFileAlreadyOverTheCapIsDroppedBeforeTheFirstLine) {
    std::filesystem::create_directories(testHome() + "/Library/Logs");
    // Runs twice, once with the current file over the cap and once with the previous one. The
    // current file is first reset to a small line so both runs start alike.
    for (const std::string& oversized : {path(), previous()}) {
        SCOPED_TRACE(oversized);
        // When the oversized file is the current one, the next line overwrites this small content
        // with 301 bytes.
        std::ofstream(path()) << "small\n";
        std::ofstream(oversized) << std::string(300, 'x') << '\n';
        DebugLogFile log(100);
        ASSERT_TRUE(log.append(path(), "fresh"));
        log.flush();
        // An oversized current file is replaced by the new line alone. With only the previous file
        // oversized, the small current file is kept and extended. Either way, no previous file
        // remains.
        EXPECT_EQ(contentOf(path()), oversized == path() ? "fresh\n" : "small\nfresh\n");
        EXPECT_FALSE(std::filesystem::exists(previous()));
    }
}

TEST_F(DebugLogFileTest, ALogThatCannotBeOpenedIsReportedOnceOnTheConsole) {
    std::filesystem::create_directories(testHome() + "/Library");
    // A plain file where the Logs folder belongs means the log's folder cannot be created, so
    // every append fails.
    std::ofstream(testHome() + "/Library/Logs") << "a file where the log's folder should be";
    DebugLogFile log;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(log.append(path(), "first"));
    EXPECT_FALSE(log.append(path(), "second"));
    const std::string console = testing::internal::GetCapturedStderr();
    // Two failing appends give one report, which names the path but not the line that was being
    // logged.
    EXPECT_EQ(occurrences(console, "cannot be opened"), 1u) << console;
    EXPECT_NE(console.find(path()), std::string::npos);
    EXPECT_EQ(console.find("first"), std::string::npos);
}

TEST_F(DebugLogFileTest, TheAppsLogFollowsTheHomeAndIsCappedWhenOpened) {
    debugLog("in the first home");
    flushDebugLog();
    EXPECT_EQ(contentOf(debugLogPath()), "in the first home\n");

    // Another home whose log has grown far past the cap: it is dropped, not appended to.
    const std::string secondHome = testHome() + "/second";
    std::filesystem::create_directories(secondHome + "/Library/Logs");
    const std::string grownLog = secondHome + "/Library/Logs/carivo.log";
    std::ofstream(grownLog).close();
    // resize_file grows the empty file to one byte past the default cap without writing any text.
    std::filesystem::resize_file(grownLog, DebugLogFile::kDefaultMaximumBytes + 1);
    // switchHome moves the app's log to the second home, where the first line finds the file over
    // the cap and starts it afresh.
    switchHome(secondHome);
    debugLog("in the second home");
    flushDebugLog();
    EXPECT_EQ(contentOf(debugLogPath()), "in the second home\n");
    EXPECT_FALSE(std::filesystem::exists(DebugLogFile::previousPath(debugLogPath())));
}

}  // namespace
