/*
 * Builds the notice detail screen in code: a plain table that fills the screen, with factories for
 * the title and text rows registered under their reuse identifiers, and then hands the table to
 * the controller. Each factory builds the cell's labels with Auto Layout, fills the cell's outlets
 * and then calls awakeFromNib, so the outlet styling runs only once the labels exist. The
 * constraints run from the content view's top to its bottom, so the adaptor can fit each row's
 * height from them.
 */
#include "Modules/Notice/NoticeDetail/NoticeDetailScene.h"

#include "Common/UIKitHelpers.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailContentCell.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailTitleCell.h"
#include "Modules/Notice/NoticeDetail/NoticeDetailViewController.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITableView.h"

namespace {

constexpr double kMargin = 15;

std::shared_ptr<UILabel> addLabel(const std::shared_ptr<UIView>& parent, std::shared_ptr<UIFont> font, int lines) {
    auto label = UILabel::create();
    label->setFont(std::move(font));
    label->setNumberOfLines(lines);
    parent->addSubview(label);
    return label;
}

// The title over the date with the publisher beside it; the date reaches the content view's bottom.
std::shared_ptr<UITableViewCell> makeTitleCell(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<NoticeDetailTitleCell>(reuseIdentifier);
    // This is a start frame only; the adaptor later sets the width it measures at.
    cell->setFrame(CGRectMake(0, 0, 320, 80));
    auto content = cell->contentView();

    auto title = addLabel(content, boldFont(17), 0);
    Layout::pinEdgeToSuperview(title, LayoutEdge::Top, 12);
    Layout::pinEdgeToSuperview(title, LayoutEdge::Left, kMargin);
    Layout::pinEdgeToSuperview(title, LayoutEdge::Right, kMargin);

    auto date = addLabel(content, defaultFont(12), 1);
    Layout::pinEdge(date, LayoutEdge::Top, LayoutEdge::Bottom, title, 8);
    Layout::pinEdgeToSuperview(date, LayoutEdge::Left, kMargin);
    // Only the date is pinned to the bottom, so the row's height is 12 + title + 8 + date + 12,
    // and the publisher's height does not count.
    Layout::pinEdgeToSuperview(date, LayoutEdge::Bottom, 12);

    auto publisher = addLabel(content, defaultFont(12), 1);
    Layout::pinEdge(publisher, LayoutEdge::Top, LayoutEdge::Bottom, title, 8);
    Layout::pinEdge(publisher, LayoutEdge::Left, LayoutEdge::Right, date, 10);
    // The publisher only has to stay at least the margin from the right, so a short publisher sits
    // just after the date instead of stretching.
    Layout::pinEdgeToSuperview(publisher, LayoutEdge::Right, kMargin, NSLayoutRelation::GreaterThanOrEqual);

    cell->titleL = title.get();
    cell->dateL = date.get();
    cell->publisherL = publisher.get();
    cell->awakeFromNib();
    return cell;
}

std::shared_ptr<UITableViewCell> makeContentCell(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<NoticeDetailContentCell>(reuseIdentifier);
    cell->setFrame(CGRectMake(0, 0, 320, 60));
    auto text = addLabel(cell->contentView(), defaultFont(NoticeDetailContentCell::kFontSize), 0);
    // The row's height is the text's height plus 20.
    Layout::pinEdgesToSuperview(text, UIEdgeInsets{10, kMargin, 10, kMargin});
    cell->textL = text.get();
    cell->awakeFromNib();
    return cell;
}

}  // namespace

std::shared_ptr<UIViewController> NoticeDetailScene::makeController() {
    return std::make_shared<NoticeDetailViewController>();
}

std::shared_ptr<UIView> NoticeDetailScene::makeView(const std::shared_ptr<UIViewController>& owner) {
    auto view = UIView::create(UIScreen::mainScreen()->bounds());
    auto table = std::make_shared<UITableView>(view->bounds(), UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view->addSubview(table);
    table->registerClass(makeTitleCell, NoticeDetailTitleCell::kReuseIdentifier);
    table->registerClass(makeContentCell, NoticeDetailContentCell::kReuseIdentifier);
    // An owner of any other type gets no table connected.
    if (auto screen = std::dynamic_pointer_cast<NoticeDetailViewController>(owner)) screen->setTableView(table);
    return view;
}
