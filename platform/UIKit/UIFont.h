#pragma once
#include <memory>
#include <string>

#include "Foundation/NSObject.h"

// A font: family, size in points and weight. The system font is the CJK family the app ships with.
class UIFont : public NSObject {
public:
    static constexpr const char* kSystemFamily = "Noto Sans CJK SC";

    UIFont(std::string familyName, double pointSize, bool bold);

    static std::shared_ptr<UIFont> systemFontOfSize(double pointSize);
    static std::shared_ptr<UIFont> boldSystemFontOfSize(double pointSize);
    // A named font; names containing "Bold" are bold. Unknown families fall back to the system family
    // when drawn.
    static std::shared_ptr<UIFont> fontWithName(const std::string& name, double pointSize);
    // The label default: system font, 17 points.
    static std::shared_ptr<UIFont> defaultLabelFont();

    std::shared_ptr<UIFont> fontWithSize(double pointSize) const;

    const std::string& familyName() const { return familyName_; }
    double pointSize() const { return pointSize_; }
    bool isBold() const { return bold_; }
    // Line height of the font (ascender + descender), as the pango measurer reports it.
    double lineHeight() const;

    bool isEqual(const UIFont& other) const;
    static bool equal(const std::shared_ptr<UIFont>& a, const std::shared_ptr<UIFont>& b);
    std::string description() const override;

private:
    std::string familyName_;
    double pointSize_;
    bool bold_;
};
