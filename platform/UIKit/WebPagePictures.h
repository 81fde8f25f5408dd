#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class MemoryBudget;
class NSURLResponse;
class NSURLSessionDataTask;
struct NSError;

// The pictures of one shown page, fetched by the app over the picture session (its transport rule, caps and turns
// apply) and handed over as their bytes to the page's process, which decodes them (with a budget of its own for the
// decoded pictures). The page's pictures share one budget of bytes, which counts each answer's bytes while they
// arrive as well as those handed over: an answer that would pass what is left fails at once (one without a length
// at the longest picture a decoder takes), the budget is spent then, the fetches not ended are cancelled and later
// pictures are not fetched. Calling them off (the page is left) cancels what has not ended; nothing more is handed
// over. The page's style sheets are fetched here too (loadText), within the same budget.
//
// Pictures that come together (a page's many pictures, answered at once) are handed over a few milliseconds' worth
// per turn of the main loop (at least one a turn), so that a tap posted meanwhile never waits for all of them.
class WebPagePictures : public std::enable_shared_from_this<WebPagePictures> {
public:
    static constexpr int64_t kBudgetBytes = int64_t{64} * 1024 * 1024;
    // How long one turn of the main loop hands pictures over: each costs a copy of its bytes on their way to the
    // page's process.
    static constexpr std::chrono::microseconds kHandOverSlice{4000};

    // On the main thread: a picture's bytes as they came.
    using Delivery = std::function<void(const std::string& address, std::string bytes)>;
    // On the main thread: a text's bytes as they came, or nothing when it failed.
    using Outcome = std::function<void(const std::string& address, std::optional<std::string> bytes)>;

    explicit WebPagePictures(int64_t budgetBytes = kBudgetBytes,
                             std::chrono::microseconds handOverSlice = kHandOverSlice);
    ~WebPagePictures();
    WebPagePictures(const WebPagePictures&) = delete;
    WebPagePictures& operator=(const WebPagePictures&) = delete;

    // Fetches the picture at `address` (http or https, as the transport rule allows) and hands its bytes to
    // `delivery` if they fit in what is left of the budget.
    void load(const std::string& address, Delivery delivery);
    // Fetches a text the page names (a style sheet) of at most `maximumBytes` within the same budget: `outcome` runs
    // once, with its bytes when it is answered with a 2xx status, else with nothing (unless called off first). A
    // text longer than `maximumBytes` fails alone.
    void loadText(const std::string& address, uint64_t maximumBytes, Outcome outcome);
    // Cancels the fetches not ended; no delivery runs after this.
    void callOff();
    // Bytes handed over so far.
    int64_t bytesTaken() const { return budget_ - remaining_.load(); }
    // Bytes of the answers still arriving.
    int64_t bytesArriving() const;

private:
    bool spent() const { return spent_ || remaining_.load() <= 0; }
    bool take(int64_t bytes);
    void spend();
    struct Wanted {
        Outcome outcome;
        uint64_t maximumBytes = 0;
        bool isText = false;  // its failures are told, and it needs a 2xx answer
    };
    struct Arrived {
        std::string address;
        std::optional<std::string> bytes;
        Outcome outcome;
    };
    void fetch(const std::string& address, Wanted wanted);
    void ended(const std::string& address, const Wanted& wanted, std::optional<std::string> body,
               const std::shared_ptr<NSURLResponse>& response, const std::optional<NSError>& error);
    void arrive(Arrived picture);
    void postHandOver();
    void handOver();
    std::optional<Arrived> nextArrived();
    void cancelUnfinished();
    void keep(const std::shared_ptr<NSURLSessionDataTask>& fetch);

    const int64_t budget_;
    const std::chrono::microseconds handOverSlice_;
    std::atomic<int64_t> remaining_;
    // Counts the answers' bytes as they arrive, within what is left of the budget.
    const std::shared_ptr<MemoryBudget> arriving_;
    std::atomic<bool> spent_{false};
    std::atomic<bool> calledOff_{false};
    std::mutex mutex_;  // guards the lists and handOverPosted_
    // What has not ended: the session holds each until it has.
    std::vector<std::weak_ptr<NSURLSessionDataTask>> fetches_;
    // What has come and waits for the main thread, in the order it came.
    std::deque<Arrived> arrived_;
    bool handOverPosted_ = false;
};
