/*
 * Fetches a page's pictures and style sheets, counts their bytes against one shared budget and
 * hands results to the main thread. fetch() starts a task whose body is capped through arriving_
 * and keeps a weak handle to it in fetches_. ended() runs on the session's thread; it reserves the
 * body's size from remaining_ with take() and queues the result with arrive(). handOver() runs
 * queued outcomes on the main thread in time slices. Running out of budget, or callOff(), cancels
 * every kept task, and callOff() also drops what is queued.
 */
#include "WebPagePictures.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "Foundation/Dispatch.h"
#include "Foundation/MemoryBudget.h"
#include "Foundation/NSURL.h"
#include "Foundation/NSURLResponse.h"
#include "Foundation/NSURLSession.h"
#include "Foundation/TransportPolicy.h"
#include "ImageDecoder.h"
#include "PictureSession.h"

namespace {

bool answeredWithSuccess(const std::shared_ptr<NSURLResponse>& response) {
    auto http = std::dynamic_pointer_cast<NSHTTPURLResponse>(response);
    // A response that is not HTTP has no status and counts as success.
    return !http || (http->statusCode() >= 200 && http->statusCode() < 300);
}

}  // namespace

WebPagePictures::WebPagePictures(int64_t budgetBytes, std::chrono::microseconds handOverSlice)
    : budget_(budgetBytes), handOverSlice_(handOverSlice), remaining_(budgetBytes),
      arriving_(std::make_shared<MemoryBudget>(static_cast<uint64_t>(std::max<int64_t>(budgetBytes, 0)))) {}

int64_t WebPagePictures::bytesArriving() const { return static_cast<int64_t>(arriving_->used()); }

WebPagePictures::~WebPagePictures() { callOff(); }

void WebPagePictures::keep(const std::shared_ptr<NSURLSessionDataTask>& fetch) {
    std::lock_guard lock(mutex_);
    if (calledOff_ || spent()) {
        fetch->cancel();
        return;
    }
    // What has ended leaves the list once it has doubled, so that it holds about what runs.
    if (fetches_.size() >= 32 && (fetches_.size() & (fetches_.size() - 1)) == 0)
        std::erase_if(fetches_, [](const auto& entry) { return entry.expired(); });
    fetches_.push_back(fetch);
}

void WebPagePictures::load(const std::string& address, Delivery delivery) {
    Wanted wanted;
    wanted.maximumBytes = ImageDecoder::kMaxEncodedBytes;
    // A picture that fails calls nothing: only bytes reach delivery.
    wanted.outcome = [delivery = std::move(delivery)](const std::string& address, std::optional<std::string> bytes) {
        if (bytes && delivery) delivery(address, std::move(*bytes));
    };
    fetch(address, std::move(wanted));
}

void WebPagePictures::loadText(const std::string& address, uint64_t maximumBytes, Outcome outcome) {
    fetch(address, Wanted{std::move(outcome), maximumBytes, true});
}

void WebPagePictures::fetch(const std::string& address, Wanted wanted) {
    auto url = NSURL::URLWithString(address);
    if (calledOff_) return;
    // An unparsable, refused or over-budget address gives a text's outcome nothing, through the
    // same queue as every other result. A picture is dropped silently.
    if (!url || TransportPolicy::refusalFor(url.get()) || spent()) {
        if (wanted.isText) arrive({address, std::nullopt, std::move(wanted.outcome)});
        return;
    }
    const uint64_t maximumBytes = wanted.maximumBytes;
    // The completion holds only a weak reference, so a running fetch does not keep this object
    // alive; if it is gone, the result is dropped.
    std::weak_ptr<WebPagePictures> weakSelf = weak_from_this();
    auto fetch = PictureSession::shared()->dataTaskWithURL(
        url,
        [weakSelf, address, wanted = std::move(wanted)](
            std::optional<std::string> body, std::shared_ptr<NSURLResponse> response, std::optional<NSError> error) {
            if (auto self = weakSelf.lock()) self->ended(address, wanted, std::move(body), response, error);
        });
    // Caps this body at maximumBytes and at what arriving_ still allows for all bodies in flight.
    fetch->countBodyAgainst(arriving_, maximumBytes);
    // Kept before resume so that spend() or callOff() can cancel it. keep() cancels it at once if
    // either has already happened.
    keep(fetch);
    fetch->resume();
}

