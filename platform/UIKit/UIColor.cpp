/*
 * Builds colours from RGBA components clamped to [0, 1] and compares them by value within a small
 * tolerance.
 */
#include "UIColor.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {
double clampUnit(double v) {
    // NaN maps to 0 first, since std::clamp would pass NaN through; 1.5 becomes 1 and -0.2 becomes
    // 0.
    if (std::isnan(v)) return 0;
    return std::clamp(v, 0.0, 1.0);
}
}  // namespace

UIColor::UIColor(double red, double green, double blue, double alpha)
    : red_(clampUnit(red)), green_(clampUnit(green)), blue_(clampUnit(blue)), alpha_(clampUnit(alpha)) {}

// Same as create with alpha required; each call makes a new object.
std::shared_ptr<UIColor> UIColor::colorWithRed(double red, double green, double blue, double alpha) {
    return std::make_shared<UIColor>(red, green, blue, alpha);
}
std::shared_ptr<UIColor> UIColor::create(double red, double green, double blue, double alpha) {
    return std::make_shared<UIColor>(red, green, blue, alpha);
}
std::shared_ptr<UIColor> UIColor::colorWithWhite(double white, double alpha) {
    return create(white, white, white, alpha);
}

std::shared_ptr<UIColor> UIColor::whiteColor() { return create(1, 1, 1); }
std::shared_ptr<UIColor> UIColor::blackColor() { return create(0, 0, 0); }
std::shared_ptr<UIColor> UIColor::clearColor() { return create(0, 0, 0, 0); }
std::shared_ptr<UIColor> UIColor::redColor() { return create(1, 0, 0); }
std::shared_ptr<UIColor> UIColor::greenColor() { return create(0, 1, 0); }
std::shared_ptr<UIColor> UIColor::blueColor() { return create(0, 0, 1); }
std::shared_ptr<UIColor> UIColor::grayColor() { return create(0.5, 0.5, 0.5); }
// Light and dark grey are two thirds and one third of full intensity; gray is exactly half.
std::shared_ptr<UIColor> UIColor::lightGrayColor() { return create(2.0 / 3, 2.0 / 3, 2.0 / 3); }
std::shared_ptr<UIColor> UIColor::darkGrayColor() { return create(1.0 / 3, 1.0 / 3, 1.0 / 3); }
// Same components as black.
std::shared_ptr<UIColor> UIColor::darkTextColor() { return create(0, 0, 0); }

std::shared_ptr<UIColor> UIColor::colorWithAlphaComponent(double alpha) const {
    // Keeps this colour's components; the new alpha is clamped by the constructor.
    return create(red_, green_, blue_, alpha);
}

bool UIColor::isEqual(const UIColor& other) const {
    // Strictly under 0.001 apart: 0.5 and 0.5005 match, 0.5 and 0.502 do not.
    auto near = [](double a, double b) { return std::fabs(a - b) < 1e-3; };
    return near(red_, other.red_) && near(green_, other.green_) && near(blue_, other.blue_) &&
           near(alpha_, other.alpha_);
}

bool UIColor::equal(const std::shared_ptr<UIColor>& a, const std::shared_ptr<UIColor>& b) {
    // Two nulls are equal; one null and one colour are not.
    if (!a || !b) return !a && !b;
    return a->isEqual(*b);
}

std::string UIColor::description() const {
    std::ostringstream out;
    // Uses default stream formatting with six significant digits, so two thirds prints as
    // 0.666667.
    out << "UIColor(" << red_ << ", " << green_ << ", " << blue_ << ", " << alpha_ << ")";
    return out.str();
}
