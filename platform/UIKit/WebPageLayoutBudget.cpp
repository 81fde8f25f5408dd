#include "WebPageLayoutBudget.h"

#include <cstdint>
#include <ctime>

namespace {

thread_local WebPageLayoutBudget* currentBudget = nullptr;
thread_local size_t matchNesting = 0;
thread_local size_t matchSteps = 0;

// The clock and the owner are looked at every this many checks (a check is a few nanoseconds; reading the
// thread's clock is a system call).
constexpr size_t kChecksBetweenClockReads = 256;

}  // namespace

double WebPageLayoutBudget::processorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

namespace {

bool sameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

WebPageLayoutBudget::WebPageLayoutBudget(double seconds, std::weak_ptr<const void> owner)
    : owner_(std::move(owner)), hasOwner_(!sameOwner(owner_, std::weak_ptr<const void>())), processorSeconds_(seconds),
      startedAt_(WebPageLayoutBudget::processorSeconds()) {}

bool WebPageLayoutBudget::belongsTo(const std::weak_ptr<const void>& owner) const {
    return hasOwner_ && sameOwner(owner_, owner);
}

WebPageLayoutBudget::Scope::Scope(WebPageLayoutBudget& budget) : outer_(currentBudget) {
    budget.startedAt_ = WebPageLayoutBudget::processorSeconds();
    currentBudget = &budget;
}

WebPageLayoutBudget::Scope::~Scope() { currentBudget = outer_; }

bool WebPageLayoutBudget::spent() const {
    if (stopped_.load(std::memory_order_relaxed)) return true;
    if (checks_.fetch_add(1, std::memory_order_relaxed) % kChecksBetweenClockReads != 0) return false;
    if (hasOwner_ && owner_.expired()) return true;
    return WebPageLayoutBudget::processorSeconds() - startedAt_ > processorSeconds_;
}

bool WebPageLayoutBudget::exhausted() {
    if (currentBudget == nullptr || !currentBudget->spent()) return false;
    currentBudget->stopped_ = true;  // and it stays so for the rest of the unwinding
    return true;
}

void WebPageLayoutBudget::check() {
    if (exhausted()) throw Stopped();
}

WebPageLayoutBudget::MatchStep::MatchStep() {
    check();  // before this step counts: a step that throws is never undone
    if (matchNesting++ == 0) matchSteps = 0;
    allowed_ = ++matchSteps <= kMaximumMatchSteps;
}

WebPageLayoutBudget::MatchStep::~MatchStep() { --matchNesting; }
