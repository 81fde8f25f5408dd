#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/WeakDelegate.h"
#include "UIKit/UITableView.h"

class ComboBoxDelegate;
class UIControl;

// A drop-down list of text choices that slides down from under an anchor view over a dimmed backdrop.
// Choosing a row tells the delegate and closes the list at once; a tap on the backdrop closes it with the
// slide-up animation. A box is shown once: create a new one for every opening.
class ComboBox : public UIView,
                 public UITableViewDataSource,
                 public UITableViewDelegate,
                 public WeakDelegate<ComboBoxDelegate> {
public:
    static constexpr double kRowHeight = 40;
    static constexpr double kSmallScreenRowHeight = 30;
    static constexpr double kBottomGap = 10;

    // The working box: rows of 40 points (30 on an iPhone 4 or 4S).
    static std::shared_ptr<ComboBox> create(const std::vector<std::string>& titles);
    ComboBox();

    const std::vector<std::string>& titles() const { return titles_; }
    std::shared_ptr<UITableView> tableView() const { return tableView_; }
    std::shared_ptr<UIControl> mask() const { return mask_; }
    double rowHeight() const { return rowHeight_; }
    double originY() const { return originY_; }
    // The row of the current choice, shown marked; -1 (the default) marks none.
    int64_t markedIndex() const { return markedIndex_; }
    void setMarkedIndex(int64_t index);

    // Opens the list in `container` just under `anchor` (a subview of the container), as wide as the
    // anchor and at most as high as the room below it less 10 points.
    void showInView(const std::shared_ptr<UIView>& container, const std::shared_ptr<UIView>& anchor);
    // Removes the box and its backdrop; animated, they slide up and fade out first.
    void dismiss(bool animated = true);

    int64_t numberOfRowsInSection(UITableView& tableView, int64_t section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView,
                                                           const NSIndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView& tableView, const NSIndexPath& indexPath) override;

private:
    void setUp(const std::vector<std::string>& titles);

    std::vector<std::string> titles_;
    std::shared_ptr<UITableView> tableView_;
    std::shared_ptr<UIControl> mask_;
    double rowHeight_ = kRowHeight;
    double originY_ = 0;
    int64_t markedIndex_ = -1;
};
