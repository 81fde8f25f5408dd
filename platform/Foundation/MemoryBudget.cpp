#include "MemoryBudget.h"

#include <algorithm>
#include <malloc.h>
#include <utility>

namespace {
constexpr int kMappedBlockBytes = 1024 * 1024;
}  // namespace

MemoryBudget::Reservation::Reservation(Reservation&& other) noexcept
    : budget_(std::move(other.budget_)), bytes_(std::exchange(other.bytes_, 0)) {}

MemoryBudget::Reservation& MemoryBudget::Reservation::operator=(Reservation&& other) noexcept {
    if (this != &other) {
        release();
        budget_ = std::move(other.budget_);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

bool MemoryBudget::Reservation::growTo(uint64_t total) {
    if (total <= bytes_) return true;
    if (!budget_ || !budget_->take(total - bytes_)) return false;
    bytes_ = total;
    return true;
}

void MemoryBudget::Reservation::release() {
    if (budget_ && bytes_ > 0) budget_->giveBack(bytes_);
    bytes_ = 0;
}

const std::shared_ptr<MemoryBudget>& MemoryBudget::pictures() {
    static const auto budget = [] {
        // What the budget counts must leave the process when it is freed. glibc's allocator otherwise
        // raises its threshold for mapping a block on its own to the size of the last one freed, and
        // keeps the later pixel buffers in its heaps, holding some 90 MB after a few pictures.
        mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
        return std::make_shared<MemoryBudget>(kPictureBytes);
    }();
    return budget;
}

std::optional<MemoryBudget::Reservation> MemoryBudget::tryReserve(uint64_t bytes) {
    if (!take(bytes)) return std::nullopt;
    return Reservation(shared_from_this(), bytes);
}

uint64_t MemoryBudget::limit() const {
    std::lock_guard lock(mutex_);
    return limit_;
}

uint64_t MemoryBudget::used() const {
    std::lock_guard lock(mutex_);
    return used_;
}

bool MemoryBudget::hasRoomFor(uint64_t bytes) const {
    std::lock_guard lock(mutex_);
    return used_ <= limit_ && bytes <= limit_ - used_;
}

void MemoryBudget::setLimit(uint64_t limit) {
    std::lock_guard lock(mutex_);
    limit_ = limit;
}

void MemoryBudget::onRoom(std::function<void()> callback) {
    std::lock_guard lock(mutex_);
    onRoom_ = callback ? std::make_shared<std::function<void()>>(std::move(callback)) : nullptr;
}

bool MemoryBudget::take(uint64_t bytes) {
    std::lock_guard lock(mutex_);
    if (used_ > limit_ || bytes > limit_ - used_) return false;
    used_ += bytes;
    return true;
}

void MemoryBudget::giveBack(uint64_t bytes) {
    std::shared_ptr<std::function<void()>> callback;
    {
        std::lock_guard lock(mutex_);
        used_ -= std::min(bytes, used_);
        callback = onRoom_;
    }
    if (callback) (*callback)();
}
