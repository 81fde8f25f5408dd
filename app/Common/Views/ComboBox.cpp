/*
 * A drop-down list that serves as its own table's data source and delegate. create runs setUp,
 * which fixes the row height and builds the table and a dimmed backdrop control. showInView puts
 * both under the anchor and animates the list down from behind it. A row tap reports the row to
 * the delegate and removes the box at once, while a backdrop tap removes it with the reverse
 * animation.
 */
#include "ComboBox.h"

#include <algorithm>

#include "Common/CommonParamManager.h"
#include "Common/UIKitHelpers.h"
#include "Common/Views/ComboBoxCell.h"
#include "Common/Views/ComboBoxDelegate.h"
#include "Foundation/WeakBind.h"
#include "UIKit/LayoutBuilder.h"
#include "UIKit/UIControl.h"

namespace {

constexpr double kAnimationDuration = 0.3;

bool isSmallScreenDevice() {
    auto name = CommonParamManager::defaultManager()->getDeviceVersion();
    // When the device name is absent, the normal row height is used.
    return name && (*name == "iPhone 4" || *name == "iPhone 4S");
}

}  // namespace

ComboBox::ComboBox() : UIView(CGRectZero) {}

std::shared_ptr<ComboBox> ComboBox::create(const std::vector<std::string>& titles) {
    auto box = std::make_shared<ComboBox>();
    box->setUp(titles);
    return box;
}

void ComboBox::setUp(const std::vector<std::string>& titles) {
    rowHeight_ = isSmallScreenDevice() ? kSmallScreenRowHeight : kRowHeight;
    originY_ = 0;
    titles_ = titles;

    tableView_ = std::make_shared<UITableView>(CGRectZero, UITableViewStyle::Plain);
    mask_ = std::make_shared<UIControl>(CGRectZero);
    mask_->setBackgroundColor(colorWithHexValue(0x000000, 0.4));

    addSubview(tableView_);
    tableView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    Layout::pinEdgesToSuperview(tableView_);
    tableView_->setDataSource(sharedAs<UITableViewDataSource>());
    tableView_->setDelegate(sharedAs<UITableViewDelegate>());
    tableView_->reloadData();

    mask_->addTarget(weakBind(this, [](ComboBox& self, UIControl&) { self.dismiss(true); }),
                     UIControlEventTouchUpInside);
}

void ComboBox::showInView(const std::shared_ptr<UIView>& container, const std::shared_ptr<UIView>& anchor) {
    // Without a container, an anchor or a backdrop there is nowhere to show the list, so nothing
    // changes.
    if (!container || !anchor || !mask_) return;
    auto self = sharedAs<ComboBox>();
    CGRect anchorFrame = anchor->frame();
    double anchorBottom = anchorFrame.origin.y + anchorFrame.size.height;
    CGSize room = container->bounds().size;

    // The box goes just under the anchor and the backdrop just under the box. The list therefore
    // slides out from behind the anchor, and the backdrop dims what lies beneath it.
    container->insertSubviewBelowSubview(self, anchor);
    container->insertSubviewBelowSubview(mask_, self);
    mask_->setFrame(CGRectMake(0, anchorBottom, room.width, room.height - anchorBottom));
    mask_->setAlpha(0);

    double listHeight = static_cast<double>(titles_.size()) * rowHeight_;
    // The height is capped by the room below the anchor less the bottom gap, and is never
    // negative. Eight titles at 40 points want 320, but with the anchor's bottom at 400 in a
    // 600-high container the cap is 600 - 400 - 10 = 190.
    listHeight = std::max(0.0, std::min(listHeight, room.height - anchorBottom - kBottomGap));
    // The list starts with its bottom edge at the anchor's bottom, hidden behind the anchor; the
    // animation then moves its top there.
    setFrame(CGRectMake(anchorFrame.origin.x, anchorBottom - listHeight, anchorFrame.size.width, listHeight));
    // dismiss slides the list back to this value minus its height.
    originY_ = anchorBottom;

    auto mask = mask_;
    UIView::animateWithDuration(kAnimationDuration, [self, mask, anchorFrame, anchorBottom, listHeight] {
        mask->setAlpha(1);
        self->setFrame(CGRectMake(anchorFrame.origin.x, anchorBottom, anchorFrame.size.width, listHeight));
    });
}

void ComboBox::dismiss(bool animated) {
    auto self = sharedAs<ComboBox>();
    auto mask = mask_;
    // The closure holds shared pointers, so both views stay alive until they are removed, even if
    // nothing else holds the box.
    auto removeBoth = [self, mask] {
        if (mask) mask->removeFromSuperview();
        self->removeFromSuperview();
    };
    if (!animated) {
        removeBoth();
        return;
    }
    CGRect frame = this->frame();
    double originY = originY_;
    UIView::animateWithDuration(
        kAnimationDuration,
        [self, mask, frame, originY] {
            if (mask) mask->setAlpha(0);
            self->setFrame(
                CGRectMake(frame.origin.x, originY - frame.size.height, frame.size.width, frame.size.height));
        },
        [removeBoth](bool) { removeBoth(); });
}

void ComboBox::setMarkedIndex(int64_t index) {
    markedIndex_ = index;
    if (!tableView_) return;
    for (const auto& cell : tableView_->visibleCells()) {
        auto row = std::dynamic_pointer_cast<ComboBoxCell>(cell);
        auto indexPath = tableView_->indexPathForCell(*cell);
        // Only cells that are ComboBoxCells and have an index path are updated.
        if (row && indexPath) row->setMarked(indexPath->row == index);
    }
}

int64_t ComboBox::numberOfRowsInSection(UITableView&, int64_t) { return static_cast<int64_t>(titles_.size()); }

std::shared_ptr<UITableViewCell> ComboBox::cellForRowAtIndexPath(UITableView&, const NSIndexPath& indexPath) {
    auto cell = std::make_shared<ComboBoxCell>(UITableViewCellStyle::Default, "");
    int64_t row = indexPath.row;
    // A row outside titles_ gets an untitled cell.
    if (row >= 0 && row < static_cast<int64_t>(titles_.size())) cell->setTitle(titles_[static_cast<size_t>(row)]);
    cell->setMarked(row == markedIndex_);
    return cell;
}

std::optional<double> ComboBox::heightForRowAtIndexPath(UITableView&, const NSIndexPath&) { return rowHeight_; }

void ComboBox::didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) {
    // The box is held here so it outlives the delegate call and the dismiss that takes it out of
    // its superview.
    auto keepAlive = sharedAs<ComboBox>();
    tableView.deselectRowAtIndexPath(indexPath, true);
    auto listener = delegate();
    // The delegate is called only when it says it handles a choice.
    if (listener && listener->respondsToDidClickAtIndex()) listener->comboBox(*this, indexPath.row);
    dismiss(false);
}
