/*
 * Lays out and measures one paragraph cell. paragraph builds the attributed text, and
 * configureCell puts it in the label. layoutSubviews places the label inside the theme's side
 * insets with kTextMargin above and below. cellHeight sizes the label to the screen width less the
 * same insets and adds both margins to get the row height. Both paths subtract sideMargins, so the
 * measured width follows the same inset rule as the shown one.
 */
#include "Common/DetailContent/DetailContentTextCell.h"

#include <utility>
#include <vector>

#include "Common/AppTheme.h"
#include "Common/CellEdge.h"
#include "Common/DetailContent/DetailContentTextCellModel.h"
#include "Common/UIKitHelpers.h"
#include "Foundation/StringHelpers.h"
#include "UIKit/NSAttributedString.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"

namespace {

constexpr double kFontSize = 14;
constexpr double kLineSpacing = 5.0;
// Case-insensitive; "." stops at a line break, so a run never spans lines.
const char* const kStrongPattern = "(?i)<strong>.*?</strong>";

double sideMargins() {
    const UIEdgeInsets edge = AppTheme::commonTableEdge();
    return edge.left + edge.right;
}

// The opening tag is removed first, then the closing one; for example "<strong>Hi</strong>"
// becomes "Hi".
std::string withoutStrongTags(std::string text) {
    text = replaceOccurrences(text, "<strong>", "");
    return replaceOccurrences(text, "</strong>", "");
}

}  // namespace

void DetailContentTextCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    if (textL) {
        textL->setNumberOfLines(0);
        textL->setTextColor(AppTheme::darkTextColor());
    }
    applyCellEdge(*this, hiddenSeparatorInsets());
}

void DetailContentTextCell::layoutSubviews() {
    UITableViewCell::layoutSubviews();
    if (!textL) return;
    const CGSize content = contentView()->bounds().size;
    // The label is the content height less both margins plus one point; for example, a 50-point
    // row gives a label at y 5 that is 41 high.
    textL->setFrame(CGRectMake(AppTheme::commonTableEdge().left, kTextMargin, content.width - sideMargins(),
                               content.height - 2 * kTextMargin + 1));
}

void DetailContentTextCell::configureCell(const DetailContentTextCellModel& model) {
    if (textL) textL->setAttributedText(paragraph(model.text));
    // The cell is laid out at once with the new text, then marked for another pass on the next
    // update cycle.
    layoutIfNeeded();
    setNeedsLayout();
}

float DetailContentTextCell::cellHeight() {
    // Without a label the row is only its two margins, 10 points.
    if (!textL) return static_cast<float>(2 * kTextMargin);
    const double width = UIScreen::mainScreen()->bounds().size.width - sideMargins();
    // The label gets the target width and no height, so sizeToFit measures the wrapped text at
    // that width.
    textL->setBounds(CGRectMake(0, 0, width, 0));
    textL->sizeToFit();
    // For example, text 38 points high gives a row of 48.
    return static_cast<float>(textL->bounds().size.height + 2 * kTextMargin);
}

std::shared_ptr<NSAttributedString> DetailContentTextCell::paragraph(const std::string& text) {
    NSAttributes regular;
    regular.font = defaultFont(kFontSize);
    regular.lineSpacing = kLineSpacing;
    auto result = NSMutableAttributedString::create(text, regular);

    NSAttributes bold = regular;
    bold.font = boldFont(kFontSize);
    std::vector<std::pair<NSRange, std::string>> boldRuns;
    // Match locations and lengths count UTF-16 units, which is why utf16Substring cuts the text
    // and utf16Length sizes the new range.
    for (const RegexMatch& match : regexMatches(kStrongPattern, text)) {
        const std::string matched = utf16Substring(text, match.location, match.length);
        boldRuns.emplace_back(NSMakeRange(match.location, match.length), withoutStrongTags(matched));
    }
    // From the last run to the first, so the earlier ranges stay valid while the text shrinks.
    for (auto run = boldRuns.rbegin(); run != boldRuns.rend(); ++run) {
        result->replaceCharactersInRange(run->first, run->second);
        // Bold covers only the text that replaced the match. For example, "a <strong>b</strong>"
        // matches at 2 with length 18, becomes "a b", and the range at 2 with length 1 is set
        // bold.
        result->setAttributes(bold, NSMakeRange(run->first.location, utf16Length(run->second)));
    }
    return result;
}
