#pragma once
#include "CGGeometry.h"

// A page thrown by a finger moves on as the app's scroll views do (UIScrollView's rate and curve): each step is how far
// the page moves since the one before, its speed decaying until it rests.
class WebPageThrow {
public:
    // The finger lifted with `velocity` (points per second, finger direction) at `now` (seconds): true when it threw.
    bool start(CGPoint velocity, double now);
    void stop() { moving_ = false; }
    bool isMoving() const { return moving_; }
    // The step (points, towards the page's end: against the finger) from the one before to `now`; zero once at rest.
    CGPoint step(double now);

private:
    bool moving_ = false;
    CGPoint velocity_ = CGPointZero;  // content direction
    double steppedAt_ = 0;
};
