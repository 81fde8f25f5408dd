#pragma once
#include <functional>

// The processor time a page process may use, given work by work and held by the kernel. The layouts of its one
// page (the load, resizes, relayouts to fit and after pictures) share kLayoutSeconds; every other request (a band
// drawn, a PDF opened or one of its pages drawn) has kRequestSeconds of its own, and so has the wait for the next
// request. Before each, the process's soft processor limit (whose SIGXCPU ends it) is set to the time it used so
// far plus that allowance, rounded up to the whole second the limit counts in.
//
//     ProcessorAllowance allowance;   // the process's own clock and limit (PageLimits)
//     allowance.run(ProcessorAllowance::Work::Layout, [&] { layOut(); });
class ProcessorAllowance {
public:
    static constexpr double kLayoutSeconds = 10;
    static constexpr double kRequestSeconds = 10;

    enum class Work { Layout, Request };
    struct Clock {
        std::function<double()> secondsUsed;            // processor time used so far
        std::function<void(double seconds)> limitUsed;  // the soft limit, whole seconds
    };

    ProcessorAllowance();
    explicit ProcessorAllowance(Clock clock);

    // Runs `body` within the allowance of its kind of work, then allows the wait for the next request.
    void run(Work work, const std::function<void()>& body);
    double layoutSecondsLeft() const { return layoutSecondsLeft_; }

private:
    void allow(double seconds);

    Clock clock_;
    double layoutSecondsLeft_ = kLayoutSeconds;
};
