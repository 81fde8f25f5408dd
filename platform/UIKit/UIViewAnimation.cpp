/*
 * Keeps a stack of animation contexts, one per running animation or withoutAnimation block, so
 * that nested blocks record into the innermost one. View setters call recordChange, which adds
 * each changed view once along with its removal count at that moment. run pops its context and
 * schedules the completion, which passes true only if every tracked view still exists and has not
 * been removed from a superview since.
 */
#include "UIViewAnimation.h"

#include <memory>
#include <vector>

#include "Foundation/NSRunLoop.h"
#include "UIView.h"

namespace {
// The raw address finds duplicates even after the view is destroyed; removalCount is the view's
// count when it was first changed in the block.
struct TrackedView {
    std::weak_ptr<UIView> view;
    const UIView* address;
    uint64_t removalCount;
};

struct AnimationContext {
    std::vector<TrackedView> views;
    // A suppressed context records nothing, which also keeps changes away from any enclosing
    // animation block.
    bool suppressed = false;
};

std::vector<AnimationContext>& contextStack() {
    static std::vector<AnimationContext> stack;
    return stack;
}

bool allStillInPlace(const std::vector<TrackedView>& views) {
    for (const auto& tracked : views) {
        auto view = tracked.view.lock();
        // A view that was removed and added back still fails, because its count has moved on since
        // it was recorded.
        if (!view || view->removalCount() != tracked.removalCount) return false;
    }
    return true;
}
}  // namespace

void UIViewAnimation::run(double duration, double delay, const std::function<void()>& animations,
                          std::function<void(bool finished)> completion) {
    contextStack().push_back({});
    if (animations) animations();
    // The views are moved out before pop_back, which destroys the context.
    std::vector<TrackedView> views = std::move(contextStack().back().views);
    contextStack().pop_back();
    if (!completion) return;
    // Negative values count as zero: duration 0.3 with delay -1 waits 0.3.
    double total = (duration > 0 ? duration : 0) + (delay > 0 ? delay : 0);
    NSRunLoop::main().schedule(
        total, [views = std::move(views), completion = std::move(completion)] { completion(allStillInPlace(views)); });
}

void UIViewAnimation::withoutAnimation(const std::function<void()>& actions) {
    contextStack().push_back({{}, true});
    if (actions) actions();
    contextStack().pop_back();
}

void UIViewAnimation::recordChange(UIView& view) {
    auto& stack = contextStack();
    if (stack.empty() || stack.back().suppressed) return;
    auto& views = stack.back().views;
    for (const auto& tracked : views) {
        if (tracked.address == &view) return;
    }
    // For a view not owned by a shared_ptr, the lock yields null, so the entry is expired at once
    // and the completion reports false.
    std::weak_ptr<UIView> weak = std::dynamic_pointer_cast<UIView>(view.weak_from_this().lock());
    views.push_back({weak, &view, view.removalCount()});
}

bool UIViewAnimation::isRecording() {
    auto& stack = contextStack();
    return !stack.empty() && !stack.back().suppressed;
}
