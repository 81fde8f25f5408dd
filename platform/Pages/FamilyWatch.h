#pragma once
#include <deque>
#include <functional>
#include <string>

// The bounds of a page's family (the page process, its browser and every process below them), judged from what
// the family uses. Limits of the kernel do not suit the browser (it reserves far more address space than it uses),
// so the page process looks at its family and ends it when it is past a bound:
// - memory: the resident memory of its processes now. It is read again sooner the nearer the family is to the bound
//   and the faster it grows, so that even a fast allocation is caught within a tenth past it.
// - processor: a rate, not a lifetime total. The family may use `cores` averaged over the last `windowSeconds`
//   (the first window counts from the start): a load or a big layout that takes several cores for a few seconds,
//   or a page that moves within its share for hours, stays; a page that keeps more than its share busy goes. The
//   count never goes down, so the time of processes that ended (held in their parents' counts) stays in it.
// - disk: the bytes of its profile, measured again only after something in it changed.
//
//     FamilyWatch watch(FamilyWatch::Bounds::fromEnvironment(), sources);
//     server.repeat([&] { if (!watch.check().empty()) endFamily(); return watch.nextCheckIn(); });
class FamilyWatch {
public:
    struct Bounds {
        // Resident, summed over the processes (pages they share counted in each).
        double memoryBytes = 1536.0 * 1024 * 1024;
        // Three cores: a moving page takes one to two (its frames included, at the window's scale 2 too), a load
        // or a big layout a few cores for a few seconds; a page that keeps more than that busy (spinning workers,
        // pop-ups burning) goes.
        double cores = 3;
        double windowSeconds = 30;
        double diskBytes = 256.0 * 1024 * 1024;

        // The bounds lowered by environment variables (for tests): memory and disk in MB, the share in cores, the
        // window in seconds.
        static Bounds fromEnvironment();
    };
    static constexpr const char* kMemoryVariable = "CARIVO_PAGES_FAMILY_MEMORY_MB";
    static constexpr const char* kCoresVariable = "CARIVO_PAGES_FAMILY_CORES";
    static constexpr const char* kWindowVariable = "CARIVO_PAGES_FAMILY_WINDOW_SECONDS";
    static constexpr const char* kDiskVariable = "CARIVO_PAGES_FAMILY_DISK_MB";

    // How often the family is read: at least once a second; sooner when its memory could reach a tenth past the
    // bound before the next read at the fastest growth a page reaches (or twice the growth seen, if faster); the
    // profile at most every kDiskGap after a change.
    static constexpr double kLongestGap = 1;
    static constexpr double kShortestGap = 0.02;
    static constexpr double kFastestGrowth = 3.0 * 1024 * 1024 * 1024;  // bytes a second
    static constexpr double kDiskGap = 0.2;

    struct Use {
        double residentBytes = 0;
        double processorSeconds = 0;
    };
    struct Sources {
        std::function<double()> now;        // seconds, monotonic
        std::function<Use()> use;           // what the family's processes use now
        std::function<bool()> diskChanged;  // whether the profile changed since it was measured
        std::function<double()> diskBytes;  // measures the profile
    };

    FamilyWatch(Bounds bounds, Sources sources);

    // Reads the family and judges it: the bound it is past ("memory", "processor", "disk"), empty when within.
    std::string check();
    // Seconds until the next check is due.
    double nextCheckIn() const { return nextGap_; }
    // The processor time the family used over the recent window, as the last check read it.
    double recentProcessorSeconds() const { return recentProcessor_; }

private:
    bool pastProcessor(double now, double processorSeconds);
    double memoryGap(double now, double residentBytes) const;

    Bounds bounds_;
    Sources sources_;
    struct Sample {
        double time;
        double processorSeconds;
    };
    std::deque<Sample> samples_;
    double lastMemoryTime_ = 0;
    double lastResident_ = 0;
    double lastDiskTime_ = -1e9;
    double nextGap_ = 0;
    double recentProcessor_ = 0;
};
