#pragma once
#include <string>

#include "UIKit/UITableViewCell.h"

// A row of the combo box: its title centred in the dark text colour.
class ComboBoxCell : public UITableViewCell {
public:
    explicit ComboBoxCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                          std::string reuseIdentifier = "");

    const std::string& title() const { return title_; }
    // Also the text label's text.
    void setTitle(const std::string& title);

private:
    std::string title_;
};
