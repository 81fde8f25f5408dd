#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "UIKit/UIView.h"

class CooperateModel;
struct NSIndexPath;

// One tile of the cooperating-organization grid: a line along the top, the logo as a square as wide as
// the tile, and the name centred below it. A tap reports the organization's list index, which the tile
// keeps in its tag as index + 100.
class OrganizationView : public UIView {
public:
    static constexpr int64_t kTagOffset = 100;
    static constexpr long kLineColor = 0xEFEFF4;
    static constexpr double kNameHeight = 20;
    static constexpr double kNameBottomMargin = 5;
    static constexpr double kNameSideMargin = 10;

    using UIView::UIView;

    // A new tile for the organization whose list index is the index path's row.
    static std::shared_ptr<OrganizationView> newInstance(const std::shared_ptr<CooperateModel>& model,
                                                         const NSIndexPath& index);

    std::function<void(int64_t index)> clickOrgBack;

private:
    void tapAction(UIGestureRecognizer& recognizer);
};
