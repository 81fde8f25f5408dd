#pragma once
#include "UIKit/UITableViewCell.h"

class DonateTotalAmountCellModel;
class UILabel;

// The total to pay, beside its caption; a prototype cell of the donation screen's scene.
class DonateTotalAmountCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "DonateTotalAmountCell";

    using UITableViewCell::UITableViewCell;

    void awakeFromNib() override;
    // Shows the model's price; the caption stays as it is.
    void configureCell(const DonateTotalAmountCellModel& model);

    // Outlets (owned by the cell's view tree).
    UILabel* titleL = nullptr;
    UILabel* priceL = nullptr;
};
