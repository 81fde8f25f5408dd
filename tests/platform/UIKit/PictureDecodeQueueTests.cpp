#include <atomic>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <optional>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/NSURL.h"
#include "Foundation/NSURLSession.h"
#include "Foundation/URLSessionEngine.h"
#include "UIKit/ImageDecoder.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageDecodeQueue.h"
#include "support/DecodeGate.h"
#include "support/PictureBytes.h"

namespace {

// Waits on the wall clock (no main loop) with a deadline only reached when something is broken (the
// decodes run slowly under the sanitizers on a busy machine).
template <class Predicate>
bool spinUntil(Predicate done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return done();
}

std::string threadName() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

struct Completions {
    std::atomic<int> called{0};
    std::atomic<bool> gotPicture{false};
    std::atomic<bool> offTheCallersThread{false};
};

UIImageDecodeQueue::Completion recordingInto(const std::shared_ptr<Completions>& completions) {
    return [completions](std::shared_ptr<UIImage> image) {
        completions->gotPicture = image != nullptr;
        completions->offTheCallersThread = threadName() == "picture-decode";
        ++completions->called;
    };
}

TEST(PictureDecodeQueue, ShutdownDropsQueuedDecodesAndStopsRunningOnesBeforeTheirNextPiece) {
    const std::string photo = PictureBytes::jpegPhoto(1000, 750);
    ASSERT_GT(photo.size(), 2 * ImageDecoder::pieceBytes(EncodedPicture(photo)));
    auto completions = std::make_shared<Completions>();
    {
        DecodeGate gate;
        // Two threads: two decodes reach their first piece and wait there, the third is queued.
        for (int i = 0; i < 3; ++i) UIImageDecodeQueue::decode(photo, recordingInto(completions));
        ASSERT_TRUE(gate.waitForArrivals(2));
        EXPECT_EQ(UIImageDecodeQueue::unfinishedCount(), 3u);

        std::thread ending([] { UIImageDecodeQueue::shutdown(); });
        // The queued decode is dropped as the shutdown starts; the running ones then find it under way.
        EXPECT_TRUE(spinUntil([] { return UIImageDecodeQueue::unfinishedCount() == 2; }));
        gate.open();
        ending.join();
        EXPECT_EQ(gate.arrivals(), 2u) << "a running decode went on to its next piece";
    }
    EXPECT_EQ(UIImageDecodeQueue::unfinishedCount(), 0u);
    EXPECT_EQ(completions->called, 0) << "a completion ran for a decode the shutdown stopped or dropped";

    // Decodes given later start the threads again; completions run on them.
    auto later = std::make_shared<Completions>();
    UIImageDecodeQueue::decode(*UIImage(4, 4, {}).pngData(), recordingInto(later));
    ASSERT_TRUE(spinUntil([&] { return later->called > 0; }));
    EXPECT_TRUE(later->gotPicture);
    EXPECT_TRUE(later->offTheCallersThread);
    UIImageDecodeQueue::shutdown();
}

TEST(PictureDecodeQueue, ACancelledDecodeIsDroppedWhileQueuedAndStopsAtItsNextPieceWhileRunning) {
    const std::string photo = PictureBytes::jpegPhoto(1000, 750);
    std::vector<std::shared_ptr<Completions>> completions;
    std::vector<std::shared_ptr<UIImageDecodeQueue::Request>> requests;
    {
        DecodeGate gate;
        // The first two decode (held at their first piece), the third waits for a thread.
        for (int i = 0; i < 3; ++i) {
            completions.push_back(std::make_shared<Completions>());
            requests.push_back(UIImageDecodeQueue::decode(photo, recordingInto(completions.back())));
        }
        ASSERT_TRUE(gate.waitForArrivals(2));
        requests[2]->cancel();
        EXPECT_EQ(UIImageDecodeQueue::unfinishedCount(), 2u) << "a cancelled decode stayed queued";
        requests[0]->cancel();
        gate.open();
        ASSERT_TRUE(spinUntil([] { return UIImageDecodeQueue::unfinishedCount() == 0; }));
    }
    EXPECT_EQ(completions[0]->called, 0) << "a running decode went on after it was cancelled";
    EXPECT_EQ(completions[2]->called, 0);
    EXPECT_EQ(completions[1]->called, 1);
    EXPECT_TRUE(completions[1]->gotPicture);
    UIImageDecodeQueue::shutdown();
}

// A child process: a photo is downloaded and handed to the decode queue, where it is held while the
// network shuts down; that must not wait for it. It ends with UIApplicationTerminate's order: network,
// then decodes.
[[noreturn]] void shutDownTheNetworkWhileAPictureDecodes() {
    httplib::Server server;
    const std::string photo = PictureBytes::jpegPhoto(1000, 750);
    server.Get("/photo.jpg", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(photo, "image/jpeg");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    auto completions = std::make_shared<Completions>();
    DecodeGate gate;
    const auto url = NSURL::URLWithString("http://127.0.0.1:" + std::to_string(port) + "/photo.jpg");
    NSURLSession::sharedSession()
        ->dataTaskWithURL(url,
                          [completions](std::optional<std::string> body, auto, auto) {
                              if (body) UIImageDecodeQueue::decode(std::move(*body), recordingInto(completions));
                          })
        ->resume();
    if (!gate.waitForArrivals(1)) std::_Exit(3);
    std::atomic<bool> networkEnded{false};
    std::thread ending([&] {
        URLSessionEngine::shutdownAll();
        networkEnded = true;
    });
    if (!spinUntil([&] { return networkEnded.load(); })) std::_Exit(4);  // it waits for the held decode
    ending.join();
    if (UIImageDecodeQueue::unfinishedCount() != 1) std::_Exit(5);
    gate.open();
    UIImageDecodeQueue::shutdown();
    if (completions->called != 0 && !completions->gotPicture) std::_Exit(6);
    server.stop();
    serving.join();
    std::exit(0);
}

TEST(PictureDecodeQueue, TheNetworkShutsDownWithoutWaitingForAPictureBeingDecoded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(shutDownTheNetworkWhileAPictureDecodes(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
