#pragma once
#include <memory>

#include "Common/Views/ModelCell.h"

class FundOrganizationCellModel;
class NSLayoutConstraint;
class UILabel;
class UIView;

// The fund screen's organization row: the nib's caption, the organization's name and a one-pixel line
// along the bottom; it cannot be highlighted. Made by the nib "FundOrganizationCell".
class FundOrganizationCell : public ModelCell<FundOrganizationCell, FundOrganizationCellModel> {
public:
    static constexpr const char* kReuseIdentifier = "FundOrganizationCell";
    static constexpr double cellHeight = 50;

    using ModelCell::ModelCell;

    void awakeFromNib() override;
    void configureCell(const FundOrganizationCellModel& model) override;

    // Outlets, connected by the nib (the views are owned by the view tree).
    UILabel* titleL = nullptr;
    UILabel* organizationNameL = nullptr;
    UIView* bottomLine = nullptr;
    std::shared_ptr<NSLayoutConstraint> bottomLineHeight;
};
