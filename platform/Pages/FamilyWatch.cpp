/*
 * Reads the family's use through the sources on each check() and judges it against the bounds in a
 * fixed order: memory, then the processor rate, then the disk. Memory is only the latest reading,
 * but each check also sets nextGap_ from how close that reading is to the bound and how fast it
 * grew. The processor is judged over a deque of timed samples trimmed to the window. The disk is
 * measured only after a change, and no sooner than kDiskGap after the last measurement.
 */
#include "FamilyWatch.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {

// A variable that is unset, does not parse or is not positive keeps the fallback; "512" for memory
// gives 512 × 1048576 bytes.
double boundFrom(const char* variable, double fallback, double unit) {
    const char* value = getenv(variable);
    if (value == nullptr) return fallback;
    const double parsed = std::strtod(value, nullptr);
    return parsed > 0 ? parsed * unit : fallback;
}

}  // namespace

FamilyWatch::Bounds FamilyWatch::Bounds::fromEnvironment() {
    Bounds bounds;
    bounds.memoryBytes = boundFrom(kMemoryVariable, bounds.memoryBytes, 1024.0 * 1024);
    bounds.cores = boundFrom(kCoresVariable, bounds.cores, 1);
    bounds.windowSeconds = boundFrom(kWindowVariable, bounds.windowSeconds, 1);
    bounds.diskBytes = boundFrom(kDiskVariable, bounds.diskBytes, 1024.0 * 1024);
    return bounds;
}

FamilyWatch::FamilyWatch(Bounds bounds, Sources sources) : bounds_(bounds), sources_(std::move(sources)) {}

bool FamilyWatch::pastProcessor(double now, double processorSeconds) {
    // Holding the count at the previous sample when a reading comes in lower keeps the window's
    // use from ever going negative.
    if (!samples_.empty()) processorSeconds = std::max(processorSeconds, samples_.back().processorSeconds);
    samples_.push_back({now, processorSeconds});
    // The latest sample at or before the window's start is where the window's count begins.
    while (samples_.size() > 1 && samples_[1].time <= now - bounds_.windowSeconds) samples_.pop_front();
    const Sample& start = samples_.front();
    recentProcessor_ = processorSeconds - start.processorSeconds;
    // With 3 cores and a 30 s window, ten seconds after the first sample the share is still 3 × 30
    // = 90 s; when the start sample is 31 s old, it is 93 s.
    return recentProcessor_ > bounds_.cores * std::max(bounds_.windowSeconds, now - start.time);
}

double FamilyWatch::memoryGap(double now, double residentBytes) const {
    double growth = kFastestGrowth;
    if (lastMemoryTime_ > 0 && now > lastMemoryTime_ && residentBytes > lastResident_)
        growth = std::max(growth, 2 * (residentBytes - lastResident_) / (now - lastMemoryTime_));
    // The bound plus a tenth: at 1536 MiB with 1000 MiB resident, this is about 690 MiB, which is
    // about 0.22 s at 3 GiB/s.
    const double headroom = bounds_.memoryBytes * 1.1 - residentBytes;
    return std::clamp(headroom / growth, kShortestGap, kLongestGap);
}

std::string FamilyWatch::check() {
    const double now = sources_.now();
    const Use use = sources_.use();
    // Set before any bound returns, so an answer past a bound still leaves a gap until the next
    // check.
    nextGap_ = memoryGap(now, use.residentBytes);
    lastMemoryTime_ = now;
    lastResident_ = use.residentBytes;
    if (use.residentBytes > bounds_.memoryBytes) return "memory";
    if (pastProcessor(now, use.processorSeconds)) return "processor";
    if (sources_.diskChanged()) {
        // A change seen too soon after the last measurement only brings the next check forward to
        // when measuring is allowed again.
        if (now - lastDiskTime_ < kDiskGap) {
            nextGap_ = std::min(nextGap_, std::max(kShortestGap, lastDiskTime_ + kDiskGap - now));
            return {};
        }
        lastDiskTime_ = now;
        if (sources_.diskBytes() > bounds_.diskBytes) return "disk";
        nextGap_ = std::min(nextGap_, kDiskGap);
    }
    return {};
}
