#include "ComboBoxCell.h"

#include <array>
#include <cstdlib>
#include <sstream>

#include "Common/AppTheme.h"
#include "Common/UIKitHelpers.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIDevice.h"
#include "UIKit/UILabel.h"

namespace {

// Compares the system version field by field (major, minor, patch).
bool systemVersionAtLeast8() {
    std::array<long, 3> fields{0, 0, 0};
    std::istringstream stream(UIDevice::currentDevice()->systemVersion());
    std::string field;
    for (size_t i = 0; i < fields.size() && std::getline(stream, field, '.'); ++i)
        fields[i] = std::strtol(field.c_str(), nullptr, 10);
    return fields >= std::array<long, 3>{8, 0, 0};
}

}  // namespace

ComboBoxCell::ComboBoxCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(UIColor::clearColor());
    setSeparatorInset(AppTheme::commonTableEdge());
    if (systemVersionAtLeast8()) setLayoutMargins(AppTheme::commonTableEdge());
    auto label = textLabel();
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFont(defaultFont(14));
    label->setTextColor(AppTheme::darkTextColor());
}

void ComboBoxCell::setTitle(const std::string& title) {
    title_ = title;
    textLabel()->setText(title);
}
