/*
 * Builds and fills the profile screen's text rows. The constructor styles the built-in title and
 * detail labels once, and configureCell only swaps their text, so a reused cell keeps its fonts
 * and colours.
 */
#include "Modules/My/ChangeUserNickNameCell.h"

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "Modules/My/ChangeUserNickNameCellModel.h"
#include "UIKit/UILabel.h"

const std::string& ChangeUserNickNameCell::identifier() {
    static const std::string value = "ChangeUserNickNameCell";
    return value;
}

// The style argument is ignored. The base is always built as Value1, which supplies the right-hand
// detail label that the constructor then styles.
ChangeUserNickNameCell::ChangeUserNickNameCell(UITableViewCellStyle, std::string reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Value1, std::move(reuseIdentifier)) {
    setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
    textLabel()->setFont(defaultFont(14));
    textLabel()->setTextColor(AppTheme::darkTextColor());
    detailTextLabel()->setFont(defaultFont(14));
    detailTextLabel()->setTextColor(AppTheme::lightTextColor());
}

void ChangeUserNickNameCell::configureCell(const std::shared_ptr<ChangeUserNickNameCellModel>& model) {
    // A null model leaves the cell's previous text in place.
    if (!model) return;
    textLabel()->setText(model->title);
    detailTextLabel()->setText(model->text);
}
