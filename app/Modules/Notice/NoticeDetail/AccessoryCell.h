#pragma once
#include <string>

#include "Foundation/NSJSONSerialization.h"
#include "UIKit/UITableViewCell.h"

// An attachment row in the subtitle style: "<name>( <kilobytes> kb ) " over "点击打开", with the
// picture icon "img48" or the document icon "acces48".
class AccessoryCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cell";
    static constexpr const char* kPictureIcon = "img48";
    static constexpr const char* kDocumentIcon = "acces48";

    explicit AccessoryCell(std::string reuseIdentifier = kReuseIdentifier);

    // `pictureTypes`: the types shown with the picture icon ("JPG" always; "PNG" and "JPEG" too when
    // widePictureTypes).
    void configureCell(const JSON& attachment, bool widePictureTypes);
    const std::string& iconName() const { return iconName_; }

    // The "file_size" number in whole kilobytes (fraction dropped); 0 when it is not a number.
    static int64_t kilobytes(const JSON& attachment);
    static std::string titleText(const JSON& attachment);
    static std::string iconNameFor(const JSON& attachment, bool widePictureTypes);

private:
    std::string iconName_;
};
