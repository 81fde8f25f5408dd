#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Foundation/NSURL.h"
#include "Foundation/NSURLSession.h"
#include "UIKit/PictureSession.h"
#include "lookup/SlowLookup.h"

// A list of 1,000 pictures, each on a host of its own whose lookup takes kSlowLookupSeconds, left and loaded again
// 20 times within one lookup's time (as the same list reloaded every 2 s while lookups take 60 s): the most
// descriptors and threads the process holds meanwhile and until the last lookup has ended, read from /proc.

namespace {

constexpr int kPictures = 1000;
constexpr int kReloads = 20;

size_t openDescriptors() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

size_t threadCount() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

struct Peaks {
    size_t descriptors = 0;
    size_t threads = 0;
    void sample() {
        descriptors = std::max(descriptors, openDescriptors());
        threads = std::max(threads, threadCount());
    }
    void sampleFor(std::chrono::milliseconds span) {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end) {
            sample();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

void BM_ListsLeftWhileTheirHostsAreLookedUp(benchmark::State& state) {
    PictureSession::shared();  // its worker is part of the baseline
    const auto reloadEvery = std::chrono::milliseconds(kSlowLookupSeconds * 1000 / (kReloads + 5));
    Peaks peaks;
    size_t baseDescriptors = 0, baseThreads = 0;
    for (auto _ : state) {
        baseDescriptors = openDescriptors();
        baseThreads = threadCount();
        std::vector<std::shared_ptr<NSURLSessionDataTask>> tasks;
        const auto callOff = [&tasks] {
            for (const auto& task : tasks) task->cancel();
            tasks.clear();
        };
        for (int reload = 0; reload < kReloads; ++reload) {
            callOff();
            for (int i = 0; i < kPictures; ++i) {
                auto url = NSURL::URLWithString("https://r" + std::to_string(reload) + "-" + std::to_string(i) + "." +
                                                kSlowLookupDomain + "/p.png");
                auto task = PictureSession::shared()->dataTaskWithURL(url, [](auto&&...) {});
                task->resume();
                tasks.push_back(std::move(task));
            }
            peaks.sampleFor(reloadEvery);
        }
        callOff();
        while (carivo_slow_lookups_running() > 0) peaks.sampleFor(std::chrono::milliseconds(50));
        peaks.sampleFor(std::chrono::milliseconds(200));
    }
    state.counters["base_descriptors"] = static_cast<double>(baseDescriptors);
    state.counters["most_descriptors"] = static_cast<double>(peaks.descriptors);
    state.counters["base_threads"] = static_cast<double>(baseThreads);
    state.counters["most_threads"] = static_cast<double>(peaks.threads);
    state.counters["lookups_begun"] = carivo_slow_lookups_begun();
}
BENCHMARK(BM_ListsLeftWhileTheirHostsAreLookedUp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
