/*
 * Turns an HTML description into row models and serves their cells and heights. models parses the
 * HTML once through SimpleHtmlParser into text and picture models. The constructor must run before
 * cell or height, since it registers both nibs on the table and dequeues the text cell kept as a
 * sizing template. cell and height dispatch on the model's dynamic type, so a model of any other
 * class falls through to nullptr or nullopt and is left to the caller.
 */
#include "Common/DetailContent/DetailContentRows.h"

#include "Common/DetailContent/DetailContentCellNibs.h"
#include "Common/DetailContent/DetailContentImageCell.h"
#include "Common/DetailContent/DetailContentImageCellModel.h"
#include "Common/DetailContent/DetailContentTextCell.h"
#include "Common/DetailContent/DetailContentTextCellModel.h"
#include "Common/Views/SimpleHtmlParser.h"
#include "UIKit/NSBundle.h"
#include "UIKit/UINib.h"
#include "UIKit/UITableView.h"

std::vector<std::shared_ptr<NSObject>> DetailContentRows::models(const std::string& html) {
    std::vector<std::shared_ptr<NSObject>> rows;
    // Parser items that are neither text nor image are skipped and make no row.
    for (const auto& item : SimpleHtmlParser::parse(html)) {
        if (auto text = std::dynamic_pointer_cast<SimpleHtmlParser::Text>(item)) {
            rows.push_back(std::make_shared<DetailContentTextCellModel>(text->text));
        } else if (auto picture = std::dynamic_pointer_cast<SimpleHtmlParser::Image>(item)) {
            rows.push_back(
                std::make_shared<DetailContentImageCellModel>(picture->src, picture->width, picture->height));
        }
    }
    return rows;
}

DetailContentRows::DetailContentRows(UITableView& tableView) {
    // The nibs are registered globally only when either name is not yet known, so building this
    // object again does not repeat that step.
    if (!UINib::hasNibNamed(DetailContentTextCell::kReuseIdentifier) ||
        !UINib::hasNibNamed(DetailContentImageCell::kReuseIdentifier))
        registerDetailContentCellNibs();
    tableView.registerNib(UINib::nibWithName(DetailContentTextCell::kReuseIdentifier, NSBundle::mainBundle()),
                          DetailContentTextCell::kReuseIdentifier);
    tableView.registerNib(UINib::nibWithName(DetailContentImageCell::kReuseIdentifier, NSBundle::mainBundle()),
                          DetailContentImageCell::kReuseIdentifier);
    // The template is dequeued only after both registrations. If the dequeue gives nothing or
    // another cell class, tmpCell_ stays null and every text row measures 0.
    tmpCell_ = std::dynamic_pointer_cast<DetailContentTextCell>(
        tableView.dequeueReusableCellWithIdentifier(DetailContentTextCell::kReuseIdentifier));
}

DetailContentRows::~DetailContentRows() = default;

std::shared_ptr<UITableViewCell> DetailContentRows::cell(UITableView& tableView, const std::shared_ptr<NSObject>& model,
                                                         const NSIndexPath& indexPath) const {
    if (auto text = std::dynamic_pointer_cast<DetailContentTextCellModel>(model))
        return DetailContentTextCell::dequeueConfigured(tableView, indexPath, *text);
    if (auto picture = std::dynamic_pointer_cast<DetailContentImageCellModel>(model))
        return DetailContentImageCell::dequeueConfigured(tableView, indexPath, *picture);
    return nullptr;
}

std::optional<double> DetailContentRows::height(const std::shared_ptr<NSObject>& model) const {
    if (auto text = std::dynamic_pointer_cast<DetailContentTextCellModel>(model)) {
        // Without a template cell a text row gets height 0 instead of a measured one.
        if (!tmpCell_) return 0.0;
        // This order must stay: cellHeight measures whatever the template was configured with
        // last.
        tmpCell_->configureCell(*text);
        return tmpCell_->cellHeight();
    }
    // A picture's height comes from its stated width and height alone, so no cell and no download
    // are needed.
    if (auto picture = std::dynamic_pointer_cast<DetailContentImageCellModel>(model))
        return DetailContentImageCell::cellHeight(*picture);
    return std::nullopt;
}
