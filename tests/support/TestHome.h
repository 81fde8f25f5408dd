#pragma once
#include <gtest/gtest.h>
#include <optional>
#include <string>

// Base of every test: its own fresh app home (CARIVO_HOME), user defaults read from that home,
// and the main run loop on the virtual clock. The home is removed afterwards.
class CarivoTestCase : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary folder that is the app's home during the test.
    const std::string& testHome() const { return home_; }

    // Points the app at another home (and forgets the cached home and defaults).
    void switchHome(const std::string& path);

private:
    std::string home_;
    std::optional<std::string> previousHome_;
};
