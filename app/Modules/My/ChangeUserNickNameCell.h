#pragma once
#include <memory>
#include <string>

#include "UIKit/UITableViewCell.h"

class ChangeUserNickNameCellModel;

// A text row of the profile screen: the title at the left, the value in light grey at the right and a
// disclosure indicator. Always of the value-1 style.
class ChangeUserNickNameCell : public UITableViewCell {
public:
    static constexpr double cellHeight() { return 44.0; }
    static const std::string& identifier();

    explicit ChangeUserNickNameCell(UITableViewCellStyle style = UITableViewCellStyle::Value1,
                                    std::string reuseIdentifier = identifier());

    void configureCell(const std::shared_ptr<ChangeUserNickNameCellModel>& model);
};
