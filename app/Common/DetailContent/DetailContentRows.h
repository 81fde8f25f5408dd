#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/NSObject.h"
#include "UIKit/NSIndexPath.h"

class DetailContentTextCell;
class UITableView;
class UITableViewCell;

// The rows of an HTML description, shared by the project detail, organization and fund screens: the
// row models made from the HTML, and their text and picture cells with heights. Text rows are measured
// with one template cell kept for the life of the table.
class DetailContentRows {
public:
    // One DetailContentTextCellModel per text run and one DetailContentImageCellModel per picture, in the
    // order of the HTML; nothing for HTML that cannot be read.
    static std::vector<std::shared_ptr<NSObject>> models(const std::string& html);

    // Registers the nibs "DetailContentTextCell" and "DetailContentImageCell" with the table and takes
    // the template cell from it.
    explicit DetailContentRows(UITableView& tableView);
    ~DetailContentRows();

    // The configured cell of a text or picture model; nullptr for any other model.
    std::shared_ptr<UITableViewCell> cell(UITableView& tableView, const std::shared_ptr<NSObject>& model,
                                          const NSIndexPath& indexPath) const;
    // The height of a text or picture row; nothing for any other model.
    std::optional<double> height(const std::shared_ptr<NSObject>& model) const;

private:
    std::shared_ptr<DetailContentTextCell> tmpCell_;
};
