#pragma once
#include "Common/Views/ModelCell.h"

class CarivoCommonCellModel;
class UIImageView;
class UILabel;

// A menu row of the Carivo tab: icon, title in dark grey and subtitle in light grey. Made from the
// prototype cell of the tab's storyboard scene, which connects the outlets.
class CarivoCommonCell : public ModelCell<CarivoCommonCell, CarivoCommonCellModel> {
public:
    static constexpr const char* kReuseIdentifier = "CarivoCommonCell";
    static constexpr double cellHeight = 50;

    using ModelCell::ModelCell;

    void awakeFromNib() override;
    void configureCell(const CarivoCommonCellModel& model) override;

    // Outlets (owned by the view tree).
    UIImageView* imageV = nullptr;
    UILabel* titleL = nullptr;
    UILabel* subTitleL = nullptr;
};
