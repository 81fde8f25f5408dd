#pragma once
#include "UIKit/UIView.h"

class CarivoHeaderViewModel;
class UILabel;

// The summary at the top of the Carivo tab: projects, donations, the amount given and the date of the
// figures. Laid out by the tab's storyboard scene, which connects the four labels.
class CarivoHeaderView : public UIView {
public:
    using UIView::UIView;

    void configure(const CarivoHeaderViewModel& model);

    // Outlets (owned by the view tree).
    UILabel* projectCountL = nullptr;
    UILabel* totalPriceL = nullptr;
    UILabel* totalPaymentCountL = nullptr;
    UILabel* lastUpdateDateLL = nullptr;
};
