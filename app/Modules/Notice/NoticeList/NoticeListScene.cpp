/*
 * Builds the notice list screen in code: a plain table that fills the screen, with a factory for
 * the notice row registered under its reuse identifier, and then hands the table to the
 * controller. The factory lays out the title, the date and account, and a tinted project area with
 * Auto Layout. It then fills the cell's outlets and calls awakeFromNib to colour them.
 */
#include "Modules/Notice/NoticeList/NoticeListScene.h"

#include "Common/UIKitHelpers.h"
#include "Common/Views/PrototypeCell.h"
#include "Modules/Notice/NoticeList/NoticeListCell.h"
#include "Modules/Notice/NoticeList/NoticeListViewController.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITableView.h"

namespace {

constexpr double kNoticeListMargin = 15;
constexpr double kProjectAreaHeight = 30;

std::shared_ptr<UILabel> addNoticeLabel(const std::shared_ptr<UIView>& parent, double fontSize, int lines) {
    auto label = UILabel::create();
    label->setFont(defaultFont(fontSize));
    label->setNumberOfLines(lines);
    parent->addSubview(label);
    return label;
}

// Title over date and account, over the tinted project area; the constraints reach the content view's
// bottom so the row's height follows from them.
std::shared_ptr<UITableViewCell> makeNoticeListCell(const std::string& reuseIdentifier) {
    auto cell = PrototypeCell::make<NoticeListCell>(reuseIdentifier, 100);
    auto content = cell->contentView();

    // Zero lines lets the title wrap to any height.
    auto title = addNoticeLabel(content, 15, 0);
    Layout::pinEdgeToSuperview(title, LayoutEdge::Top, 10);
    Layout::pinEdgeToSuperview(title, LayoutEdge::Left, kNoticeListMargin);
    Layout::pinEdgeToSuperview(title, LayoutEdge::Right, kNoticeListMargin);

    auto date = addNoticeLabel(content, 12, 1);
    Layout::pinEdge(date, LayoutEdge::Top, LayoutEdge::Bottom, title, 6);
    // The date has no right edge; the account follows it 10 points on and is kept inside the
    // margin.
    Layout::pinEdgeToSuperview(date, LayoutEdge::Left, kNoticeListMargin);

    auto account = addNoticeLabel(content, 12, 1);
    Layout::pinEdge(account, LayoutEdge::Top, LayoutEdge::Bottom, title, 6);
    Layout::pinEdge(account, LayoutEdge::Left, LayoutEdge::Right, date, 10);
    Layout::pinEdgeToSuperview(account, LayoutEdge::Right, kNoticeListMargin, NSLayoutRelation::GreaterThanOrEqual);

    auto projectArea = UIView::create();
    content->addSubview(projectArea);
    // The project area hangs from the date, so the account's height never moves it.
    Layout::pinEdge(projectArea, LayoutEdge::Top, LayoutEdge::Bottom, date, 8);
    Layout::pinEdgeToSuperview(projectArea, LayoutEdge::Left, kNoticeListMargin);
    Layout::pinEdgeToSuperview(projectArea, LayoutEdge::Right, kNoticeListMargin);
    Layout::setDimension(projectArea, LayoutDimension::Height, kProjectAreaHeight);
    // With this bottom pin the row is 10 + title + 6 + date + 8 + 30 + 10 high; for example, a
    // title of 18 and a date of 15 give 97.
    Layout::pinEdgeToSuperview(projectArea, LayoutEdge::Bottom, 10);

    auto project = addNoticeLabel(projectArea, 13, 1);
    // The project label sits 8 points in from the area's sides and takes its full height.
    Layout::pinEdgesToSuperview(project, UIEdgeInsets{0, 8, 0, 8});

    cell->titleL = title.get();
    cell->dateL = date.get();
    cell->acountL = account.get();
    cell->projectV = projectArea.get();
    cell->projectL = project.get();
    cell->awakeFromNib();
    return cell;
}

}  // namespace

std::shared_ptr<UIViewController> NoticeListScene::makeController() {
    return std::make_shared<NoticeListViewController>();
}

std::shared_ptr<UIView> NoticeListScene::makeView(const std::shared_ptr<UIViewController>& owner) {
    auto view = UIView::create(UIScreen::mainScreen()->bounds());
    auto table = std::make_shared<UITableView>(view->bounds(), UITableViewStyle::Plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    view->addSubview(table);
    table->registerClass(makeNoticeListCell, NoticeListCell::kReuseIdentifier);
    // An owner of any other type gets no table connected.
    if (auto screen = std::dynamic_pointer_cast<NoticeListViewController>(owner)) screen->setTableView(table);
    return view;
}
