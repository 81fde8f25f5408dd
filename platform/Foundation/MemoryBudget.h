#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// Bytes that several kinds of work share, taken before the memory they stand for exists and given back
// when it is freed. Work that finds no room waits for it (see onRoom) or is dropped; nothing takes
// more than the limit. Any thread.
class MemoryBudget : public std::enable_shared_from_this<MemoryBudget> {
public:
    // What is taken: given back when it is destroyed or released.
    class Reservation {
    public:
        Reservation() = default;
        ~Reservation() { release(); }
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&& other) noexcept;
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;

        uint64_t bytes() const { return bytes_; }
        // Takes more, up to `total` bytes in all; false (and nothing more taken) without room.
        bool growTo(uint64_t total);
        void release();

    private:
        friend class MemoryBudget;
        Reservation(std::shared_ptr<MemoryBudget> budget, uint64_t bytes) : budget_(std::move(budget)), bytes_(bytes) {}
        std::shared_ptr<MemoryBudget> budget_;
        uint64_t bytes_ = 0;
    };

    explicit MemoryBudget(uint64_t limit) : limit_(limit) {}

    // The budget of the pictures that image views receive and decode.
    static constexpr uint64_t kPictureBytes = uint64_t{96} * 1024 * 1024;
    static const std::shared_ptr<MemoryBudget>& pictures();

    // nullopt when the bytes do not fit in what is left.
    std::optional<Reservation> tryReserve(uint64_t bytes);
    uint64_t limit() const;
    uint64_t used() const;
    bool hasRoomFor(uint64_t bytes) const;
    // A smaller limit holds for what is taken from now on.
    void setLimit(uint64_t limit);
    // Called after bytes came back, on the thread that gave them back, outside the budget's lock.
    void onRoom(std::function<void()> callback);

private:
    bool take(uint64_t bytes);
    void giveBack(uint64_t bytes);

    mutable std::mutex mutex_;
    uint64_t limit_;
    uint64_t used_ = 0;
    std::shared_ptr<std::function<void()>> onRoom_;
};
