#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "UIImageDecodeQueue.h"

class NSURLSessionDataTask;
class UIImage;

// The pictures of one shown page. Each is fetched over the shared session (its caps apply) and decoded
// off the main thread; on the decode thread it is brought down to the width it can be drawn at, keeping
// its size in points (the page's layout stays as it was). The page's pictures share one budget of
// decoded memory: a picture past it is never handed over, and once the budget is spent the fetches and
// decodes not ended are cancelled and later pictures are neither fetched nor decoded. Calling them off (the page is
// left) cancels what has not ended; nothing more is handed over.
class WebPagePictures : public std::enable_shared_from_this<WebPagePictures> {
public:
    static constexpr int64_t kBudgetBytes = int64_t{64} * 1024 * 1024;

    // On the main thread: a picture of the page, decoded and fitted.
    using Delivery = std::function<void(const std::string& address, std::shared_ptr<UIImage> picture)>;

    explicit WebPagePictures(int64_t budgetBytes = kBudgetBytes);
    ~WebPagePictures();
    WebPagePictures(const WebPagePictures&) = delete;
    WebPagePictures& operator=(const WebPagePictures&) = delete;

    // Fetches and decodes the picture at `address` (http or https, as the transport rule allows), at most
    // `maxPixelWidth` pixels wide, and hands it to `delivery` if it fits in what is left of the budget.
    void load(const std::string& address, int maxPixelWidth, Delivery delivery);
    // Cancels the fetches and decodes not ended; no delivery runs after this.
    void callOff();
    // Bytes of decoded pixels handed over so far.
    int64_t bytesTaken() const { return budget_ - remaining_.load(); }

    // The picture at most `maxPixelWidth` pixels wide: a wider one is scaled down, its scale set so that
    // its width in points stays (its height within a pixel of the smaller bitmap).
    static std::shared_ptr<UIImage> fittedToWidth(std::shared_ptr<UIImage> picture, int maxPixelWidth);

private:
    bool spent() const { return spent_ || remaining_.load() <= 0; }
    bool take(int64_t bytes);
    void decode(std::string bytes, const std::string& address, int maxPixelWidth, Delivery delivery);
    void deliver(const std::string& address, std::shared_ptr<UIImage> picture, Delivery delivery);
    void cancelUnfinished();
    template <typename Work>
    void keep(std::vector<std::weak_ptr<Work>>& list, const std::shared_ptr<Work>& work);

    const int64_t budget_;
    std::atomic<int64_t> remaining_;
    std::atomic<bool> spent_{false};
    std::atomic<bool> calledOff_{false};
    // What has not ended: the session and the decode queue hold each until it has.
    std::mutex mutex_;  // guards the two lists
    std::vector<std::weak_ptr<NSURLSessionDataTask>> fetches_;
    std::vector<std::weak_ptr<UIImageDecodeQueue::Request>> decodes_;
};
