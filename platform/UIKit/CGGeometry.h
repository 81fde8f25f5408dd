#pragma once
#include <iosfwd>
#include <string>

// Plane geometry of the view system: points, sizes, rectangles, edge insets and scale transforms.

struct CGPoint {
    double x = 0;
    double y = 0;
    bool operator==(const CGPoint&) const = default;
};

struct CGSize {
    double width = 0;
    double height = 0;
    bool operator==(const CGSize&) const = default;
};

struct CGRect {
    CGPoint origin;
    CGSize size;
    bool operator==(const CGRect&) const = default;
};

struct UIEdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const UIEdgeInsets&) const = default;
};

// Affine transform; the view system only uses scales, translations are carried for completeness.
struct CGAffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const CGAffineTransform&) const = default;
};

inline constexpr CGPoint CGPointZero{};
inline constexpr CGSize CGSizeZero{};
inline constexpr CGRect CGRectZero{};
inline constexpr UIEdgeInsets UIEdgeInsetsZero{};
inline constexpr CGAffineTransform CGAffineTransformIdentity{};

CGPoint CGPointMake(double x, double y);
CGSize CGSizeMake(double width, double height);
CGRect CGRectMake(double x, double y, double width, double height);
UIEdgeInsets UIEdgeInsetsMake(double top, double left, double bottom, double right);

// Rectangles with negative sizes are standardized by the Min/Max getters, as UIKit does.
double CGRectGetMinX(CGRect r);
double CGRectGetMinY(CGRect r);
double CGRectGetMaxX(CGRect r);
double CGRectGetMaxY(CGRect r);
double CGRectGetMidX(CGRect r);
double CGRectGetMidY(CGRect r);
double CGRectGetWidth(CGRect r);
double CGRectGetHeight(CGRect r);
CGRect CGRectStandardize(CGRect r);
bool CGRectIsEmpty(CGRect r);

// Min edges inclusive, max edges exclusive.
bool CGRectContainsPoint(CGRect r, CGPoint p);
bool CGRectContainsRect(CGRect outer, CGRect inner);
bool CGRectIntersectsRect(CGRect a, CGRect b);
CGRect CGRectIntersection(CGRect a, CGRect b);  // CGRectZero-sized at origin when disjoint
CGRect CGRectUnion(CGRect a, CGRect b);
CGRect CGRectInset(CGRect r, double dx, double dy);
CGRect CGRectOffset(CGRect r, double dx, double dy);
bool CGRectEqualToRect(CGRect a, CGRect b);
bool CGPointEqualToPoint(CGPoint a, CGPoint b);
bool CGSizeEqualToSize(CGSize a, CGSize b);

CGRect UIEdgeInsetsInsetRect(CGRect r, UIEdgeInsets insets);
bool UIEdgeInsetsEqualToEdgeInsets(UIEdgeInsets a, UIEdgeInsets b);

CGAffineTransform CGAffineTransformMakeScale(double sx, double sy);
CGAffineTransform CGAffineTransformMakeTranslation(double tx, double ty);
CGAffineTransform CGAffineTransformScale(CGAffineTransform t, double sx, double sy);
bool CGAffineTransformIsIdentity(CGAffineTransform t);
CGPoint CGPointApplyAffineTransform(CGPoint p, CGAffineTransform t);
CGSize CGSizeApplyAffineTransform(CGSize s, CGAffineTransform t);
CGAffineTransform CGAffineTransformInvert(CGAffineTransform t);

std::string NSStringFromCGRect(CGRect r);    // "{{x, y}, {w, h}}"
std::string NSStringFromCGPoint(CGPoint p);  // "{x, y}"
std::string NSStringFromCGSize(CGSize s);    // "{w, h}"

// For test failure messages.
std::ostream& operator<<(std::ostream& out, const CGPoint& p);
std::ostream& operator<<(std::ostream& out, const CGSize& s);
std::ostream& operator<<(std::ostream& out, const CGRect& r);
std::ostream& operator<<(std::ostream& out, const UIEdgeInsets& i);
