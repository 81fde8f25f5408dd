#pragma once
#include "Common/Views/ModelCell.h"

class DonateTotalAmountCellModel;
class UILabel;

// The total to pay, beside its caption; a prototype cell of the donation screen's scene.
class DonateTotalAmountCell : public ModelCell<DonateTotalAmountCell, DonateTotalAmountCellModel> {
public:
    static constexpr const char* kReuseIdentifier = "DonateTotalAmountCell";

    using ModelCell::ModelCell;

    void awakeFromNib() override;
    // Shows the model's price; the caption stays as it is.
    void configureCell(const DonateTotalAmountCellModel& model) override;

    // Outlets (owned by the cell's view tree).
    UILabel* titleL = nullptr;
    UILabel* priceL = nullptr;
};
