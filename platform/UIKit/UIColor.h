/*
 * Declares a value-compared RGBA colour whose factories return shared pointers to new objects,
 * with named colours for common values.
 */
#pragma once
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

// An RGBA colour with components in [0, 1] (values are clamped on creation).
class UIColor : public NSObject {
public:
    // Out-of-range and NaN components are clamped when stored.
    UIColor(double red, double green, double blue, double alpha);

    static std::shared_ptr<UIColor> colorWithRed(double red, double green, double blue, double alpha);
    // Alpha defaults to fully opaque.
    static std::shared_ptr<UIColor> create(double red, double green, double blue, double alpha = 1);
    // All three components take the one white level.
    static std::shared_ptr<UIColor> colorWithWhite(double white, double alpha);

    static std::shared_ptr<UIColor> whiteColor();
    static std::shared_ptr<UIColor> blackColor();
    static std::shared_ptr<UIColor> clearColor();
    static std::shared_ptr<UIColor> redColor();
    static std::shared_ptr<UIColor> greenColor();
    static std::shared_ptr<UIColor> blueColor();
    static std::shared_ptr<UIColor> grayColor();
    static std::shared_ptr<UIColor> lightGrayColor();
    static std::shared_ptr<UIColor> darkGrayColor();
    static std::shared_ptr<UIColor> darkTextColor();

    std::shared_ptr<UIColor> colorWithAlphaComponent(double alpha) const;

    double red() const { return red_; }
    double green() const { return green_; }
    double blue() const { return blue_; }
    double alpha() const { return alpha_; }

    // Components equal within 1/1000 (UIKit colours compare by value).
    bool isEqual(const UIColor& other) const;
    // Both absent, or both present and equal.
    static bool equal(const std::shared_ptr<UIColor>& a, const std::shared_ptr<UIColor>& b);

    std::string description() const override;

private:
    // Always within [0, 1].
    double red_, green_, blue_, alpha_;
};
