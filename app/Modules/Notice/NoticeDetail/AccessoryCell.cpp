/*
 * Builds attachment rows from a JSON object. Static helpers turn "name", "file_size" and "type"
 * into the title text and the icon name. configureCell writes these into the subtitle labels and
 * the image view, and keeps the icon name so it can be read back. A missing or wrongly typed field
 * gives empty text or 0; it never makes the call fail.
 */
#include "Modules/Notice/NoticeDetail/AccessoryCell.h"

#include "Foundation/NSNumber.h"
#include "Foundation/StringHelpers.h"
#include "UIKit/UIImage.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

namespace {

// Empty for a non-object, a missing key or a value that is not a string.
std::string textValue(const JSON& attachment, const char* key) {
    if (!attachment.is_object()) return "";
    auto value = attachment.find(key);
    return value != attachment.end() && value->is_string() ? value->get<std::string>() : "";
}

}  // namespace

AccessoryCell::AccessoryCell(std::string reuseIdentifier)
    : UITableViewCell(UITableViewCellStyle::Subtitle, std::move(reuseIdentifier)) {}

int64_t AccessoryCell::kilobytes(const JSON& attachment) {
    if (!attachment.is_object()) return 0;
    auto size = attachment.find("file_size");
    if (size == attachment.end()) return 0;
    auto number = NSNumber::fromJSON(*size);
    // Integer division: 1536 bytes gives 1, and 1023 gives 0.
    return number ? number->integerValue() / 1024 : 0;
}

std::string AccessoryCell::titleText(const JSON& attachment) {
    // A "file_size" of 2048 makes the title end in "( 2 kb ) ".
    return nameForDisplay(textValue(attachment, "name")) + "( " + std::to_string(kilobytes(attachment)) + " kb ) ";
}

std::string AccessoryCell::iconNameFor(const JSON& attachment, bool widePictureTypes) {
    const std::string type = textValue(attachment, "type");
    // Exact, case-sensitive match: "jpg" or "Png" get the document icon.
    const bool picture = type == "JPG" || (widePictureTypes && (type == "PNG" || type == "JPEG"));
    return picture ? kPictureIcon : kDocumentIcon;
}

void AccessoryCell::configureCell(const JSON& attachment, bool widePictureTypes) {
    textLabel()->setText(titleText(attachment));
    detailTextLabel()->setText("点击打开");
    iconName_ = iconNameFor(attachment, widePictureTypes);
    imageView()->setImage(UIImage::imageNamed(iconName_));
}
