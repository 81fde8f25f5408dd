#pragma once
#include <functional>
#include <memory>
#include <string>

#include "UIKit/UITableViewCell.h"

class CarivoCategoryCellModel;
class ProjectCategoryItem;

// A row of up to four category buttons of the Carivo tab, each a quarter of the table's width, with a
// one-pixel line between neighbours. A tap on a button hands its category to the callback.
class CarivoCategoryCell : public UITableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "CarivoCategoryCell";
    static constexpr double cellHeight = 45;
    static constexpr size_t kMaximumCategoryCount = 4;
    static constexpr long kSeparatorColor = 0xD6D6D6;
    // Space between a separator line and the row's top and bottom.
    static constexpr double kSeparatorMargin = 5;

    CarivoCategoryCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // Replaces the row's buttons and lines with those of the model, for a table `cellWidth` wide.
    void configure(const CarivoCategoryCellModel& model, double cellWidth);

    std::function<void(const std::shared_ptr<ProjectCategoryItem>& category)> categoryButtonClickCallBack;

private:
    class CategoryButton;

    void addButton(const std::shared_ptr<ProjectCategoryItem>& category, CGRect frame);
    void categoryButtonClick(CategoryButton& button);
};
