/*
 * Implements a string with styled runs over UTF-16 index ranges. Each run carries a font, a
 * foreground color and line spacing. After any change, the runs are put back into ascending order,
 * cover the text without gaps and have no empty entries, and coalesce merges neighbours with equal
 * attributes. Changing styles splits runs at the range edges, rewrites the runs inside, then
 * merges again. Editing text rebuilds the runs around the replaced range. Measuring turns the runs
 * into styled text and passes it to the shared text measurer.
 */
#include "NSAttributedString.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "Foundation/StringHelpers.h"
#include "UIColor.h"
#include "UIFont.h"

bool NSAttributes::operator==(const NSAttributes& other) const {
    // Fonts and colors are compared through UIFont::equal and UIColor::equal rather than by
    // pointer. This equality decides which runs coalesce merges.
    return UIFont::equal(font, other.font) && UIColor::equal(foregroundColor, other.foregroundColor) &&
           lineSpacing == other.lineSpacing;
}

NSAttributedString::NSAttributedString(std::string text, NSAttributes attributes)
    : text_(std::move(text)), length_(utf16Length(text_)) {
    // Empty text gets no runs at all.
    if (length_ > 0) runs_.push_back({{0, length_}, std::move(attributes)});
}

std::shared_ptr<NSAttributedString> NSAttributedString::create(std::string text, NSAttributes attributes) {
    return std::make_shared<NSAttributedString>(std::move(text), std::move(attributes));
}

NSAttributes NSAttributedString::attributesAtIndex(size_t index, NSRange* effectiveRange) const {
    for (const auto& run : runs_) {
        // Ranges are half-open, so an index equal to a run's end belongs to the next run.
        if (index >= run.range.location && index < NSMaxRange(run.range)) {
            if (effectiveRange) *effectiveRange = run.range;
            return run.attributes;
        }
    }
    // An index outside every run gives default attributes and the range {NSNotFound, 0}.
    if (effectiveRange) *effectiveRange = {NSNotFound, 0};
    return {};
}

double NSAttributedString::lineSpacing() const {
    // Line spacing applies to the whole string: the first run that sets it wins.
    for (const auto& run : runs_) {
        if (run.attributes.lineSpacing) return *run.attributes.lineSpacing;
    }
    return 0;
}

NSRange NSAttributedString::clamp(NSRange range) const {
    // For example, with length 5, {3, 10} becomes {3, 2} and {8, 1} becomes {5, 0}, so later
    // arithmetic never reads past the end.
    size_t location = std::min(range.location, length_);
    size_t length = std::min(range.length, length_ - location);
    return {location, length};
}

std::shared_ptr<NSAttributedString> NSAttributedString::attributedSubstringFromRange(NSRange range) const {
    range = clamp(range);
    auto result = std::make_shared<NSAttributedString>(utf16Substring(text_, range.location, range.length));
    // The constructor gave the substring one default run; it is replaced by the source runs cut to
    // the range and shifted to start at 0.
    result->runs_.clear();
    for (const auto& run : runs_) {
        size_t start = std::max(run.range.location, range.location);
        size_t end = std::min(NSMaxRange(run.range), NSMaxRange(range));
        if (start < end) result->runs_.push_back({{start - range.location, end - start}, run.attributes});
    }
    return result;
}

std::vector<StyledRun> NSAttributedString::styledRuns(const std::shared_ptr<UIFont>& defaultFont) const {
    std::vector<StyledRun> result;
    for (const auto& run : runs_) {
        // Runs with no font use the given default font.
        result.push_back({utf16Substring(text_, run.range.location, run.range.length),
                          run.attributes.font ? run.attributes.font : defaultFont, run.attributes.foregroundColor});
    }
    return result;
}

CGSize NSAttributedString::size() const {
    // Runs without a font are measured in a 12-point system font.
    return TextMeasurer::shared()->layoutRuns(styledRuns(UIFont::systemFontOfSize(12)), 0, 0, lineSpacing()).size;
}

CGRect NSAttributedString::boundingRectWithSize(CGSize size) const {
    auto layout = TextMeasurer::shared()->layoutRuns(styledRuns(UIFont::systemFontOfSize(12)), size.width, 0,
                                                     lineSpacing(), NSLineBreakMode::ByWordWrapping);
    CGSize result = layout.size;
    // A positive height caps the measured height; the width comes from wrapping at size.width.
    if (size.height > 0) result.height = std::min(result.height, size.height);
    return {{0, 0}, result};
}

std::string NSAttributedString::description() const { return text_; }

