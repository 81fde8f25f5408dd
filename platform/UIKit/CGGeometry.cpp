/*
 * Implements the plane geometry: constructors, rectangle getters that standardize negative sizes
 * first, edge tests with min edges inclusive and max edges exclusive, scale and translate
 * transforms, and string and stream formatting. Every function takes and returns plain values, so
 * none changes its arguments.
 */
#include "CGGeometry.h"

#include <algorithm>
#include <cmath>
#include <sstream>

CGPoint CGPointMake(double x, double y) { return {x, y}; }
CGSize CGSizeMake(double width, double height) { return {width, height}; }
CGRect CGRectMake(double x, double y, double width, double height) { return {{x, y}, {width, height}}; }
UIEdgeInsets UIEdgeInsetsMake(double top, double left, double bottom, double right) {
    return {top, left, bottom, right};
}

// Moves a negative side's origin to its other edge, e.g. {10, 0, -4, 5} becomes {6, 0, 4, 5}.
CGRect CGRectStandardize(CGRect r) {
    if (r.size.width < 0) {
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

double CGRectGetMinX(CGRect r) { return CGRectStandardize(r).origin.x; }
double CGRectGetMinY(CGRect r) { return CGRectStandardize(r).origin.y; }
double CGRectGetMaxX(CGRect r) {
    r = CGRectStandardize(r);
    return r.origin.x + r.size.width;
}
double CGRectGetMaxY(CGRect r) {
    r = CGRectStandardize(r);
    return r.origin.y + r.size.height;
}
double CGRectGetMidX(CGRect r) {
    r = CGRectStandardize(r);
    return r.origin.x + r.size.width / 2;
}
double CGRectGetMidY(CGRect r) {
    r = CGRectStandardize(r);
    return r.origin.y + r.size.height / 2;
}
// fabs gives the same width as standardizing without moving the origin.
double CGRectGetWidth(CGRect r) { return std::fabs(r.size.width); }
double CGRectGetHeight(CGRect r) { return std::fabs(r.size.height); }
// Not standardized: only a zero side counts as empty, so a rectangle with a negative size is not
// empty.
bool CGRectIsEmpty(CGRect r) { return r.size.width == 0 || r.size.height == 0; }

bool CGRectContainsPoint(CGRect r, CGPoint p) {
    // For example, {0, 0, 10, 10} contains (0, 0) and (9.9, 5) but not (10, 5).
    return p.x >= CGRectGetMinX(r) && p.x < CGRectGetMaxX(r) && p.y >= CGRectGetMinY(r) && p.y < CGRectGetMaxY(r);
}

bool CGRectContainsRect(CGRect outer, CGRect inner) {
    return CGRectGetMinX(inner) >= CGRectGetMinX(outer) && CGRectGetMaxX(inner) <= CGRectGetMaxX(outer) &&
           CGRectGetMinY(inner) >= CGRectGetMinY(outer) && CGRectGetMaxY(inner) <= CGRectGetMaxY(outer);
}

bool CGRectIntersectsRect(CGRect a, CGRect b) {
    // Strict comparisons mean rectangles that only share an edge, such as {0, 0, 10, 10} and {10,
    // 0, 5, 5}, do not intersect.
    return CGRectGetMinX(a) < CGRectGetMaxX(b) && CGRectGetMinX(b) < CGRectGetMaxX(a) &&
           CGRectGetMinY(a) < CGRectGetMaxY(b) && CGRectGetMinY(b) < CGRectGetMaxY(a);
}

CGRect CGRectIntersection(CGRect a, CGRect b) {
    // Disjoint or edge-touching rectangles give CGRectZero, not an empty rectangle at the place
    // where they meet.
    if (!CGRectIntersectsRect(a, b)) return CGRectZero;
    // For example, {0, 0, 10, 10} with {5, 5, 10, 10} gives {5, 5, 5, 5}.
    double x0 = std::max(CGRectGetMinX(a), CGRectGetMinX(b));
    double y0 = std::max(CGRectGetMinY(a), CGRectGetMinY(b));
    double x1 = std::min(CGRectGetMaxX(a), CGRectGetMaxX(b));
    double y1 = std::min(CGRectGetMaxY(a), CGRectGetMaxY(b));
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

CGRect CGRectUnion(CGRect a, CGRect b) {
    // Both rectangles count even when empty, e.g. {0, 0, 0, 0} with {5, 5, 1, 1} gives {0, 0, 6,
    // 6}.
    double x0 = std::min(CGRectGetMinX(a), CGRectGetMinX(b));
    double y0 = std::min(CGRectGetMinY(a), CGRectGetMinY(b));
    double x1 = std::max(CGRectGetMaxX(a), CGRectGetMaxX(b));
    double y1 = std::max(CGRectGetMaxY(a), CGRectGetMaxY(b));
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

CGRect CGRectInset(CGRect r, double dx, double dy) {
    // Positive dx and dy shrink each side and negative ones grow it, e.g. {0, 0, 10, 10} inset by
    // 2, 2 gives {2, 2, 6, 6}; an inset larger than half a side leaves a negative size.
    r = CGRectStandardize(r);
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}

CGRect CGRectOffset(CGRect r, double dx, double dy) {
    // Only the origin moves, and a negative size is kept as it is.
    r.origin.x += dx;
    r.origin.y += dy;
    return r;
}

// Compares after standardizing, so {10, 0, -4, 5} equals {6, 0, 4, 5}.
bool CGRectEqualToRect(CGRect a, CGRect b) { return CGRectStandardize(a) == CGRectStandardize(b); }
bool CGPointEqualToPoint(CGPoint a, CGPoint b) { return a == b; }
bool CGSizeEqualToSize(CGSize a, CGSize b) { return a == b; }

CGRect UIEdgeInsetsInsetRect(CGRect r, UIEdgeInsets insets) {
    // Not standardized; each inset moves its own edge inward, e.g. a top inset of 20 on {0, 0,
    // 100, 100} gives {0, 20, 100, 80}.
    return CGRectMake(r.origin.x + insets.left, r.origin.y + insets.top, r.size.width - insets.left - insets.right,
                      r.size.height - insets.top - insets.bottom);
}

bool UIEdgeInsetsEqualToEdgeInsets(UIEdgeInsets a, UIEdgeInsets b) { return a == b; }

CGAffineTransform CGAffineTransformMakeScale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
CGAffineTransform CGAffineTransformMakeTranslation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
CGAffineTransform CGAffineTransformScale(CGAffineTransform t, double sx, double sy) {
    // Scaling a, b, c and d while leaving tx and ty applies the scale to the point before the
    // existing transform.
    t.a *= sx;
    t.b *= sx;
    t.c *= sy;
    t.d *= sy;
    return t;
}
bool CGAffineTransformIsIdentity(CGAffineTransform t) { return t == CGAffineTransformIdentity; }

CGPoint CGPointApplyAffineTransform(CGPoint p, CGAffineTransform t) {
    // Maps p as the row vector [x y 1] times the matrix [a b 0; c d 0; tx ty 1].
    return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

CGSize CGSizeApplyAffineTransform(CGSize s, CGAffineTransform t) {
    // Sizes ignore tx and ty, so a translation leaves a size unchanged.
    return {t.a * s.width + t.c * s.height, t.b * s.width + t.d * s.height};
}

CGAffineTransform CGAffineTransformInvert(CGAffineTransform t) {
    double det = t.a * t.d - t.b * t.c;
    // A singular transform, with determinant zero (such as a scale by 0), is returned unchanged.
    if (det == 0) return t;
    CGAffineTransform r;
    r.a = t.d / det;
    r.b = -t.b / det;
    r.c = -t.c / det;
    r.d = t.a / det;
    // For example, a scale of 2 with tx 4 maps x to 2x + 4; its inverse has a = 0.5 and tx = -2,
    // mapping x to 0.5x - 2.
    r.tx = -(r.a * t.tx + r.c * t.ty);
    r.ty = -(r.b * t.tx + r.d * t.ty);
    return r;
}

namespace {
std::string number(double v) {
    std::ostringstream out;
    // Uses the stream's default formatting of six significant digits: 0.5 prints as "0.5", 3 as
    // "3" and 1234567 as "1.23457e+06".
    out << v;
    return out.str();
}
}  // namespace

std::string NSStringFromCGPoint(CGPoint p) { return "{" + number(p.x) + ", " + number(p.y) + "}"; }
std::string NSStringFromCGSize(CGSize s) { return "{" + number(s.width) + ", " + number(s.height) + "}"; }
std::string NSStringFromCGRect(CGRect r) {
    return "{" + NSStringFromCGPoint(r.origin) + ", " + NSStringFromCGSize(r.size) + "}";
}

std::ostream& operator<<(std::ostream& out, const CGPoint& p) { return out << NSStringFromCGPoint(p); }
std::ostream& operator<<(std::ostream& out, const CGSize& s) { return out << NSStringFromCGSize(s); }
std::ostream& operator<<(std::ostream& out, const CGRect& r) { return out << NSStringFromCGRect(r); }
std::ostream& operator<<(std::ostream& out, const UIEdgeInsets& i) {
    // Insets print in top, left, bottom, right order, written straight to the stream rather than
    // through number().
    return out << "{" << i.top << ", " << i.left << ", " << i.bottom << ", " << i.right << "}";
}
