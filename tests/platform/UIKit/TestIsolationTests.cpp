#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Foundation/NSLog.h"
#include "UIKit/UIStoryboard.h"
#include "UIKit/UIViewController.h"
#include "support/TestHome.h"

namespace {

// A test that registers the app's storyboard and leaves a diagnostic line held, run whole.
class EarlierTest : public CarivoTestCase {
public:
    void runWhole() {
        SetUp();
        TestBody();
        TearDown();
    }
    void TestBody() override {
        UIStoryboard::registerScene("Main", "Root", [] { return std::make_shared<UIViewController>(); });
        UIStoryboard::setInitialScene("Main", "Root");
        NSLogSetHandler([](const std::string&) {});
        NSLogSetHandler(nullptr);
        NSLog("held for a handler that never comes");
    }
};

}  // namespace

// Run in one process, a test must not see what an earlier one set up: a storyboard left registered
// made the next test's launch build the app's screens and send their requests.
TEST(TestIsolation, WhatOneTestRegisteredOrLoggedIsGoneForTheNext) {
    EarlierTest().runWhole();
    EXPECT_FALSE(UIStoryboard::storyboardWithName("Main"));
    std::vector<std::string> lines;
    NSLogSetHandler([&](const std::string& line) { lines.push_back(line); });
    NSLogSetHandler(nullptr);
    EXPECT_TRUE(lines.empty());
}
