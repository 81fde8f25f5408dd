#pragma once
#include <memory>

#include "UIKit/UIView.h"

// The decorative footer under a table: the bundle image "footer.png" centred with 10 points above and
// below, across the screen's width.
class CommonTableFooterView : public UIView {
public:
    using UIView::UIView;

    // A footer of the main screen's width and the image's height + 20. Without the image it is 20 high
    // and empty.
    static std::shared_ptr<CommonTableFooterView> newInstance();
};
