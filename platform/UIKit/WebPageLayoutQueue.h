#pragma once
#include <cstddef>
#include <functional>
#include <memory>

#include "WebPageLayout.h"

// Web pages are laid out here, on a thread of their own, so that the main thread keeps drawing and taking
// touches while a big page is laid out. One page at a time, in order of arrival. A layout stops within the
// engine (WebPageLayoutBudget) once its owner has gone, once its owner stops it or the queue is shut down,
// and once it has used its budget of processor time.
class WebPageLayoutQueue {
public:
    static constexpr double kLayoutBudgetSeconds = WebPageLayout::kBudgetSeconds;

    // On the main thread: the laid-out page, or nullptr for a page past the bounds or the budget, or stopped.
    using Completion = std::function<void(std::shared_ptr<WebPageLayout>)>;

    // Lays the page out for `owner`. When the owner has gone before the layout starts, nothing is laid out;
    // when it has gone by the end, the page is dropped on the layout thread and no completion runs.
    static void layOut(WebPageLayout::Request request, std::weak_ptr<const void> owner, Completion completion);
    // The layouts `owner` asked for, running or waiting, stop (their completions get nullptr): it wants
    // another page.
    static void stop(const std::weak_ptr<const void>& owner);
    // Other work of a page (reading its text), run in order with the layouts.
    static void async(std::function<void()> work);
    // Frees a page on the layout thread (a big one takes a while to free), or here once the queue has been
    // shut down and no work came since.
    static void discard(std::shared_ptr<WebPageLayout> page);
    // Work given that has not ended yet (queued or running).
    static size_t unfinishedCount();
    // The app is ending: work not started is dropped, a running layout stops, and the thread is joined. No
    // completion runs for dropped work. Work given later starts the thread again.
    static void shutdown();
};
