/*
 * Builds font values: factories return shared UIFont objects holding a family name, a point size
 * and a bold flag, and fontWithSize makes a copy at a new size. Equality compares all three
 * fields, and line height is asked of the shared TextMeasurer.
 */
#include "UIFont.h"

#include <sstream>

#include "TextMeasurer.h"

UIFont::UIFont(std::string familyName, double pointSize, bool bold)
    : familyName_(std::move(familyName)), pointSize_(pointSize > 0 ? pointSize : 0), bold_(bold) {}

std::shared_ptr<UIFont> UIFont::systemFontOfSize(double pointSize) {
    return std::make_shared<UIFont>(kSystemFamily, pointSize, false);
}

std::shared_ptr<UIFont> UIFont::boldSystemFontOfSize(double pointSize) {
    return std::make_shared<UIFont>(kSystemFamily, pointSize, true);
}

std::shared_ptr<UIFont> UIFont::fontWithName(const std::string& name, double pointSize) {
    // Bold is taken from the name alone, matching only "Bold" or "bold": "Foo-Bold" is bold,
    // "FOO-BOLD" is not.
    bool bold = name.find("Bold") != std::string::npos || name.find("bold") != std::string::npos;
    return std::make_shared<UIFont>(name, pointSize, bold);
}

std::shared_ptr<UIFont> UIFont::defaultLabelFont() { return systemFontOfSize(17); }

std::shared_ptr<UIFont> UIFont::fontWithSize(double pointSize) const {
    return std::make_shared<UIFont>(familyName_, pointSize, bold_);
}

double UIFont::lineHeight() const { return TextMeasurer::shared()->lineHeight(*this); }

bool UIFont::isEqual(const UIFont& other) const {
    return familyName_ == other.familyName_ && pointSize_ == other.pointSize_ && bold_ == other.bold_;
}

bool UIFont::equal(const std::shared_ptr<UIFont>& a, const std::shared_ptr<UIFont>& b) {
    // Two nulls are equal; a null and a font are not.
    if (!a || !b) return !a && !b;
    return a->isEqual(*b);
}

std::string UIFont::description() const {
    std::ostringstream out;
    out << "UIFont(" << familyName_ << ", " << pointSize_ << (bold_ ? ", bold" : "") << ")";
    return out.str();
}
