/*
 * Fills a project row from its display model. awakeFromNib styles the cell once the nib has set
 * the outlets. configureCell then shows the model's picture, title and summary, passing over any
 * outlet that is unset.
 */
#include "Common/ProjectList/ProjectCell.h"

#include "Common/AppTheme.h"
#include "Common/CellEdge.h"
#include "Common/ProjectList/ProjectCellModel.h"
#include "Common/Views/XPImageView.h"
#include "Common/Views/XPImageViewRequestor.h"
#include "UIKit/UILabel.h"

ProjectCell::ProjectCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : ModelCell(style, std::move(reuseIdentifier)) {}

void ProjectCell::awakeFromNib() {
    UITableViewCell::awakeFromNib();
    applyCommonTableEdge(*this);
    // The null checks let a cell whose outlets were never connected still get its edge and tint.
    if (titleL) titleL->setTextColor(AppTheme::darkTextColor());
    if (textL) textL->setTextColor(AppTheme::lightTextColor());
    setTintColor(AppTheme::themeColor());
}

void ProjectCell::configureCell(const std::shared_ptr<ProjectCellModel>& model) {
    if (model) configureCell(*model);
}

void ProjectCell::configureCell(const ProjectCellModel& model) {
    if (imageV) imageV->setRequestor(XPImageViewRequestor::create(model.imageurl));
    if (titleL) titleL->setText(model.title);
    if (textL) textL->setText(model.text);
}
