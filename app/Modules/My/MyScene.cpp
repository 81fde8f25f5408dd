/*
 * Builds the user centre screen in code: a grouped table filling the root, with three reuse
 * identifiers, each backed by a factory for a prototype cell laid out by frames at PrototypeCell's
 * width. Each factory connects the cell's outlets and returns it through PrototypeCell::woken.
 * makeView passes the table to the owner only when the owner is a MyViewController.
 */
#include "Modules/My/MyScene.h"

#include "Common/UIKitHelpers.h"
#include "Common/Views/PrototypeCell.h"
#include "Common/Views/XPImageView.h"
#include "Modules/My/MyCommonCell.h"
#include "Modules/My/MyLoginCell.h"
#include "Modules/My/MyUserInfoCell.h"
#include "Modules/My/MyViewController.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIColor.h"
#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"
#include "UIKit/UITableView.h"

namespace {

constexpr double kMyCellWidth = PrototypeCell::kWidth;
constexpr double kMySide = 15;
constexpr double kMyFaceSide = 60;
// kMyTextLeft = 15 + 60 + 12 = 87, so text starts 12 points right of the face. kMyTextWidth leaves
// 40 points free at the right edge.
constexpr double kMyTextLeft = kMySide + kMyFaceSide + 12;
constexpr double kMyTextWidth = kMyCellWidth - kMyTextLeft - 40;

std::shared_ptr<UILabel> addBlackLabel(UITableViewCell& cell, CGRect frame, double fontSize) {
    return PrototypeCell::addLabel(cell, frame, UIColor::blackColor(), defaultFont(fontSize));
}

template <class Cell>
std::shared_ptr<Cell> makeCell(double height) {
    // Every cell carries its class's reuse identifier and a disclosure indicator.
    auto cell = PrototypeCell::make<Cell>(Cell::kReuseIdentifier, height);
    cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

CGRect faceFrame(double rowHeight) {
    // Centres the face vertically. For an 80-point row, y = (80 - 60) / 2 = 10.
    return CGRectMake(kMySide, (rowHeight - kMyFaceSide) / 2, kMyFaceSide, kMyFaceSide);
}

std::shared_ptr<UITableViewCell> makeLoginCell() {
    const double height = MyLoginCell::cellHeight();
    auto cell = makeCell<MyLoginCell>(height);
    auto face = std::make_shared<UIImageView>(faceFrame(height));
    cell->contentView()->addSubview(face);
    // The title spans the full row height, so its single line sits vertically in the middle of the
    // row.
    auto title = addBlackLabel(*cell, CGRectMake(kMyTextLeft, 0, kMyTextWidth, height), 16);
    title->setText("登录/注册");
    cell->imageV = face.get();
    cell->titleL = title.get();
    return PrototypeCell::woken(cell);
}

std::shared_ptr<UITableViewCell> makeUserInfoCell() {
    const double height = MyUserInfoCell::cellHeight();
    auto cell = makeCell<MyUserInfoCell>(height);
    // An XPImageView rather than a plain image view, so that configureCell can give the avatar a
    // requestor. awakeFromNib then rounds and clips it.
    auto face = XPImageView::create(faceFrame(height));
    face->setContentMode(UIViewContentMode::ScaleAspectFill);
    cell->contentView()->addSubview(face);
    auto nickname = addBlackLabel(*cell, CGRectMake(kMyTextLeft, 16, kMyTextWidth, 24), 16);
    auto cellphone = addBlackLabel(*cell, CGRectMake(kMyTextLeft, 44, kMyTextWidth, 20), 14);
    cell->faceV = face.get();
    cell->nicknameL = nickname.get();
    cell->cellphoneL = cellphone.get();
    return PrototypeCell::woken(cell);
}

std::shared_ptr<UITableViewCell> makeCommonCell() {
    const double height = MyCommonCell::cellHeight();
    auto cell = makeCell<MyCommonCell>(height);
    constexpr double iconSide = 24;
    // The icon is centred like the face: y = (height - 24) / 2.
    auto icon = std::make_shared<UIImageView>(CGRectMake(kMySide, (height - iconSide) / 2, iconSide, iconSide));
    icon->setContentMode(UIViewContentMode::ScaleAspectFit);
    cell->contentView()->addSubview(icon);
    // The title starts at 15 + 24 + 12 = 51, right of the icon, and reuses kMyTextWidth.
    auto title = addBlackLabel(*cell, CGRectMake(kMySide + iconSide + 12, 0, kMyTextWidth, height), 15);
    cell->imageV = icon.get();
    cell->titleL = title.get();
    return PrototypeCell::woken(cell);
}

}  // namespace

namespace MyScene {

std::shared_ptr<UIViewController> makeController() { return std::make_shared<MyViewController>(); }

std::shared_ptr<UIView> makeView(const std::shared_ptr<UIViewController>& owner) {
    auto root = std::make_shared<UIView>(UIScreen::mainScreen()->bounds());
    root->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    auto table = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Grouped);
    root->addSubview(table);
    Layout::pinEdgesToSuperview(table);
    // Each factory ignores the identifier it is passed and builds a complete new cell.
    table->registerClass([](const std::string&) { return makeLoginCell(); }, MyLoginCell::kReuseIdentifier);
    table->registerClass([](const std::string&) { return makeUserInfoCell(); }, MyUserInfoCell::kReuseIdentifier);
    table->registerClass([](const std::string&) { return makeCommonCell(); }, MyCommonCell::kReuseIdentifier);
    if (auto screen = std::dynamic_pointer_cast<MyViewController>(owner)) screen->setTableView(table);
    return root;
}

}  // namespace MyScene
