#pragma once
#include <memory>

#include "UIKit/UITableViewCell.h"

class NoticeDetailTitleCellModel;
class UILabel;

// The notice's title (wrapping) over its date and publisher. Made by the notice detail scene's
// "NoticeDetailTitleCell" prototype, which fills the outlets.
class NoticeDetailTitleCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "NoticeDetailTitleCell";

    explicit NoticeDetailTitleCell(std::string reuseIdentifier = kReuseIdentifier)
        : UITableViewCell(UITableViewCellStyle::Default, std::move(reuseIdentifier)) {}

    void awakeFromNib();
    void configureCell(const std::shared_ptr<NoticeDetailTitleCellModel>& model);
    // Wraps the title at its laid-out width.
    void layoutSubviews() override;

    UILabel* titleL = nullptr;
    UILabel* dateL = nullptr;
    UILabel* publisherL = nullptr;
};
