/*
 * Declares a tap gesture recognizer that takes its base's constructors and adds two counts, the
 * taps required and the touches required. Each count starts at one and is stored exactly as its
 * setter receives it.
 */
#pragma once
#include "UIGestureRecognizer.h"

class UITapGestureRecognizer : public UIGestureRecognizer {
public:
    using UIGestureRecognizer::UIGestureRecognizer;

    int numberOfTapsRequired() const { return numberOfTapsRequired_; }
    void setNumberOfTapsRequired(int taps) { numberOfTapsRequired_ = taps; }
    int numberOfTouchesRequired() const { return numberOfTouchesRequired_; }
    void setNumberOfTouchesRequired(int touches) { numberOfTouchesRequired_ = touches; }

private:
    int numberOfTapsRequired_ = 1;
    int numberOfTouchesRequired_ = 1;
};
