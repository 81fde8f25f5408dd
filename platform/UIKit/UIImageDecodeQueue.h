#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class UIImage;

// Pictures that arrive over the network are decoded here, off the network thread and off the main
// thread, as the phone decodes them: two threads decode in order of arrival, so that an answer to a
// request never waits behind a picture and the screen keeps moving.
//
// Decodes share the picture budget (MemoryBudget::pictures()) with the bodies image views receive. Once
// a picture's decoded size is known, and before its decoder makes any buffer, it takes kBytesPerPixel
// a pixel: its decoder's buffer and the image's own copy (storing the picture afterwards needs no more
// than the decoder's buffer did). They are given back once its completion returned. A decode without
// room waits, its thread going on with the next, and is tried again when room comes back; one that
// could never fit is dropped, its completion not run.
class UIImageDecodeQueue {
public:
    static constexpr uint64_t kBytesPerPixel = 8;

    // Called on a decode thread with the picture, or nullptr for bytes that are not one (UIImage::
    // imageWithData); it hands what it makes to the main queue itself.
    using Completion = std::function<void(std::shared_ptr<UIImage>)>;

    // One decode, for whoever wants its picture to call off when it no longer does.
    class Request {
    public:
        // A queued decode is dropped at once, a running one stops before its next piece of bytes; the
        // completion runs for neither (one already running ends as it would). Any thread.
        void cancel();
        bool cancelled() const { return cancelled_; }

    private:
        friend class UIImageDecodeQueue;
        std::atomic<bool> cancelled_{false};
        std::function<void(const Request*)> leaveQueue_;  // set before the request is handed out
    };

    // Queues the bytes; the request given back calls the decode off (a caller that never does may let
    // it go).
    static std::shared_ptr<Request> decode(std::string bytes, Completion completion);
    // Decodes given that have not ended yet (queued, waiting for room, decoding, or in their completion).
    static size_t unfinishedCount();
    // The app is ending: decodes not started are dropped, running ones stop before their next piece of
    // bytes, and the threads are joined. No completion runs once it has returned, nor for a decode it
    // stopped. Decodes given while it runs are dropped; decodes given later start the threads again.
    static void shutdown();

    // Runs on the decode thread before each piece of a decode's bytes (nullptr: nothing).
    static void setChunkHookForTesting(std::function<void()> hook);
};
