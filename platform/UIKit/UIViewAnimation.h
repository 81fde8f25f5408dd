#pragma once
#include <functional>

class UIView;

// Runs the animation blocks of UIView: changes apply at once; the completion is scheduled on the main run
// loop after the duration. A block records every view whose animatable properties it changed; the
// completion reports finished == false when one of them was removed from its superview or destroyed.
class UIViewAnimation {
public:
    static void run(double duration, double delay, const std::function<void()>& animations,
                    std::function<void(bool finished)> completion);
    static void withoutAnimation(const std::function<void()>& actions);
    // Called by the view setters.
    static void recordChange(UIView& view);
    static bool isRecording();
};
