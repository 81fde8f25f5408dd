#pragma once
#include "Common/Views/ModelCell.h"

class MyCommonCellModel;
class UIImageView;
class UILabel;

// A menu row of the user centre: icon and title.
class MyCommonCell : public ModelCell<MyCommonCell, MyCommonCellModel> {
public:
    static constexpr const char* kReuseIdentifier = "MyCommonCell";

    explicit MyCommonCell(UITableViewCellStyle style = UITableViewCellStyle::Default,
                          std::string reuseIdentifier = kReuseIdentifier)
        : ModelCell(style, std::move(reuseIdentifier)) {}

    static double cellHeight();

    void awakeFromNib() override;
    void configureCell(const MyCommonCellModel& model) override;

    // Outlets (owned by the cell's view tree).
    UIImageView* imageV = nullptr;
    UILabel* titleL = nullptr;
};
