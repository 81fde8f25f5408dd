/*
 * Checks when FirstFrame::whenDrawn runs its work: at once while no FirstFrame object is alive, or
 * once that object's frame is drawn; queued in order while one awaits drawn(); and dropped if that
 * object ends first.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "UIKit/FirstFrame.h"

TEST(FirstFrameTest, WorkWaitsForTheLaunchsFirstFrameOnlyWhileItIsAwaited) {
    std::vector<std::string> ran;
    auto record = [&ran](std::string name) { return [&ran, name] { ran.push_back(name); }; };

    FirstFrame::whenDrawn(record("no launch"));
    FirstFrame::drawn();  // a frame no launch awaits runs nothing again
    EXPECT_EQ(ran, std::vector<std::string>{"no launch"});

    {
        FirstFrame launch;
        FirstFrame::whenDrawn(record("fonts"));
        FirstFrame::whenDrawn(record("spare"));
        EXPECT_EQ(ran.size(), 1u);
        FirstFrame::drawn();
        EXPECT_EQ(ran, (std::vector<std::string>{"no launch", "fonts", "spare"}));
        FirstFrame::drawn();
        FirstFrame::whenDrawn(record("after"));
        EXPECT_EQ(ran.back(), "after");
    }

    ran.clear();
    {
        // This launch ends before any drawn(), so the drawn() after it finds nothing queued and
        // only "next" runs.
        FirstFrame launch;
        FirstFrame::whenDrawn(record("never drawn"));
    }
    FirstFrame::drawn();
    FirstFrame::whenDrawn(record("next"));
    EXPECT_EQ(ran, std::vector<std::string>{"next"}) << "an app ended before its first frame drops what waited";
}
