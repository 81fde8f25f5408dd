#pragma once
#include <string>

#include "UIKit/UITableViewCell.h"

// A row of the combo box: its title centred in the dark text colour, or the theme colour when marked.
class ComboBoxCell : public UITableViewCell {
public:
    explicit ComboBoxCell(UITableViewCellStyle style = UITableViewCellStyle::Default, std::string reuseIdentifier = "");

    const std::string& title() const { return title_; }
    // Also the text label's text.
    void setTitle(const std::string& title);
    // The current choice shows its title in the theme colour.
    bool isMarked() const { return marked_; }
    void setMarked(bool marked);

private:
    std::string title_;
    bool marked_ = false;
};
