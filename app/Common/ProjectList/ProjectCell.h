#pragma once
#include <memory>
#include <string>

#include "Common/Views/ModelCell.h"

class ProjectCellModel;
class UILabel;
class XPImageView;

// Height of a project row in every project list.
inline constexpr double projectCellHeight = 80.0;

// The row of a project: its picture, title and summary. Made by the "ProjectCell" nib, which fills
// the three outlets before awakeFromNib. Rows that show more of a project build on it.
class ProjectCell : public ModelCell<ProjectCell, std::shared_ptr<ProjectCellModel>> {
public:
    static constexpr const char* kNibName = "ProjectCell";
    static constexpr const char* kReuseIdentifier = "ProjectCell";

    explicit ProjectCell(UITableViewCellStyle style = UITableViewCellStyle::Default, std::string reuseIdentifier = "");

    static double cellHeight() { return projectCellHeight; }

    // Separator inset and layout margins of the app's tables, text colours and the tint.
    void awakeFromNib() override;
    // Shows the model; the picture load of the previous row on this cell is dropped. Without a model the
    // cell stays as it is.
    void configureCell(const std::shared_ptr<ProjectCellModel>& model) override;
    void configureCell(const ProjectCellModel& model);

    // Outlets (owned by the cell's view tree).
    XPImageView* imageV = nullptr;
    UILabel* titleL = nullptr;
    UILabel* textL = nullptr;
};
