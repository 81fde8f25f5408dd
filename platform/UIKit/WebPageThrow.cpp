/*
 * Turns a lifted finger's velocity into per-tick page steps that decay exponentially until they
 * fall below the resting speed.
 */
#include "WebPageThrow.h"

#include <algorithm>
#include <cmath>

#include "UIScrollView.h"

bool WebPageThrow::start(CGPoint velocity, double now) {
    moving_ = std::hypot(velocity.x, velocity.y) > UIScrollView::kThrowSpeed;
    velocity_ = CGPointMake(-velocity.x, -velocity.y);
    steppedAt_ = now;
    return moving_;
}

CGPoint WebPageThrow::step(double now) {
    if (!moving_) return CGPointZero;
    // Long gaps count as at most 50 ms, so a late tick never jumps far.
    const double dt = std::clamp(now - steppedAt_, 0.0, 0.05);
    steppedAt_ = now;
    const CGPoint moved = CGPointMake(velocity_.x * dt, velocity_.y * dt);
    // The rate is applied once per elapsed millisecond.
    const double decay = std::pow(UIScrollView::kDecelerationRate, dt * 1000);
    velocity_ = CGPointMake(velocity_.x * decay, velocity_.y * decay);
    if (std::hypot(velocity_.x, velocity_.y) < UIScrollView::kRestingSpeed) moving_ = false;
    return moved;
}
