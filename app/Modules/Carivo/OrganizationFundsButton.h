#pragma once
#include <memory>
#include <string>

#include "Common/Views/XPTouchEdgeButton.h"

class OrganizationFundsButtonModel;

// A fund's button: its name in white on the theme red. It answers touches only inside its frame.
class OrganizationFundsButton : public XPTouchEdgeButton {
public:
    static constexpr double kTitleFontSize = 15;
    // Room beside the title, both sides together.
    static constexpr double kTitlePadding = 20;

    using XPTouchEdgeButton::XPTouchEdgeButton;

    // A new button for the model, without a frame.
    static std::shared_ptr<OrganizationFundsButton> newIntance(
        const std::shared_ptr<OrganizationFundsButtonModel>& model);
    // The width the title needs on one line in the button's font, plus the padding.
    static double buttonWidth(const std::string& title);

    std::shared_ptr<OrganizationFundsButtonModel> model;
};
