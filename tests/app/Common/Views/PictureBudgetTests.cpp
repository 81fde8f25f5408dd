/*
 * Checks that downloaded bodies and decodes of XPImageView rows draw on one shared budget,
 * MemoryBudget::pictures(). Each scenario adds rows to a window through addRow, which scripts the
 * server's answer for the file. addRow also turns off the background cache read and the fade, so a
 * picture shows as soon as it is decoded. Hooks set through setChunkHookForTesting watch the
 * budget from inside running decodes. TearDown drops the rows, the window and the hook and
 * restores the default limit, so later tests start from the normal budget.
 */
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "Common/ApplicationPaths.h"
#include "Common/Views/XPImageView.h"
#include "Common/Views/XPImageViewRequestor.h"
#include "Foundation/MemoryBudget.h"
#include "PictureFactory.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageDecodeQueue.h"
#include "UIKit/UIWindow.h"
#include "support/AppTestCase.h"
#include "support/DecodeGate.h"

namespace {

constexpr double kPictureWait = 60;
constexpr int kSide = 300;
// The bytes one decoded kSide × kSide picture takes from the budget.
constexpr uint64_t kPictureBytes = UIImageDecodeQueue::kBytesPerPixel * kSide * kSide;

class PictureBudgetTest : public AppTestCase {
protected:
    // Rows and window go first, so their downloads and decodes are released before the budget
    // limit is reset.
    void TearDown() override {
        rows.clear();
        window.reset();
        UIImageDecodeQueue::setChunkHookForTesting(nullptr);
        budget()->setLimit(MemoryBudget::kPictureBytes);
        AppTestCase::TearDown();
    }

    static const std::shared_ptr<MemoryBudget>& budget() { return MemoryBudget::pictures(); }

    std::string address(const std::string& file) const { return server->baseURL() + "/images/" + file; }

    // A row in the window asking for the picture, its download not yet cached.
    std::shared_ptr<XPImageView> addRow(const std::string& file, ScriptedAnswer answer) {
        answer.contentType = "image/png";
        server->script("/images/" + file, answer);
        auto requestor = XPImageViewRequestor::create(address(file));
        // A synchronous cache read, so a miss goes straight to the download.
        requestor->asyncLoadImage = false;
        requestor->showAnimation = false;
        auto row = XPImageView::create(CGRectMake(0, 0, 80, 60));
        row->setRequestor(requestor);
        window->addSubview(row);
        rows.push_back(row);
        return row;
    }

    bool showsPicture(const std::shared_ptr<XPImageView>& row) const {
        // A width of kSide tells the decoded picture apart from the placeholder.
        return row->image() && row->image()->size().width == kSide;
    }

