#pragma once
#include <atomic>
#include <cstddef>
#include <exception>
#include <memory>

// What one layout may spend, and whether it is still wanted. The layout thread puts one in place for the
// layout it runs (Scope); the engine's elements and the container's measuring look at it throughout the
// layout (check), and a layout that is no longer wanted or has used its budget ends there with Stopped,
// which unwinds out of the engine to WebPageLayout. Time is the layout thread's own processor time, so how
// busy the machine is does not decide whether a page shows.
class WebPageLayoutBudget {
public:
    struct Stopped : std::exception {
        const char* what() const noexcept override { return "web page layout stopped"; }
    };

    // A match of one selector against one element may walk this many elements (its ancestors and
    // siblings, tried again for each way the selector's parts could line up); past it, the selector does not
    // match there. An ordinary page needs a few hundred at most.
    static constexpr size_t kMaximumMatchSteps = 20'000;

    // `seconds` of the layout thread's processor time; `owner`, when given, is what wants the page: once it has gone,
    // the layout stops.
    explicit WebPageLayoutBudget(double seconds, std::weak_ptr<const void> owner = {});

    // From any thread: the layout is not wanted any more.
    void stop() { stopped_ = true; }
    bool stopRequested() const { return stopped_; }
    bool belongsTo(const std::weak_ptr<const void>& owner) const;
    // How often the layout has looked at the budget so far: above 0 once the engine works on it.
    size_t checks() const { return checks_; }

    // Makes `budget` the one of the layout on the calling thread while it lives.
    class Scope {
    public:
        explicit Scope(WebPageLayoutBudget& budget);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WebPageLayoutBudget* outer_;
    };

    // Throws Stopped when the layout on this thread is no longer wanted or past its budget; does nothing on
    // a thread that runs no layout.
    static void check();
    // The same for code that cannot be unwound (C): true where check() would throw.
    static bool exhausted();

    // The calling thread's processor time so far.
    static double processorSeconds();

    // One step of matching a selector, nested as the matching recurses: allowed() is false once the match
    // it belongs to has taken kMaximumMatchSteps.
    class MatchStep {
    public:
        MatchStep();
        ~MatchStep();
        MatchStep(const MatchStep&) = delete;
        MatchStep& operator=(const MatchStep&) = delete;
        bool allowed() const { return allowed_; }

    private:
        bool allowed_;
    };

private:
    bool spent() const;

    std::atomic<bool> stopped_ = false;
    mutable std::atomic<size_t> checks_ = 0;
    std::weak_ptr<const void> owner_;
    bool hasOwner_;
    double processorSeconds_;
    double startedAt_;
};
