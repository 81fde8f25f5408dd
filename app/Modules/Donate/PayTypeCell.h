#pragma once
#include <memory>

#include "Common/Views/ModelCell.h"

class PayTypeCellModel;
class UIImageView;
class UILabel;

// One payment type: its icon, its name and a check box that is ticked for the chosen type; a prototype
// cell of the donation screen's scene.
class PayTypeCell : public ModelCell<PayTypeCell, PayTypeCellModel> {
public:
    static constexpr const char* kReuseIdentifier = "PayTypeCell";
    static constexpr long kBackgroundColor = 0xF7F7F7;

    using ModelCell::ModelCell;

    void awakeFromNib() override;
    void configureCell(const PayTypeCellModel& model) override;

    // Outlets (owned by the cell's view tree).
    UIImageView* iconV = nullptr;
    UILabel* titleL = nullptr;
    UIImageView* checkBoxV = nullptr;
};
