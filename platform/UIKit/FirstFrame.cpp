/*
 * Keeps one process-wide flag and queue. The constructor starts the wait. drawn() clears the flag
 * before running the queued work, so work handed over from inside that work runs at once. The
 * destructor resets both, dropping anything queued.
 */
#include "FirstFrame.h"

#include <utility>
#include <vector>

namespace {

struct Awaited {
    bool awaited = false;
    std::vector<std::function<void()>> work;
};

Awaited& awaited() {
    static Awaited state;
    return state;
}

}  // namespace

FirstFrame::FirstFrame() { awaited().awaited = true; }

FirstFrame::~FirstFrame() { awaited() = {}; }

void FirstFrame::drawn() {
    if (!awaited().awaited) return;
    awaited().awaited = false;
    for (auto& work : std::exchange(awaited().work, {})) work();
}

void FirstFrame::whenDrawn(std::function<void()> work) {
    if (awaited().awaited)
        awaited().work.push_back(std::move(work));
    else
        work();
}

bool FirstFrame::isAwaited() { return awaited().awaited; }
