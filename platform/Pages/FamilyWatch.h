#pragma once
#include <string>
#include <sys/types.h>

// The memory and processor time of a process group (the page process, its browser and the browser's children),
// read from /proc. Limits of the kernel do not suit the browser (it reserves far more address space than it uses),
// so the page process looks at its family every second and ends it when it is past its bounds.
class FamilyWatch {
public:
    static constexpr double kMemoryBytes = 1536.0 * 1024 * 1024;
    static constexpr double kProcessorSeconds = 300;
    // Environment variables that lower the bounds (in MB and seconds), for tests.
    static constexpr const char* kMemoryVariable = "CARIVO_PAGES_FAMILY_MEMORY_MB";
    static constexpr const char* kProcessorVariable = "CARIVO_PAGES_FAMILY_SECONDS";

    struct Use {
        double residentBytes = 0;
        double processorSeconds = 0;
        int processes = 0;
    };

    explicit FamilyWatch(pid_t group);
    // What the group's processes use now.
    static Use useOf(pid_t group);
    // Whether the family is past its bounds (and why).
    bool pastBounds(std::string* why = nullptr) const;

private:
    pid_t group_;
    double memoryBytes_ = kMemoryBytes;
    double processorSeconds_ = kProcessorSeconds;
};