void NSAttributedString::splitAt(size_t index) {
    for (size_t i = 0; i < runs_.size(); ++i) {
        Run run = runs_[i];
        // Splits only a run that strictly contains the index, so run boundaries and indexes past
        // the end change nothing.
        if (index > run.range.location && index < NSMaxRange(run.range)) {
            Run tail{{index, NSMaxRange(run.range) - index}, run.attributes};
            runs_[i].range.length = index - run.range.location;
            runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
            return;
        }
    }
}

void NSAttributedString::coalesce() {
    std::vector<Run> merged;
    for (auto& run : runs_) {
        // Drops empty runs and joins neighbours with equal attributes, which keeps runs in their
        // canonical form after every edit.
        if (run.range.length == 0) continue;
        if (!merged.empty() && merged.back().attributes == run.attributes) {
            merged.back().range.length += run.range.length;
        } else {
            merged.push_back(run);
        }
    }
    runs_ = std::move(merged);
}

void NSAttributedString::setAttributes(NSAttributes attributes, NSRange range, bool merge) {
    range = clamp(range);
    if (range.length == 0) return;
    // After both splits, each run lies wholly inside or wholly outside the range.
    splitAt(range.location);
    splitAt(NSMaxRange(range));
    for (auto& run : runs_) {
        if (run.range.location < range.location || NSMaxRange(run.range) > NSMaxRange(range)) continue;
        if (!merge) {
            run.attributes = attributes;
            continue;
        }
        // When merging, only the fields that are set are applied; the others keep the run's
        // values.
        if (attributes.font) run.attributes.font = attributes.font;
        if (attributes.foregroundColor) run.attributes.foregroundColor = attributes.foregroundColor;
        if (attributes.lineSpacing) run.attributes.lineSpacing = attributes.lineSpacing;
    }
    coalesce();
}

std::shared_ptr<NSMutableAttributedString> NSMutableAttributedString::create(std::string text,
                                                                             NSAttributes attributes) {
    return std::make_shared<NSMutableAttributedString>(std::move(text), std::move(attributes));
}

void NSMutableAttributedString::appendAttributedString(const NSAttributedString& other) {
    // The appended runs are shifted by the old length, then merged where they meet.
    size_t offset = length_;
    text_ += other.string();
    length_ += other.length();
    for (const auto& run : other.runs())
        runs_.push_back({{run.range.location + offset, run.range.length}, run.attributes});
    coalesce();
}

void NSMutableAttributedString::addAttributes(const NSAttributes& attributes, NSRange range) {
    NSAttributedString::setAttributes(attributes, range, true);
}

void NSMutableAttributedString::addFont(std::shared_ptr<UIFont> font, NSRange range) {
    NSAttributes attributes;
    attributes.font = std::move(font);
    addAttributes(attributes, range);
}

void NSMutableAttributedString::addForegroundColor(std::shared_ptr<UIColor> color, NSRange range) {
    NSAttributes attributes;
    attributes.foregroundColor = std::move(color);
    addAttributes(attributes, range);
}

void NSMutableAttributedString::addLineSpacing(double lineSpacing, NSRange range) {
    NSAttributes attributes;
    attributes.lineSpacing = lineSpacing;
    addAttributes(attributes, range);
}

void NSMutableAttributedString::setAttributes(const NSAttributes& attributes, NSRange range) {
    NSAttributedString::setAttributes(attributes, range, false);
}

void NSMutableAttributedString::replaceCharactersInRange(NSRange range, const std::string& text) {
    range = clamp(range);
    // Inserted text takes the attributes of the character before it, or of index 0 at the start. A
    // replacement takes those of the first replaced character.
    NSAttributes inserted = attributesAtIndex(range.location > 0 ? range.location - 1 : 0);
    if (range.length > 0) inserted = attributesAtIndex(range.location);
    std::string before = utf16Substring(text_, 0, range.location);
    std::string after = utf16Substring(text_, NSMaxRange(range), length_ - NSMaxRange(range));
    size_t insertedLength = utf16Length(text);
    std::vector<Run> runs;
    for (const auto& run : runs_) {
        size_t start = run.range.location, end = NSMaxRange(run.range);
        // Runs before the range are kept, clipped at its start.
        if (start < range.location) runs.push_back({{start, std::min(end, range.location) - start}, run.attributes});
    }
    if (insertedLength > 0) runs.push_back({{range.location, insertedLength}, inserted});
    for (const auto& run : runs_) {
        size_t start = std::max(run.range.location, NSMaxRange(range)), end = NSMaxRange(run.range);
        // Runs after the range move by the change in length. For example, replacing {1, 1} of
        // "abc" with "xy" moves a run starting at 2 to 2 - 1 + 2 = 3.
        if (start < end) runs.push_back({{start - range.length + insertedLength, end - start}, run.attributes});
    }
    text_ = before + text + after;
    length_ = utf16Length(text_);
    runs_ = std::move(runs);
    coalesce();
}
