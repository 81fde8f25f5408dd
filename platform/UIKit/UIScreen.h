#pragma once
#include <memory>

#include "CGGeometry.h"
#include "Foundation/NSObject.h"

// The device screen: 375 × 667 points at scale 2 unless a test sets other values.
class UIScreen : public NSObject {
public:
    static std::shared_ptr<UIScreen> mainScreen();
    static void resetForTesting();

    CGRect bounds() const { return bounds_; }
    void setBounds(CGRect bounds) { bounds_ = bounds; }
    void setSize(CGSize size) { bounds_ = {{0, 0}, size}; }
    double scale() const { return scale_; }
    void setScale(double scale) { scale_ = scale > 0 ? scale : 1; }
    // The pixels a point takes where the screen is shown (the window's), `scale` until a window says otherwise.
    double nativeScale() const { return nativeScale_ > 0 ? nativeScale_ : scale_; }
    void setNativeScale(double scale) { nativeScale_ = scale > 0 ? scale : 0; }
    CGRect applicationFrame() const;

private:
    CGRect bounds_{{0, 0}, {375, 667}};
    double scale_ = 2;
    double nativeScale_ = 0;
};