// On the picture session's thread.
void WebPagePictures::ended(const std::string& address, const Wanted& wanted, std::optional<std::string> body,
                            const std::shared_ptr<NSURLResponse>& response, const std::optional<NSError>& error) {
    if (calledOff_) return;
    // A picture cut off by a cap spends the whole budget, while a text that is too long fails
    // alone.
    if (error && error->code == NSURLErrorDataLengthExceedsMaximum && !wanted.isText) spend();
    const bool usable = !error && body && (!wanted.isText || answeredWithSuccess(response));
    // A text that failed, was not answered with 2xx, or did not fit still gets its outcome, with
    // nothing.
    if (usable && take(static_cast<int64_t>(body->size())))
        arrive({address, std::move(body), wanted.outcome});
    else if (wanted.isText)
        arrive({address, std::nullopt, wanted.outcome});
}

// On the picture session's thread, which runs every completion: what an answer took while it arrived is given back
// once its completion has returned, and no other answer grows meanwhile.
bool WebPagePictures::take(int64_t bytes) {
    // With 10 MB remaining, a 3 MB body leaves 7 MB, which also becomes arriving_'s limit for
    // bodies still in flight. compare_exchange_weak reloads remaining when another change came
    // first, so the loop retries with the new value.
    int64_t remaining = remaining_.load();
    while (remaining >= bytes) {
        if (remaining_.compare_exchange_weak(remaining, remaining - bytes)) {
            arriving_->setLimit(static_cast<uint64_t>(remaining - bytes));
            return true;
        }
    }
    // Too little is left for this body, so the budget is spent, even though a smaller answer might
    // still have fit.
    spend();
    return false;
}

// What is left is too little for a picture: the page's later pictures are not fetched.
void WebPagePictures::spend() {
    spent_ = true;
    cancelUnfinished();
}

void WebPagePictures::arrive(Arrived picture) {
    std::lock_guard lock(mutex_);
    if (calledOff_) return;
    arrived_.push_back(std::move(picture));
    // Only the first result since the queue was last emptied posts a hand-over; later ones are
    // taken by that same pass.
    if (!std::exchange(handOverPosted_, true)) postHandOver();
}

void WebPagePictures::postHandOver() {
    std::weak_ptr<WebPagePictures> weakSelf = weak_from_this();
    dispatch_async(dispatch_get_main_queue(), [weakSelf] {
        if (auto self = weakSelf.lock()) self->handOver();
    });
}

// On the main thread: what has come, until the turn's slice is spent; the rest go a turn later, after what else
// was posted meanwhile.
void WebPagePictures::handOver() {
    const auto end = std::chrono::steady_clock::now() + handOverSlice_;
    // A do-while, so each turn hands over at least one result even when the slice is already over.
    do {
        auto picture = nextArrived();
        if (!picture) return;
        // Checked again for each result, because callOff() may run between turns.
        if (!calledOff_ && picture->outcome) picture->outcome(picture->address, std::move(picture->bytes));
    } while (std::chrono::steady_clock::now() < end);
    // Time ran out with results left, so the rest go in a turn posted behind whatever else is
    // waiting.
    postHandOver();
}

std::optional<WebPagePictures::Arrived> WebPagePictures::nextArrived() {
    std::lock_guard lock(mutex_);
    if (arrived_.empty()) {
        // The flag is cleared under the same lock that found the queue empty, so an arrive() after
        // this posts a new hand-over and no result is stranded.
        handOverPosted_ = false;
        return std::nullopt;
    }
    Arrived picture = std::move(arrived_.front());
    arrived_.pop_front();
    return picture;
}

void WebPagePictures::callOff() {
    // Queued results are moved out under the lock, and they are destroyed with their outcomes
    // after it is released.
    std::deque<Arrived> dropped;
    {
        std::lock_guard lock(mutex_);
        calledOff_ = true;
        dropped.swap(arrived_);
    }
    cancelUnfinished();
}

void WebPagePictures::cancelUnfinished() {
    std::vector<std::weak_ptr<NSURLSessionDataTask>> fetches;
    {
        std::lock_guard lock(mutex_);
        // The list is taken under the lock and cancelled outside it, so mutex_ is not held while
        // tasks are cancelled. Entries that have ended no longer lock and are skipped.
        fetches.swap(fetches_);
    }
    for (auto& fetch : fetches) {
        if (auto running = fetch.lock()) running->cancel();
    }
}
