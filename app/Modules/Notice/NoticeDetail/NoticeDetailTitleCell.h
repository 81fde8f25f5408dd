#pragma once
#include <memory>

#include "Common/Views/ModelCell.h"

class NoticeDetailTitleCellModel;
class UILabel;

// The notice's title (wrapping) over its date and publisher. Made by the notice detail scene's
// "NoticeDetailTitleCell" prototype, which fills the outlets.
class NoticeDetailTitleCell : public ModelCell<NoticeDetailTitleCell, std::shared_ptr<NoticeDetailTitleCellModel>> {
public:
    static constexpr const char* kReuseIdentifier = "NoticeDetailTitleCell";

    explicit NoticeDetailTitleCell(std::string reuseIdentifier = kReuseIdentifier)
        : ModelCell(UITableViewCellStyle::Default, std::move(reuseIdentifier)) {}

    void awakeFromNib() override;
    void configureCell(const std::shared_ptr<NoticeDetailTitleCellModel>& model) override;
    // Wraps the title at its laid-out width.
    void layoutSubviews() override;

    UILabel* titleL = nullptr;
    UILabel* dateL = nullptr;
    UILabel* publisherL = nullptr;
};
