#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Common/Views/ModelCell.h"

class NoticeListCellModel;
class TapLabel;
class UILabel;

// A notice row: title, date, publishing account and, on a tinted area, the project's name. A tap on
// the project name posts "toProjectDetail" with {"projectId": the row's project identifier}.
// Made by the notice list scene's "NoticeListCell" prototype, which fills the outlets.
class NoticeListCell : public ModelCell<NoticeListCell, std::shared_ptr<NoticeListCellModel>> {
public:
    static constexpr const char* kReuseIdentifier = "NoticeListCell";
    static constexpr const char* kToProjectDetailNotification = "toProjectDetail";

    explicit NoticeListCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                            std::string reuseIdentifier = kReuseIdentifier);

    void awakeFromNib() override;
    void configureCell(const std::shared_ptr<NoticeListCellModel>& model) override;
    // Moves the project tap to the identifier of the row shown now.
    void layoutSubviews() override;
    void projectLabelClick(TapLabel& recognizer);

    // Outlets (owned by the cell's view tree).
    UILabel* titleL = nullptr;
    UILabel* dateL = nullptr;
    UILabel* acountL = nullptr;
    UIView* projectV = nullptr;
    UILabel* projectL = nullptr;
    std::optional<std::string> tempProjectId;

private:
    void replaceProjectTap();
};