    std::shared_ptr<UIWindow> window = UIWindow::create({{0, 0}, {375, 667}});
    std::vector<std::shared_ptr<XPImageView>> rows;
};

// List rows' bodies and decodes share one budget: a picture without room waits and comes once room is
// back, a body that never ends is cut at its share, and a row that leaves the window calls its decode off.
TEST_F(PictureBudgetTest, PicturesWaitForRoomAndRowsThatLeaveCallThemOff) {
    const std::string picture = PictureFactory::renderPNG(3, {kSide, kSide});
    {
        SCOPED_TRACE("room for one decode: the second waits for the first");
        // A limit of 1.5 pictures lets one decode fit but not two, so the two decodes must run one
        // after the other.
        budget()->setLimit(kPictureBytes + kPictureBytes / 2);
        auto peak = std::make_shared<std::atomic<uint64_t>>(0);
        // Keeps the highest budget use any decode chunk saw; the compare-exchange loop lets
        // several decode threads raise the value without one losing another's higher reading.
        UIImageDecodeQueue::setChunkHookForTesting([peak] {
            const uint64_t used = MemoryBudget::pictures()->used();
            uint64_t seen = peak->load();
            while (used > seen && !peak->compare_exchange_weak(seen, used)) {}
        });
        auto first = addRow("first.png", ScriptedAnswer::withBody(picture));
        auto second = addRow("second.png", ScriptedAnswer::withBody(picture));
        ASSERT_TRUE(waitFor([&] { return showsPicture(first) && showsPicture(second); }, kPictureWait));
        EXPECT_GE(peak->load(), kPictureBytes) << "a decode ran without taking its pixels";
        // A peak under two pictures' worth means the two decodes never held room at the same time.
        EXPECT_LT(peak->load(), 2 * kPictureBytes);
        UIImageDecodeQueue::setChunkHookForTesting(nullptr);
        ASSERT_TRUE(waitForBackgroundWork(kPictureWait));
        EXPECT_EQ(budget()->used(), 0u);
        budget()->setLimit(MemoryBudget::kPictureBytes);
    }
    {
        SCOPED_TRACE("no room until other work gives it back");
        // Leaves only half a picture of room free, too little for one decode.
        auto taken = budget()->tryReserve(budget()->limit() - kPictureBytes / 2);
        ASSERT_TRUE(taken);
        auto pieces = std::make_shared<std::atomic<int>>(0);
        UIImageDecodeQueue::setChunkHookForTesting([pieces] { ++*pieces; });
        auto row = addRow("waiting.png", ScriptedAnswer::withBody(picture));
        ASSERT_TRUE(waitFor([&] { return pieces->load() > 0; }, kPictureWait));
        // The picture stays missing for half a second while the decode still counts as unfinished,
        // so it is waiting and not dropped.
        EXPECT_FALSE(waitFor([&] { return showsPicture(row); }, 0.5));
        EXPECT_EQ(UIImageDecodeQueue::unfinishedCount(), 1u) << "a picture without room was dropped";
        // Giving the room back lets the waiting decode go on.
        taken->release();
        ASSERT_TRUE(waitFor([&] { return showsPicture(row); }, kPictureWait));
    }
    {
        SCOPED_TRACE("a body that never ends is cut at its share");
        // The endless body repeats the first 64 bytes of the PNG without end.
        auto row = addRow("endless.png", ScriptedAnswer::endlessBody(picture.substr(0, 64)));
        const auto placeholder = row->image();
        ASSERT_TRUE(waitFor([&] { return server->requestsTo("/images/endless.png").size() == 1; }, kPictureWait));
        uint64_t heldAtMost = 0;
        ASSERT_TRUE(waitFor(
            [&] {
                heldAtMost = std::max(heldAtMost, budget()->used());
                return row->downloadImageTask() == nullptr;
            },
            kPictureWait));
        ASSERT_TRUE(waitForBackgroundWork(kPictureWait));
        EXPECT_GT(heldAtMost, 0u) << "the body was not counted";
        // The bytes counted for the body stay within the download cap of kMaximumImageBytes.
        EXPECT_LE(heldAtMost, XPImageView::kMaximumImageBytes);
        // A body cut off this way leaves the placeholder in place.
        EXPECT_EQ(row->image(), placeholder);
        EXPECT_EQ(budget()->used(), 0u);
    }
    {
        SCOPED_TRACE("a row removed from the window calls its decode off, and loads again once back");
        std::shared_ptr<XPImageView> row;
        {
            // In place before the row asks: its decode may start before this thread runs again.
            DecodeGate gate;
            row = addRow("removed.png", ScriptedAnswer::withBody(picture));
            ASSERT_TRUE(waitFor([&] { return gate.arrivals() > 0; }, kPictureWait));
            // The row is removed while its decode is at the gate.
            row->removeFromSuperview();
        }
        ASSERT_TRUE(waitForBackgroundWork(kPictureWait));
        EXPECT_FALSE(showsPicture(row));
        EXPECT_FALSE(ApplicationPaths::imageCacheExists(address("removed.png"))) << "the decode ran to its end";
        EXPECT_EQ(budget()->used(), 0u);

        window->addSubview(row);
        ASSERT_TRUE(waitFor([&] { return showsPicture(row); }, kPictureWait));
        // A second request shows that the decode that was called off left nothing in the cache, so
        // the row downloads again when it comes back.
        EXPECT_EQ(server->requestsTo("/images/removed.png").size(), 2u);
    }
}

}  // namespace
